// The chart's series of a large logbook: weeks over every run, beside the
// time SQLite needs to read the same rows in date order.
#include "LargeLogbook.h"

#include "logbook/ChartSeries.h"
#include "logbook/Logbook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace kestrun;

static void BM_SqliteReadRunsByDate(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) {
        Statement st = book.db().prepare(QStringLiteral("SELECT * FROM runs ORDER BY Date ASC"));
        qint64 n = 0;
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(st.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SqliteReadRunsByDate)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_ChartWeeksOfAllRuns(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    ChartRequest request;
    request.field = QStringLiteral("Pace");
    request.fieldLabel = QStringLiteral("Pace");
    request.sum = QStringLiteral("Average");
    request.period = QStringLiteral("Weeks");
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
