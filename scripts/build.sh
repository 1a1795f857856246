#!/usr/bin/env bash
# Builds one flavour: "release" into build/ (the programs and benchmarks) or
# "test" into build-test/ (everything with AddressSanitizer and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
case "$flavour" in
  release) dir=build; opts=(-DCMAKE_BUILD_TYPE=Release -DMOLTRAX_TESTS=OFF) ;;
  test) dir=build-test; opts=(-DCMAKE_BUILD_TYPE=Debug -DMOLTRAX_SANITIZE=ON -DMOLTRAX_BENCH=OFF) ;;
  *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" "${opts[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
