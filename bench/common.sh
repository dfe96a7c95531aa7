# SPDX-License-Identifier: MIT
# Shared by bench/run.sh and bench/memory.sh (sourced, not run): builds
# build/orvek, generates nodelists and their configuration once and keeps
# them under build-bench/data/, and makes sure GNU time is there.
#
# After sourcing, from the repository root:
#   bench_build_orvek            build build/orvek (RelWithDebInfo, as the test command builds it)
#   bench_build_bench TARGET...  build targets of build-bench/ (the same build type, ORVEK_BENCH=ON)
#   bench_need_time              install GNU time with apt-get when /usr/bin/time is missing
#   bench_nodelist LINES         prints the path of the cached LINES-line nodelist
#   bench_z2list LINES           prints the path of the cached LINES-line Z2DAILY repeated
#   bench_rundir                 prints a directory holding the matching Orvek.cfg

BENCH_SEED=${BENCH_SEED:-20250308}
BENCH_DATA=build-bench/data

bench_build_orvek() {
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  fi
  cmake --build build --target orvek -j 2 >/dev/null
}

# The benchmark build, with the checker's own build type so that the two
# compare: build-bench/bench/echo_floor and build-bench/bench/engine_bench.
bench_build_bench() {
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEK_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-bench --target "$@" -j 2 >/dev/null
}

bench_need_time() {
  if [ ! -x /usr/bin/time ]; then
    echo "GNU time is missing: installing it with apt-get (package 'time')" >&2
    apt-get install -y time >/dev/null || { apt-get update >/dev/null && apt-get install -y time >/dev/null; }
  fi
}

# Cache keys: the nodelist depends on the generator alone, the configuration
# on the generator and the example configuration it starts from.
bench_key() {
  cat bench/gen_nodelist.py "$@" | sha256sum | cut -c1-12
}

bench_nodelist() {
  local lines=$1 key file
  key=$(bench_key)
  file=$BENCH_DATA/nodelist-$lines-s$BENCH_SEED-$key.ndl
  if [ ! -f "$file" ]; then
    mkdir -p "$BENCH_DATA"
    python3 bench/gen_nodelist.py --lines "$lines" --seed "$BENCH_SEED" --out "$file.tmp"
    mv "$file.tmp" "$file"
  fi
  echo "$file"
}

# The real list repeated (bench/repeat_z2daily.py), its header's check value
# verified once after it was made.
bench_z2list() {
  local lines=$1 key file
  key=$(cat bench/repeat_z2daily.py ../shared/data/nodelists/z2daily-2025.067 | sha256sum | cut -c1-12)
  file=$BENCH_DATA/z2daily-$lines-$key.ndl
  if [ ! -f "$file" ]; then
    mkdir -p "$BENCH_DATA"
    python3 bench/repeat_z2daily.py --lines "$lines" --out "$file.tmp"
    python3 bench/repeat_z2daily.py --verify "$file.tmp" >/dev/null
    mv "$file.tmp" "$file"
  fi
  echo "$file"
}

bench_rundir() {
  local key dir
  key=$(bench_key examples/*.cfg)
  dir=$BENCH_DATA/run-s$BENCH_SEED-$key
  if [ ! -f "$dir/Orvek.cfg" ]; then
    mkdir -p "$dir"
    python3 bench/gen_nodelist.py --lines 0 --seed "$BENCH_SEED" --out /dev/null --config "$dir/Orvek.cfg.tmp"
    mv "$dir/Orvek.cfg.tmp" "$dir/Orvek.cfg"
  fi
  echo "$dir"
}

# Median of the numbers on standard input, one a line.
bench_median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
