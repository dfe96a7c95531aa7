#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows with GNU time (/usr/bin/time -v) how the peak memory of build/orvek
# depends on the input. The checker keeps one line at a time, and the
# configuration, the same for every run, with the automata of the pattern
# engine, which grow as the input reaches them but never past their
# reserves and their shared cap (DFA_RESERVE_FLOOR and DFA_TOTAL_LIMIT in
# src/orvek_limits.h), all in proportion to the configuration; under
# today's rules ("profile fts-5000") it keeps as well what the structure
# checks of a segment need, in arrays of a fixed size. Two comparisons,
# each the medians of RUNS runs:
#
# - the compatible call (no arguments, in the folder of the generated list's
#   configuration): 1,000 against 1,000,000 generated lines;
# - -c CFG, for the example configuration and the shipped FidoNet one
#   (examples/fidonet/Orvek.cfg), on the generated list and on the Z2DAILY
#   repeated (bench/repeat_z2daily.py): 1,000 against BIG lines (default
#   10,000,000).
#
# The target for each: the medians within 1 MB of each other.
#
#   bash bench/memory.sh            # 7 runs of each
#   RUNS=3 BIG=3000000 bash bench/memory.sh
#   ORVEK=/path/to/orvek bash bench/memory.sh   # another build
#
# The peak of one run moves by about 0.1 MB from run to run whatever the
# input (address-space randomisation places the libraries differently), so
# each size runs several times and the medians are compared. A 1,000-line
# list is the start of the larger one of its kind (the Z2DAILY's with a header
# of its own); all are made once and kept under build-bench/data/ (see
# bench/common.sh): the 10,000,000-line ones take about 800 MB each.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

RUNS=${RUNS:-7}
BIG=${BIG:-10000000}

bench_need_time
orvek=${ORVEK:-}
if [ -z "$orvek" ]; then
  bench_build_orvek
  orvek=build/orvek
fi
orvek=$(realpath "$orvek")
rundir=$(bench_rundir)
echo "generated list's configuration: $rundir/Orvek.cfg ($(grep -c '^network' "$rundir/Orvek.cfg") network rules)"

# The median peak in KB of RUNS runs of orvek (arguments: the lines, the
# input, then orvek's own), run in $rundir; prints one line and leaves the
# median in $median.
peak_median() {
  local lines=$1 input=$2; shift 2
  local peaks=() out status
  for _ in $(seq "$RUNS"); do
    out=$(cd "$rundir" && /usr/bin/time -v "$orvek" "$@" < "$input" 2>&1 > /dev/null) || true
    status=$(echo "$out" | awk -F': ' '/Exit status/ { print $2 }')
    if [ "$status" != 0 ] && [ "$status" != 1 ]; then
      echo "build/orvek ended with status $status on $input" >&2
      exit 1
    fi
    peaks+=("$(echo "$out" | awk -F': ' '/Maximum resident set size/ { print $2 }')")
  done
  median=$(printf '%s\n' "${peaks[@]}" | bench_median)
  median=$(printf '%.0f' "$median")
  printf '    %9d lines (%10d bytes): peak median %7d KB, runs: %s\n' "$lines" \
    "$(stat -c %s "$input")" "$median" "$(printf '%s ' "${peaks[@]}")"
}

difference() {
  awk -v a="$1" -v b="$2" \
    'BEGIN { d = b - a; printf "    difference of the medians: %+d KB (%+.1f%%): %s\n", d, 100 * d / a,
             (d < 1024 && d > -1024) ? "within 1 MB" : "more than 1 MB apart" }'
}

echo "the compatible call, generated list:"
peak_median 1000 "$PWD/$(bench_nodelist 1000)"; small=$median
peak_median 1000000 "$PWD/$(bench_nodelist 1000000)"; large=$median
difference "$small" "$large"

for kind in generated z2daily; do
  for config in example shipped; do
    case $kind:$config in
      generated:example) cfg=$PWD/$rundir/Orvek.cfg ;;
      z2daily:example) cfg=$PWD/examples/Orvek.cfg ;;
      *:shipped) cfg=$PWD/examples/fidonet/Orvek.cfg ;;
    esac
    if [ "$kind" = generated ]; then
      a=$(bench_nodelist 1000); b=$(bench_nodelist "$BIG")
    else
      a=$(bench_z2list 1000); b=$(bench_z2list "$BIG")
    fi
    echo "$kind list, -c $cfg:"
    peak_median 1000 "$PWD/$a" -c "$cfg"; small=$median
    peak_median "$BIG" "$PWD/$b" -c "$cfg"; large=$median
    difference "$small" "$large"
  done
done
