#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test,
# then fuzzes the settings reader for a minute and the help library readers a
# little, and runs the settings window's tests once more in the clang build:
# its address sanitizer also catches a record read by a window after the
# record's scope ended.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh test
# ctest leaves the sanitizers' reports unsymbolized to spare every test the
# symbolizer's start; in CI a fault's report names its functions, as the log is
# all there is to read.
if [ "${CI:-}" = true ]; then export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}symbolize=1"; fi
# Two tests a core: most of them spend much of their time waiting for another
# process, a display or a timer, and the cores stay busy meanwhile. CI runs
# one a core: there a clean result counts more than the time, and under the
# heavier load a key that xdotool types by remapping a key code for a moment
# can race the remapping back.
jobs=$(( $(nproc) * 2 ))
if [ "${CI:-}" = true ]; then jobs=$(nproc); fi
(cd build-test && ctest --output-on-failure -j"$jobs" "$@")
scripts/fuzz.sh 60
scripts/build.sh clang settingswindow_test
(cd build-fuzz && ctest --output-on-failure -j"$(nproc)" -R '^Settings(Window|Help)\.')
