// What a runner waits on when the logbook changes: saving a run with ten
// laps, the lifetime totals (from their cached row and recomputed over every
// run) and Reset Totals of all four catalogs, each beside what SQLite alone
// needs for the same rows.
#include "LargeLogbook.h"

#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"
#include "logbook/ResetTotals.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

// Every column of every run read with the C API, nothing kept.
void readAllRunsWithSqlite(const Database& db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT * FROM runs ORDER BY Date", -1, &st, nullptr);
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += sqlite3_column_bytes(st, c);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
}

RunSave runWithTenLaps(const Logbook& book, int n) {
    const CatalogItem course = book.catalogItems(CatalogKind::Course).front();
    const CatalogItem shoe = book.catalogItems(CatalogKind::Shoe).back();
    RunSave save;
    save.run.date = QDate(2026, 1, 1).addDays(n % 300);
    save.run.time = QStringLiteral("06:30:00");
    save.run.course = course.name;
    save.run.courseId = course.id;
    save.run.shoe = shoe.name;
    save.run.shoeId = shoe.id;
    double secs = 0;
    for (int l = 0; l < 10; ++l) {
        const int s = 450 + l;
        save.laps.push_back(
            Lap{0, l, 1.0, 0, double(s / 60), double(s % 60), values::lapPaceText(s)});
        secs += s;
    }
    const values::TimeParts t = values::splitSeconds(secs);
    save.run.disttot = 10;
    save.run.hrstot = t.hours;
    save.run.mintot = t.minutes;
    save.run.sectot = t.seconds;
    save.run.totalTime = values::runTimeText(t.hours, t.minutes, t.seconds);
    save.run.paceTot = values::storedPaceText(secs / 10);
    save.run.comments = QStringLiteral("Bench run");
    return save;
}

// With the weight and a watch, so every figure is computed.
const LifetimeSettings kSettings{true, QStringLiteral("20000101"), QStringLiteral("1/1/2000")};

}  // namespace

static void BM_Totals_SqliteReadAllRuns(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) readAllRunsWithSqlite(book.db());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Totals_SqliteReadAllRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The panel's figures from the cached "LifeTime" row.
static void BM_LifetimeTotals_Cached(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    lifetimeTotals(book, kSettings);  // fills the cache
    for (auto _ : state) benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
}
BENCHMARK(BM_LifetimeTotals_Cached)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

// A stale cache: one pass over every run, and the row written back.
static void BM_LifetimeTotals_Recomputed(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    for (auto _ : state) {
        book.markLifetimeStale();
        benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LifetimeTotals_Recomputed)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The totals of a search on one course (about a fortieth of the runs).
static void BM_SearchTotals(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    const QString sql =
        QStringLiteral("SELECT * FROM [runs]  WHERE [Course]= 'Course 3'  order by Date desc");
    for (auto _ : state) benchmark::DoNotOptimize(searchTotals(book, kSettings, sql, {}));
}
BENCHMARK(BM_SearchTotals)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The floor of a save: one run and ten laps by bare inserts in one
// transaction.
static void BM_SaveRun_SqliteWrite(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    Statement run = book.db().prepare(QStringLiteral(
        "INSERT INTO runs (RunNo, Date, Course, CourseId, disttot, TotalTime, PaceTot, Comments) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    Statement lap = book.db().prepare(QStringLiteral(
        "INSERT INTO Laps (Run, Lap, Dist, Min, Sec, pace) VALUES (?, ?, ?, ?, ?, ?)"));
    int n = 0;
    for (auto _ : state) {
        Transaction tx(book.db());
        run.reset();
        run.bind(1, ++n).bind(2, "2026-01-01").bind(3, "Course 1").bind(4, 1).bind(5, 10.0);
        run.bind(6, "   1:15:45").bind(7, "   7:34").bind(8, "Bench run");
        run.run();
        const qint64 key = book.db().lastInsertId();
        for (int l = 0; l < 10; ++l) {
            lap.reset();
            lap.bind(1, key).bind(2, l).bind(3, 1.0).bind(4, 7).bind(5, 30 + l).bind(6, "7:30");
            lap.run();
        }
        tx.commit();
    }
}
BENCHMARK(BM_SaveRun_SqliteWrite)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// A new run with ten laps, its catalogs' statistics and the stale totals.
static void BM_SaveRun_TenLaps(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(saveRun(book, runWithTenLaps(book, ++n)));
}
BENCHMARK(BM_SaveRun_TenLaps)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// Reset Totals ("All"): compaction, then one pass that renumbers every run
// and rebuilds the four catalogs. Each round starts from a fresh copy.
static void BM_ResetTotals_All(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = bench::copyOfLargeLogbook(state.range(0), dir.path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(resetTotals(path, ResetChoice::All));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResetTotals_All)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The rebuild alone, without the compaction before it.
static void BM_ResetTotals_AllWithoutCompaction(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
        state.ResumeTiming();
        benchmark::DoNotOptimize(rebuildTotals(book, ResetChoice::All));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResetTotals_AllWithoutCompaction)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
