#!/usr/bin/env bash
# Builds and runs the whole test suite twice: the plain build (build/) and the
# build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # the machines have few real cores, whatever nproc says

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEK_TESTS=ON -DORVEK_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVEK_SANITIZE=ON -DORVEK_TESTS=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Fuzz smoke run: each libFuzzer target for a fixed number of executions.
if command -v clang++ >/dev/null 2>&1; then
  bash scripts/fuzz.sh
else
  echo "fuzz smoke run skipped: clang++ is not installed"
fi
