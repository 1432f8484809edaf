#!/usr/bin/env bash
# Builds and runs the benchmarks at every size of the scaling table (the
# large logbooks are made once in /tmp), then times start-up as a whole
# process. Arguments go to every benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter='runs:20000$'
# KESTRUN_BENCH_SIZES=1000,20000 limits the sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUN_BUILD_TESTS=OFF \
  -DKESTRUN_BUILD_BENCH=ON
cmake --build build-bench --parallel "$(nproc)"
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
echo "== start-up to an idle window"
bash bench/startup.sh build-bench
echo "== peak memory of the main operations at the largest size"
bash bench/peak_memory.sh build-bench
