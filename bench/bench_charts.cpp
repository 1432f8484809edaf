// The chart's series of a large logbook: weeks over every run, beside the
// time SQLite needs to read the same rows in date order.
#include "LargeLogbook.h"

#include "logbook/ChartSeries.h"
#include "logbook/Logbook.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

using namespace kestrun;

// The floor: the fields an average pace by weeks uses, read typed in date
// order with one statement.
static void BM_SqliteReadRunsByDate(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(book.db().handle(),
                           "SELECT Date, disttot, hrstot, mintot, sectot FROM runs "
                           "ORDER BY Date ASC",
                           -1, &st, nullptr);
        qint64 bytes = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            bytes += sqlite3_column_bytes(st, 0);
            sum += sqlite3_column_double(st, 1) + double(sqlite3_column_int64(st, 2)) +
                   double(sqlite3_column_int64(st, 3)) + double(sqlite3_column_int64(st, 4));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SqliteReadRunsByDate)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_ChartWeeksOfAllRuns(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    ChartRequest request;
    request.field = QStringLiteral("Pace");
    request.fieldLabel = QStringLiteral("Pace");
    request.sum = chart::Sum::Average;
    request.period = chart::Period::Weeks;
    request.start = QDate(1900, 1, 1);
    request.end = QDate(2100, 12, 31);
    for (auto _ : state) benchmark::DoNotOptimize(DisplayChart(book, request));
}
BENCHMARK(BM_ChartWeeksOfAllRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
