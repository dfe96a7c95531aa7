#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The compile's benchmark (bench/compile_bench.py): --compile of a list of
# about 1,000,000 lines, as one segment and cut into its 24,000 zone and
# region segments, against the plain check of the same list, in one run.
# Needs Python 3; the list is made from a real one (LIST, by default
# Z2DAILY of 2025) and kept under build-bench/compile/.
#
#   bash bench/compile.sh            # 7 rounds
#   REPS=11 LINES=200000 bash bench/compile.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

REPS=${REPS:-7}
LINES=${LINES:-1000000}
LIST=${LIST:-../shared/data/nodelists/z2daily-2025.067}
[ -f "$LIST" ] || { echo "no real list at $LIST (set LIST to one)" >&2; exit 1; }

bench_build_orvek
python3 bench/compile_bench.py --orvek build/orvek --list "$LIST" --lines "$LINES" --reps "$REPS" \
  --work "build-bench/compile-$LINES"
