// Reset Totals, the lifetime totals and saving one run on a logbook of
// 20,000 runs, beside the floor of reading the same rows with SQLite alone
// (BM_SqliteReadAllRuns in bench_storage).
#include "LargeLogbook.h"

#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"
#include "logbook/ResetTotals.h"
#include "logbook/SaveRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace kestrun;

namespace {

// A private copy, so the shared large logbook stays as it was made.
QString copyOfLargeLogbook() {
    const QString copy = QDir::temp().filePath(QStringLiteral("kestrun-bench-totals.mdb"));
    QFile::remove(copy);
    QFile::copy(bench::largeLogbook(), copy);
    return copy;
}

const LifetimeSettings kSettings{true, QStringLiteral("20000101"), QStringLiteral("1/1/2000")};

}  // namespace

static void BM_SqliteReadRunsByDate(benchmark::State& state) {
    Logbook book(bench::largeLogbook(), Database::Mode::ReadOnly);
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
BENCHMARK(BM_SqliteReadRunsByDate)->Unit(benchmark::kMillisecond);

// The rebuild alone: one pass, one transaction.
static void BM_RebuildTotalsAll(benchmark::State& state) {
    const QString path = copyOfLargeLogbook();
    Logbook book(path);
    for (auto _ : state) benchmark::DoNotOptimize(rebuildTotals(book, ResetChoice::All));
}
BENCHMARK(BM_RebuildTotalsAll)->Unit(benchmark::kMillisecond);

// What the runner waits for: compaction of the file, then the rebuild.
static void BM_ResetTotalsWithCompaction(benchmark::State& state) {
    const QString path = copyOfLargeLogbook();
    for (auto _ : state) {
        const ResetResult r = resetTotals(path, ResetChoice::All);
        if (!r.compacted) state.SetLabel("compaction skipped");
        benchmark::DoNotOptimize(r.runs);
    }
}
BENCHMARK(BM_ResetTotalsWithCompaction)->Unit(benchmark::kMillisecond);

// A stale cache: every run read once and the row written.
static void BM_LifetimeTotalsComputed(benchmark::State& state) {
    const QString path = copyOfLargeLogbook();
    Logbook book(path);
    for (auto _ : state) {
        book.markLifetimeStale();
        benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
    }
}
BENCHMARK(BM_LifetimeTotalsComputed)->Unit(benchmark::kMillisecond);

static void BM_LifetimeTotalsCached(benchmark::State& state) {
    const QString path = copyOfLargeLogbook();
    Logbook book(path);
    lifetimeTotals(book, kSettings);
    for (auto _ : state) benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
}
BENCHMARK(BM_LifetimeTotalsCached)->Unit(benchmark::kMicrosecond);

static void BM_SearchTotals(benchmark::State& state) {
    Logbook book(bench::largeLogbook(), Database::Mode::ReadOnly);
    const QString sql =
        QStringLiteral("SELECT * FROM [runs]  WHERE [Course]= 'Courses 3'  order by Date desc");
    for (auto _ : state) benchmark::DoNotOptimize(searchTotals(book, kSettings, sql, {}));
}
BENCHMARK(BM_SearchTotals)->Unit(benchmark::kMillisecond);

// Saving a new run with five laps, then the totals the desktop recomputes.
static void BM_SaveRunAndTotals(benchmark::State& state) {
    const QString path = copyOfLargeLogbook();
    Logbook book(path);
    RunSave save;
    save.run.date = QDate(2026, 1, 1);
    save.run.course = QStringLiteral("Courses 1");
    save.run.courseId = 1;
    save.run.type = QStringLiteral("Types 1");
    save.run.typeId = 17;
    save.run.disttot = 5;
    save.run.mintot = 40;
    save.run.paceTot = QStringLiteral(" 8:00");
    for (int l = 0; l < 5; ++l) save.laps.push_back(Lap{0, l, 1, 0, 8, 0, QStringLiteral("8:00")});
    for (auto _ : state) {
        benchmark::DoNotOptimize(saveRun(book, save));
        benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
    }
}
BENCHMARK(BM_SaveRunAndTotals)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
