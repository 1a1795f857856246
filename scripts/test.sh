#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test,
# then fuzzes the settings reader for a minute and the help library readers a little.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh test
(cd build-test && ctest --output-on-failure -j"$(nproc)" "$@")
scripts/fuzz.sh 60
