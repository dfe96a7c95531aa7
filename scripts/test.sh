#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the whole test suite three times: the plain build (build/),
# the build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/) and the Release build (build-release/, -O3, whose optimiser
# sees warnings the others do not), all with warnings as errors (the presets
# of CMakePresets.json); then a fuzz smoke run. Every label runs, the install and package tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # the machines have few real cores, whatever nproc says

for preset in plain sanitized release; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# Fuzz smoke run: each libFuzzer target for a fixed number of executions.
if command -v clang++ >/dev/null 2>&1; then
  bash scripts/fuzz.sh
else
  echo "fuzz smoke run skipped: clang++ is not installed"
fi
