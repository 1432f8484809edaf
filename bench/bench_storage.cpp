// The floor every list, calendar and chart is measured against: reading the
// rows with SQLite and nothing else.
#include "LargeLogbook.h"

#include "logbook/Logbook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace kestrun;

static void BM_SqliteReadAllRuns(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) {
        // Prepared in each round, and every column of every row read through Statement::value, so
        // this is what the program's own wrapper costs on its own.
        Statement st = book.db().prepare(QStringLiteral("SELECT * FROM runs ORDER BY Date DESC"));
        qint64 n = 0;
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(st.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SqliteReadAllRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_AllRunsByDateAsRows(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) benchmark::DoNotOptimize(book.allRunsByDate());
}
BENCHMARK(BM_AllRunsByDateAsRows)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_LapsOfOneRun(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    qint64 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(book.laps(id));
        // Cycles the id through 1 to the size: with a size of 3 it goes 1, 2, 3, 1, so no single
        // run's laps are read over and over.
        id = id % state.range(0) + 1;
    }
}
BENCHMARK(BM_LapsOfOneRun)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

static void BM_RunsOfAMonth(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(book.runsBetween(QDate(2010, 3, 1), QDate(2010, 3, 31)));
}
BENCHMARK(BM_RunsOfAMonth)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // No widgets are built, so a QCoreApplication is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
