#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets of the settings reader and
# of the help library readers with clang and libFuzzer into build-fuzz/ and
# runs them for a fixed time: scripts/fuzz.sh [seconds] [help-seconds] (60 and
# 20 by default). Any crash, sanitizer report or hang fails the script; the
# input that caused it is kept in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
helpSeconds=${2:-20}
dir=build-fuzz

scripts/install-deps.sh
scripts/build.sh clang profiledata_fuzz helplibrary_fuzz pmhlpc

# A scratch directory for this run: the settings files the target writes,
# a private namespace of named objects and the inputs found new. The checked
# in seeds are only read. In memory when it can be: every write of a profile
# is flushed to disk, which on a disk costs more than the rest of a run.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/namespace" "$work/corpus" "$work/help-corpus" "$work/help-seeds"
mkdir -p "$dir/crashes"

# libFuzzer reports every new input; the whole log stays in build-fuzz/, and
# only its end is shown.
log="$dir/fuzz.log"
echo "Fuzzing the settings reader for ${seconds} s (log: $log)"
if ! env -u DISPLAY TMPDIR="$work" OS2_NAMESPACE="$work/namespace" \
  "$dir/bin/profiledata_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
  -dict=fuzz/moltrax_ini.dict -artifact_prefix="$dir/crashes/" -print_final_stats=1 \
  "$work/corpus" fuzz/corpus >"$log" 2>&1; then
  tail -n 100 "$log"
  echo "The settings reader failed under fuzzing; the input is in $dir/crashes/" >&2
  exit 1
fi
grep '^stat::\|^Done' "$log"

# The help library: the help file reader and the source parser, seeded with
# the English help source and the library compiled from it.
cp resources/mltrxeng.help "$work/help-seeds/"
"$dir/tools/pmhlpc" resources/mltrxeng.help "$work/help-seeds/MLTRXENG.HLP"
helpLog="$dir/fuzz-help.log"
echo "Fuzzing the help library readers for ${helpSeconds} s (log: $helpLog)"
if ! "$dir/bin/helplibrary_fuzz" -max_total_time="$helpSeconds" -timeout=10 -max_len=16384 \
  -artifact_prefix="$dir/crashes/" -print_final_stats=1 "$work/help-corpus" "$work/help-seeds" >"$helpLog" 2>&1; then
  tail -n 100 "$helpLog"
  echo "The help library readers failed under fuzzing; the input is in $dir/crashes/" >&2
  exit 1
fi
grep '^stat::\|^Done' "$helpLog"
