#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times build/orvek and cat on the same generated 1,000,000-line nodelist and
# prints the median of each, the ratios of the medians and the peak memory of
# each, for two ways of running them:
#
# - to /dev/null: each reads the list on standard input and writes to
#   /dev/null (cat may then move the data without copying it);
# - through a pipe, as a user's script receives the output:
#   `orvek < list | cat > /dev/null` against `cat list | cat > /dev/null`.
#
# A third command, echo_floor, is the checker's main loop without the checks
# (read and echo only): the floor under any speed-up of the checks.
#
#   bash bench/run.sh                 # 1,000,000 lines, 7 runs of each
#   LINES=200000 REPS=3 bash bench/run.sh
#
# The nodelist and its configuration are generated once and kept under
# build-bench/data/; build/orvek is built if needed. The runs of the
# commands alternate, after one untimed run of each that puts the file in the
# page cache. Wall time is taken with date around each run, CPU time and peak
# memory (maximum resident set size) with GNU time (for a pipe: of its shell
# and the commands it waited for).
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

# One timed run of a pipeline given as shell text, with the list named in
# $input and the commands in $orvek: appends as measure does.
measure_pipe() {
  local name=$1 pipeline=$2
  local t0 t1
  t0=$(date +%s%N)
  (cd "$rundir" && input=$input orvek=$orvek /usr/bin/time -f '%U %S %M' -o "$tmp/$name.one" sh -c "$pipeline" 2> /dev/null)
  t1=$(date +%s%N)
  read -r u s m < <(tail -n 1 "$tmp/$name.one")
  echo "$(( (t1 - t0) / 1000 ))e-6 $(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }') $m" >> "$tmp/$name"
}

for _ in $(seq "$REPS"); do
  measure cat cat
  measure echo_floor "$floor"
  measure orvek "$orvek"
  measure_pipe 'cat|cat' 'cat "$input" | cat > /dev/null'
  measure_pipe 'orvek|cat' '"$orvek" < "$input" | cat > /dev/null'
done

column() { awk -v c="$2" '{ print $c }' "$tmp/$1"; }
report() {
  local name=$1
  printf '  %-10s wall median %8.3f s   cpu median %8.3f s   peak %6d KB   walls: %s\n' "$name" \
    "$(column "$name" 1 | bench_median)" "$(column "$name" 2 | bench_median)" \
    "$(column "$name" 3 | sort -n | tail -n 1)" \
    "$(column "$name" 1 | awk '{ printf "%.3f ", $1 }')"
}

echo "nodelist: $nodelist ($LINES lines, $(stat -c %s "$input") bytes)"
echo "config:   $rundir/Orvek.cfg ($(grep -c '^network' "$rundir/Orvek.cfg") network rules)"
echo "runs:     $REPS of each, alternating"
echo "to /dev/null:"
report cat
report echo_floor
report orvek
echo "through a pipe into cat:"
report 'cat|cat'
report 'orvek|cat'
ratio() {
  awk -v o="$(column "$1" 1 | bench_median)" -v c="$(column "$2" 1 | bench_median)" -v n="$1" -v d="$2" \
    'BEGIN { printf "ratio of wall medians %s / %s: %.1f\n", n, d, o / c }'
}
ratio echo_floor cat
ratio orvek cat
ratio 'orvek|cat' 'cat|cat'
