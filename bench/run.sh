#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times build/orvek under the example configuration and under the shipped
# FidoNet one (examples/fidonet/Orvek.cfg, "profile fts-5000") against cat
# and against the read-and-echo floor (bench/echo_floor.cpp: read(2), memchr,
# write(2)), on two lists of LINES lines each:
#
# - generated: bench/gen_nodelist.py, with its own configuration (the
#   example's flags and rules and a network rule for every net) as the
#   example configuration;
# - z2daily: the Z2DAILY of the data folder repeated, zone numbers moved up
#   copy by copy (bench/repeat_z2daily.py), with examples/Orvek.cfg.
#
# Each command runs to /dev/null and through a pipe into cat, in the echo
# format (every line, its reports under it), the configuration given with
# -c. The ratios are taken pair by pair within one run, CPU time first (see
# bench/pairs.py, which does the timing with Python's standard library).
#
#   bash bench/run.sh                          # 1,000,000 lines, 7 rounds
#   LINES=200000 REPS=3 bash bench/run.sh
#   ORVEK_ARGS="-q -f gnu" bash bench/run.sh   # reports only
#   ORVEK=/path/to/orvek bash bench/run.sh     # another build (an earlier one, say)
#
# The lists are made once and kept under build-bench/data/; build/orvek (when
# ORVEK names no other) and the floor are built if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

LINES=${LINES:-1000000}
REPS=${REPS:-7}
ORVEK_ARGS=${ORVEK_ARGS:-}
ORVEK=${ORVEK:-}

if [ -z "$ORVEK" ]; then
  bench_build_orvek
  ORVEK=build/orvek
fi
bench_build_bench echo_floor
generated=$(bench_nodelist "$LINES")
z2daily=$(bench_z2list "$LINES")
rundir=$(bench_rundir)

extra=()
for a in $ORVEK_ARGS; do extra+=(--orvek-arg="$a"); done
echo "orvek: $ORVEK, arguments: -c CFG${ORVEK_ARGS:+ $ORVEK_ARGS}; $REPS rounds"
python3 bench/pairs.py --reps "$REPS" --orvek "$ORVEK" --floor build-bench/bench/echo_floor \
  --list generated="$generated" --list z2daily="$z2daily" \
  --config generated:example="$rundir/Orvek.cfg" --config z2daily:example=examples/Orvek.cfg \
  --config shipped=examples/fidonet/Orvek.cfg ${extra[@]+"${extra[@]}"}
