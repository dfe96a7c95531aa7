#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the whole test suite three times, all with warnings as
# errors (the presets of CMakePresets.json): the plain build (build/: the
# program as a user builds it, and the benchmarks), the build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and the
# package build (build-release/: Release, -O3, whose optimiser sees warnings
# the others do not, with Debian's build flags and prefix /usr, where
# lintian and the second build for reproducibility run); then a fuzz smoke
# run. Every label runs, the install and package tests included. Each step
# says how long it took: most of the time is compiling.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # the machines have few real cores, whatever nproc says

for preset in plain sanitized release; do
  start=$SECONDS
  cmake --preset "$preset"
  configured=$SECONDS
  cmake --build --preset "$preset" -j "$jobs"
  built=$SECONDS
  ctest --preset "$preset" -j "$jobs"
  echo "test.sh: $preset: configure $((configured - start)) s, build $((built - configured)) s," \
       "tests $((SECONDS - built)) s (-j $jobs)"
done

# Fuzz smoke run: each libFuzzer target for a fixed number of executions.
if command -v clang++ >/dev/null 2>&1; then
  start=$SECONDS
  bash scripts/fuzz.sh
  echo "test.sh: fuzz smoke run $((SECONDS - start)) s"
else
  echo "fuzz smoke run skipped: clang++ is not installed"
fi
