#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows with GNU time (/usr/bin/time -v) that the peak memory of build/orvek
# hardly depends on the input: the checker keeps one line at a time, and the
# configuration, the same for both runs, is all it holds, with the automata
# of the pattern engine, which grow as the input reaches them but never past
# their reserves and their shared cap (DFA_RESERVE_FLOOR and DFA_TOTAL_LIMIT
# in src/orvek_limits.h), all in proportion to the configuration. The
# target: the
# medians for 1,000 and 1,000,000 lines within 1 MB of each other.
#
#   bash bench/memory.sh            # 7 runs of each size
#   RUNS=9 bash bench/memory.sh
#
# The peak of one run moves by about 0.1 MB from run to run whatever the
# input (address-space randomisation places the libraries differently), so
# each size runs several times and the medians are compared. The 1,000-line
# nodelist is the start of the 1,000,000-line one; both are generated once and
# kept under build-bench/data/ (see bench/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

RUNS=${RUNS:-7}

bench_need_time
bench_build_orvek
rundir=$(bench_rundir)
orvek=$PWD/build/orvek
echo "config: $rundir/Orvek.cfg ($(grep -c '^network' "$rundir/Orvek.cfg") network rules)"

medians=()
for lines in 1000 1000000; do
  input=$PWD/$(bench_nodelist "$lines")
  peaks=()
  for _ in $(seq "$RUNS"); do
    out=$(cd "$rundir" && /usr/bin/time -v "$orvek" < "$input" 2>&1 > /dev/null)
    status=$(echo "$out" | awk -F': ' '/Exit status/ { print $2 }')
    if [ "$status" != 0 ]; then
      echo "build/orvek ended with status $status on $input" >&2
      exit 1
    fi
    peaks+=("$(echo "$out" | awk -F': ' '/Maximum resident set size/ { print $2 }')")
  done
  median=$(printf '%s\n' "${peaks[@]}" | bench_median)
  printf '%8d lines (%9d bytes): peak median %6d KB, runs: %s\n' "$lines" "$(stat -c %s "$input")" \
    "$median" "$(printf '%s ' "${peaks[@]}")"
  medians+=("$median")
done
awk -v a="${medians[0]}" -v b="${medians[1]}" \
  'BEGIN { d = b - a; printf "difference of the medians: %+d KB (%+.1f%%): %s\n", d, 100 * d / a,
           (d < 1024 && d > -1024) ? "within 1 MB" : "more than 1 MB apart" }'
