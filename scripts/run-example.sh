#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds orvek and checks the bundled example nodelist with the example
# configuration. Orvek reads "Orvek.cfg" from its current directory, so it runs
# inside examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Configure once (without the tests, which need GoogleTest); later runs reuse the build.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target orvek -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
cd examples
../build/orvek < example.ndl
