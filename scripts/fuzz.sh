#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each one on a corpus seeded
# from the test fixtures.
#   bash scripts/fuzz.sh            short smoke run (fixed number of executions; part of the test command)
#   bash scripts/fuzz.sh long [S]   S seconds per target (default 600), corpus kept in build-fuzz/corpus-*
# The smoke run works on a corpus of its own (build-fuzz/smoke-corpus-*), made
# afresh from the seeds each time, so the corpus of a long run is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
seconds=${2:-600}
runs=${ORVEK_FUZZ_RUNS:-3000}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

seed() {  # seed <corpus> <files...>: copies each existing file into the corpus
  local corpus=$1; shift
  mkdir -p "$corpus"
  local i=0 f
  for f in "$@"; do
    [ -f "$f" ] || continue
    i=$((i + 1))
    head -c 65536 "$f" > "$corpus/seed-$i"
  done
}

C="$(pwd)/build-fuzz"  # absolute: the targets change their working directory
corpus=$C/corpus
if [ "$mode" != long ]; then
  corpus=$C/smoke-corpus
  rm -rf "$corpus"-*  # a smoke run starts from the seeds alone
fi
nodelists=${ORVEK_NODELIST_DIR:-../shared/data/nodelists}
seed "$corpus"-regexp fuzz/seeds/regexp/*
seed "$corpus"-config examples/*.cfg examples/*/*.cfg tests/e2e/*/*.cfg tests/e2e/*/*/*.cfg
seed "$corpus"-check examples/*.ndl tests/e2e/*/stdin
for f in "$nodelists"/*.[0-9]*; do  # a slice of each real nodelist, when present
  [ -f "$f" ] && head -n 300 "$f" > "$corpus-check/real-$(basename "$f")"
done

# The list tools: a small list and a diff that applies to it, the real triple
# when present.
mkdir -p "$corpus"-list
for f in tests/e2e/list_apply_stdout tests/e2e/list_apply_damaged; do
  [ -d "$f" ] && { cat "$f/NODELIST.001"; printf '\n====\n'; cat "$f/NODEDIFF.008"; } > "$corpus-list/$(basename "$f")"
done
if [ -f "$nodelists/tqwnet.d33" ]; then
  { cat "$nodelists/tqwnet.226"; printf '\n====\n'; cat "$nodelists/tqwnet.d33"; } > "$corpus-list/tqwnet"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in regexp config check list; do
  if [ "$mode" = long ]; then
    limit=(-max_total_time="$seconds")
  else
    limit=(-runs="$runs" -seed=1)
  fi
  echo "fuzz: ${t}_fuzz ${limit[*]}"
  "$C/fuzz/${t}_fuzz" "${limit[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$C/crash-${t}-" "$corpus-$t" 2>"$C/fuzz-$t.log" \
    || { tail -n 60 "$C/fuzz-$t.log"; echo "fuzz: ${t}_fuzz failed; the input is in $C/crash-${t}-*"; exit 1; }
done
echo "fuzz: all targets ran clean"
