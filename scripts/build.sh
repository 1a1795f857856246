#!/usr/bin/env bash
# Builds one flavour: "release" into build/ (the programs and benchmarks),
# "test" into build-test/ (everything with AddressSanitizer and UBSan), or
# "clang" into build-fuzz/ (clang with AddressSanitizer, UBSan and the fuzzer's
# coverage: the fuzz targets, and tests under clang's sanitizer, which also
# catches a variable read after its scope ended). Targets may follow the
# flavour; without them everything is built.
#   scripts/build.sh [release|test|clang] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
case "$flavour" in
  release) dir=build; opts=(-DCMAKE_BUILD_TYPE=Release -DMOLTRAX_TESTS=OFF) ;;
  test) dir=build-test; opts=(-DCMAKE_BUILD_TYPE=Debug -DMOLTRAX_SANITIZE=ON -DMOLTRAX_BENCH=OFF) ;;
  clang)
    dir=build-fuzz
    export CC=clang CXX=clang++
    opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLTRAX_FUZZ=ON -DMOLTRAX_BENCH=OFF)
    ;;
  *) echo "usage: $0 [release|test|clang] [target...]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" "${opts[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
