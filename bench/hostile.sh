#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The worst time per input line under a hostile configuration: 26 "flags"
# statements, each a loop over 14 alternatives that all match any character
# before "[a-z]*" and a final "y", so that a backtracking search of a flag
# that does not end in "y" tries every way to split it. Every line carries
# flags of 20 to 180 characters, none legal, and each is tested against the
# whole alternation. Prints the median time per line for each flag length,
# over REPS runs of LINES lines each, less the median time of a run on an
# empty list (start and configuration load).
#
#   bash bench/hostile.sh                  # build/orvek, 20 lines, 5 runs
#   ORVEK=/path/to/orvek bash bench/hostile.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

LINES=${LINES:-20}
REPS=${REPS:-5}
ORVEK=${ORVEK:-}
if [ -z "$ORVEK" ]; then
  bench_build_orvek
  ORVEK=$PWD/build/orvek
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

alternatives=$(printf '.|%.0s' $(seq 13)).
for _ in $(seq 26); do echo "flags (($alternatives)[a-z]*)*y"; done > "$tmp/Orvek.cfg"

# Median milliseconds of REPS runs on $tmp/list.
run_ms() {
  local times=() t0 t1
  for _ in $(seq "$REPS"); do
    t0=$(date +%s%N)
    (cd "$tmp" && "$ORVEK" < list > /dev/null 2> /dev/null)
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000 ))e-3")
  done
  printf '%s\n' "${times[@]}" | bench_median
}

echo "orvek: $ORVEK"
echo "config: 26 times flags (($alternatives)[a-z]*)*y"
: > "$tmp/list"
base=$(run_ms)
printf "an empty list: median %.1f ms (start and load)\n" "$base"
for length in 20 60 120 180; do
  flag=$(head -c "$length" < <(yes abcdefghijklmnopqrstuvwxz | tr -d '\n'))
  for n in $(seq "$LINES"); do echo ",$n,Node_$n,Here,Jo,-Unpublished-,300,$flag"; done > "$tmp/list"
  total=$(run_ms)
  awk -v t="$total" -v b="$base" -v n="$LINES" -v l="$length" \
    'BEGIN { printf "a flag of %3d characters: %10.4f ms a line (%d lines in %.1f ms)\n", l, (t - b) / n, n, t }'
done
