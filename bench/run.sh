#!/usr/bin/env bash
# Times build/orvek and cat on the same generated 1,000,000-line nodelist, both
# reading it on standard input and writing to /dev/null, and prints the median
# of each, the ratio of the medians and the peak memory of each. A third
# command, echo_floor, is the checker's main loop without the checks (read
# and echo only): the floor under any speed-up of the checks.
#
#   bash bench/run.sh                 # 1,000,000 lines, 7 runs of each
#   LINES=200000 REPS=3 bash bench/run.sh
#
# The nodelist and its configuration are generated once and kept under
# build-bench/data/; build/orvek is built if needed. The runs of the two
# commands alternate, after one untimed run of each that puts the file in the
# page cache. Wall time is taken with date around each run, CPU time and peak
# memory (maximum resident set size) with GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

LINES=${LINES:-1000000}
REPS=${REPS:-7}

bench_need_time
bench_build_orvek
bench_build_bench echo_floor
nodelist=$(bench_nodelist "$LINES")
rundir=$(bench_rundir)
orvek=$PWD/build/orvek
floor=$PWD/build-bench/bench/echo_floor
input=$PWD/$nodelist
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One timed run: appends "wall user+sys peakKB" to $tmp/$1.
measure() {
  local name=$1; shift
  local t0 t1
  t0=$(date +%s%N)
  (cd "$rundir" && /usr/bin/time -f '%U %S %M' -o "$tmp/$name.one" "$@" < "$input" > /dev/null 2> /dev/null)
  t1=$(date +%s%N)
  read -r u s m < <(tail -n 1 "$tmp/$name.one")
  echo "$(( (t1 - t0) / 1000 ))e-6 $(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }') $m" >> "$tmp/$name"
}

# Untimed runs: page cache, and a check that orvek ends normally.
cat < "$input" > /dev/null
if ! (cd "$rundir" && "$orvek" < "$input" > /dev/null 2> /dev/null); then
  echo "build/orvek failed on $nodelist" >&2
  exit 1
fi

for _ in $(seq "$REPS"); do
  measure cat cat
  measure echo_floor "$floor"
  measure orvek "$orvek"
done

column() { awk -v c="$2" '{ print $c }' "$tmp/$1"; }
report() {
  local name=$1
  printf '%-11s wall median %8.3f s   cpu median %8.3f s   peak %6d KB   walls: %s\n' "$name" \
    "$(column "$name" 1 | bench_median)" "$(column "$name" 2 | bench_median)" \
    "$(column "$name" 3 | sort -n | tail -n 1)" \
    "$(column "$name" 1 | awk '{ printf "%.3f ", $1 }')"
}

echo "nodelist: $nodelist ($LINES lines, $(stat -c %s "$input") bytes)"
echo "config:   $rundir/Orvek.cfg ($(grep -c '^network' "$rundir/Orvek.cfg") network rules)"
echo "runs:     $REPS of each, alternating"
report cat
report echo_floor
report orvek
cat_wall=$(column cat 1 | bench_median)
for name in echo_floor orvek; do
  awk -v o="$(column $name 1 | bench_median)" -v c="$cat_wall" -v n="$name" \
    'BEGIN { printf "ratio of wall medians %s/cat: %.1f\n", n, o / c }'
done
