#!/usr/bin/env bash
# Peak memory (the largest resident set) of each main operation at the largest
# size, each benchmark alone in its own process. The process itself (Qt, the
# harness, the open logbook) is included; the first line, a process that
# matches no benchmark, is that base. Start-up's own peak is printed by
# bench/startup.sh.
# Usage: bench/peak_memory.sh [build-dir]   (KESTRUN_BENCH_SIZES: the last size is used)
set -euo pipefail
build=${1:-build-bench}
sizes=${KESTRUN_BENCH_SIZES:-1000,5000,20000,100000}
n=${sizes##*,}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

operations=(
  "bench_runs_list NoBenchmarkAtAll"
  "bench_runs_list BM_RunsList_DataTab"
  "bench_runs_list BM_RunsList_DataTabScrollToEnd"
  "bench_runs_list BM_RunsList_Query"
  "bench_runs_list BM_CommentSearch_List"
  "bench_calendars BM_CalendarPages_Painted"
  "bench_charts BM_ChartWeeksOfAllRuns"
  "bench_totals BM_LifetimeTotals_Recomputed"
  "bench_totals BM_SaveRun_TenLaps"
  "bench_totals BM_ResetTotals_All"
  "bench_totals BM_ResetTotals_AllShifted"
  "bench_upgrade BM_UpgradeRuns"
  "bench_reports BM_Report_ListOfRunsToPdf"
  "bench_reports BM_Report_FullLogBookToPdf"
  "bench_reports BM_Report_PreviewFirstPage"
)

printf '%-10s %-34s %10s\n' runs operation peak_MB
for entry in "${operations[@]}"; do
  read -r program name <<<"$entry"
  [ -x "$build/bench/$program" ] || continue
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$out" "$build/bench/$program" \
    --benchmark_filter="^$name/runs:$n(/|\$)" >/dev/null 2>&1 || true
  printf '%-10s %-34s %10.1f\n' "$n" "$name" "$(awk '{print $1 / 1024}' "$out" | tail -1)"
done
