#!/usr/bin/env bash
# Peak memory (the largest resident set) of each main operation at the largest
# size, each benchmark alone in its own process. The process itself (Qt, the
# harness) is included; a process of the same program that matches no
# benchmark gives that base. Start-up's own peak is printed by
# bench/startup.sh.
# Usage: bench/peak_memory.sh [build-dir]   (KESTRUN_BENCH_SIZES: the last size is used)
set -euo pipefail
build=${1:-build-bench}
sizes=${KESTRUN_BENCH_SIZES:-1000,5000,20000,100000}
n=${sizes##*,}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# Each program's first line matches no benchmark: the base of its processes.
operations=(
  "bench_runs_list NoBenchmarkAtAll"
  "bench_runs_list BM_RunsList_DataTab"
  "bench_runs_list BM_RunsList_DataTabScrollToEnd"
  "bench_runs_list BM_RunsList_Query"
  "bench_runs_list BM_CommentSearch_List"
  "bench_calendars NoBenchmarkAtAll"
  "bench_calendars BM_CalendarPages_Painted"
  "bench_charts NoBenchmarkAtAll"
  "bench_charts BM_ChartWeeksOfAllRuns"
  "bench_totals NoBenchmarkAtAll"
  "bench_totals BM_LifetimeTotals_Recomputed"
  "bench_totals BM_SaveRun_TenLaps"
  "bench_totals BM_ResetTotals_All"
  "bench_totals BM_ResetTotals_AllShifted"
  "bench_upgrade NoBenchmarkAtAll"
  "bench_upgrade BM_UpgradeRuns"
  "bench_reports NoBenchmarkAtAll"
  "bench_reports BM_Report_ListOfRunsToPdf"
  "bench_reports BM_Report_FullLogBookToPdf"
  "bench_reports BM_Report_PreviewFirstPage"
)

printf '%-8s %-16s %-34s %8s\n' runs program operation peak_MB
for entry in "${operations[@]}"; do
  read -r program name <<<"$entry"
  [ -x "$build/bench/$program" ] || continue
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$out" "$build/bench/$program" \
    --benchmark_filter="^$name/runs:$n(/|\$)" >/dev/null 2>&1 || true
  printf '%-8s %-16s %-34s %8.1f\n' "$n" "$program" "$name" \
    "$(awk '{print $1 / 1024}' "$out" | tail -1)"
done
