#!/usr/bin/env bash
# The main job: installs what is missing, builds the release flavour and runs
# what the system can show so far. Today that is the action profile list at
# work in its shared block: another process holds the block and the update
# mutex as the hook host does, while this one publishes lists into it and
# looks message box texts up the way the recognition hook does, timed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
echo
echo "== Action profile list: publish and look-up across processes =="
build/bin/actionprflist_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
