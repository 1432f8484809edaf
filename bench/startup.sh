#!/usr/bin/env bash
# Start-up to an idle, painted window, measured as a whole process: the
# program folder of a build with its sample logbook replaced by the large
# logbook of each size. Prints the median CPU time (user + system) of a
# number of launches, the median wall time and the peak memory.
# Usage: bench/startup.sh [build-dir]   (KESTRUN_BENCH_SIZES, KESTRUN_STARTUP_ROUNDS)
set -euo pipefail
build=${1:-build-bench}
rounds=${KESTRUN_STARTUP_ROUNDS:-11}
sizes=${KESTRUN_BENCH_SIZES:-1000,5000,20000,100000}
times=$(mktemp)
trap 'rm -f "$times"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf '%-8s %10s %10s %10s\n' runs cpu_ms wall_ms peak_MB
for n in ${sizes//,/ }; do
  book=$("$build/bench/make_large_logbook" "$n")
  dir="${TMPDIR:-/tmp}/kestrun-startup-$n"
  rm -rf "$dir"
  cp -r "$build/program" "$dir"
  cp "$book" "$dir/sample.mdb"
  chmod u+w "$dir/sample.mdb"
  : >"$times"
  for _ in $(seq "$rounds"); do
    KESTRUN_QUIT_WHEN_IDLE=1 QT_QPA_PLATFORM=offscreen \
      /usr/bin/time -f '%U %S %e %M' -a -o "$times" "$dir/kestrun" >/dev/null 2>&1
  done
  cpu=$(awk '{print ($1 + $2) * 1000}' "$times" | median)
  wall=$(awk '{print $3 * 1000}' "$times" | median)
  peak=$(awk '{print $4 / 1024}' "$times" | median)
  printf '%-8s %10.0f %10.0f %10.1f\n' "$n" "$cpu" "$wall" "$peak"
done
