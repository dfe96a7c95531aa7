#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The list tools' benchmark (bench/list_bench.py): --apply against cp and
# --diff against GNU diff -n on a pair of about 600,000 lines made from the
# real FidoNet list of 2009, and the peak memory of --apply -o on 1,000 and
# 1,000,000 lines. Needs Python 3, GNU diff and GNU time (installed with
# apt-get when missing); the generated lists stay under build-bench/lists/.
#
#   bash bench/list_tools.sh          # 7 runs of each command
#   REPS=11 bash bench/list_tools.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

REPS=${REPS:-7}
LIST=${LIST:-../shared/data/nodelists/fidonet-2009.002}
[ -f "$LIST" ] || { echo "no real list at $LIST (set LIST to one)" >&2; exit 1; }

bench_need_time
bench_build_orvek
python3 bench/list_bench.py --orvek build/orvek --list "$LIST" --work build-bench/lists --reps "$REPS"
