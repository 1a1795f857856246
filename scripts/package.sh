#!/usr/bin/env bash
# Builds the Debian package of Moltrax! into build-pkg/ (a release build
# installed under /usr) and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DMOLTRAX_TESTS=OFF -DMOLTRAX_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-pkg -j"$(nproc)" >/dev/null
(cd build-pkg && rm -f moltrax_*.deb && cpack >/dev/null)
ls "$PWD"/build-pkg/moltrax_*.deb
