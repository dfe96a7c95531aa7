#!/usr/bin/env bash
# Shows with GNU time (/usr/bin/time -v) that the peak memory of build/orvek is
# the same for 1,000 and for 1,000,000 input lines: the checker keeps one line
# at a time, and the configuration, the same for both runs, is all it holds.
#
#   bash bench/memory.sh
#
# The 1,000-line nodelist is the start of the 1,000,000-line one; both are
# generated once and kept under build-bench/data/ (see bench/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh

bench_need_time
bench_build_orvek
rundir=$(bench_rundir)
orvek=$PWD/build/orvek
echo "config: $rundir/Orvek.cfg ($(grep -c '^network' "$rundir/Orvek.cfg") network rules)"

peaks=()
for lines in 1000 1000000; do
  input=$PWD/$(bench_nodelist "$lines")
  out=$(cd "$rundir" && /usr/bin/time -v "$orvek" < "$input" 2>&1 > /dev/null)
  peak=$(echo "$out" | awk -F': ' '/Maximum resident set size/ { print $2 }')
  status=$(echo "$out" | awk -F': ' '/Exit status/ { print $2 }')
  printf '%8d lines (%9d bytes): peak %6d KB, exit status %s\n' "$lines" "$(stat -c %s "$input")" "$peak" "$status"
  peaks+=("$peak")
done
awk -v a="${peaks[0]}" -v b="${peaks[1]}" 'BEGIN { printf "difference: %+d KB (%+.1f%%)\n", b - a, 100 * (b - a) / a }'
