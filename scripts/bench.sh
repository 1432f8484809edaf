#!/usr/bin/env bash
# Builds and runs the benchmarks (a 20,000-run logbook is made once in /tmp).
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
