// The Progress tab's record board and year-to-date lines over a large
// logbook, beside the floor of reading the same rows with SQLite alone; and
// the best-stretch search over a four-hour track.
#include "LargeLogbook.h"

#include "logbook/Goals.h"
#include "logbook/Logbook.h"
#include "logbook/ProgressStore.h"
#include "logbook/RecordBoard.h"
#include "logbook/Records.h"
#include "logbook/ShoeLimits.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

using namespace kestrun;

namespace {

// A private copy with the best times already kept (made once per size).
QString preparedCopy(int runs) {
    // The fixed path is reused when it exists. ensureTables runs before prepareRecords, and that
    // work is done once per size rather than inside the timed loop.
    const QString path = QStringLiteral("/tmp/kestrun-bench-progress-%1-s7.mdb").arg(runs);
    if (!QFile::exists(path)) {
        QFile::copy(bench::largeLogbook(runs), path);
        Logbook book(path);
        progress::ensureTables(book.db());
        progress::prepareRecords(book.db(), values::Unit::Miles);
    }
    return path;
}

void BM_Progress_RecordBoard(benchmark::State& state) {
    Logbook book(preparedCopy(int(state.range(0))));
    for (auto _ : state) {
        const auto rows = progress::recordBoard(book.db(), values::Unit::Miles, {});
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_Progress_YearToDate(benchmark::State& state) {
    Logbook book(preparedCopy(int(state.range(0))));
    // A fixed date keeps the lines and figures independent of when the benchmark runs.
    const QDate today(2025, 7, 1);
    for (auto _ : state) {
        const auto days = progress::dayTotals(book.db());
        const auto lines = progress::yearLines(days, today);
        const auto figures = progress::goalFigures({2025, 1000, 0}, days, today);
        benchmark::DoNotOptimize(lines.data());
        benchmark::DoNotOptimize(figures);
    }
}

// Floor of the year-to-date: the date and distance of every run.
void BM_Progress_SqliteReadDatesAndDistances(benchmark::State& state) {
    // Opened directly with SQLite in read-only mode, bypassing Logbook, to measure the bare read.
    const QByteArray path = preparedCopy(int(state.range(0))).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Date, disttot FROM runs", -1, &st, nullptr);
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            sum += sqlite3_column_double(st, 1);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
}

// The one-off filling of the kept best times (all runs and laps read).
void BM_Progress_FillRecords(benchmark::State& state) {
    const QString path = QStringLiteral("/tmp/kestrun-bench-progress-fill.mdb");
    for (auto _ : state) {
        // The copy and table setup are left out of the timing, so only prepareRecords is measured.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(bench::largeLogbook(int(state.range(0))), path);
        Logbook book(path);
        progress::ensureTables(book.db());
        state.ResumeTiming();
        progress::prepareRecords(book.db(), values::Unit::Miles);
    }
    QFile::remove(path);
}

// A private copy where every pair of shoes has a distance limit.
QString limitedCopy(int runs) {
    // Every pair of shoes gets a limit of 800. The file is made once per size and reused.
    const QString path = QStringLiteral("/tmp/kestrun-bench-shoes-%1-s7.mdb").arg(runs);
    if (!QFile::exists(path)) {
        QFile::copy(bench::largeLogbook(runs), path);
        Logbook book(path);
        progress::ensureTables(book.db());
        for (const CatalogItem& shoe : book.catalogItems(CatalogKind::Shoe))
            progress::writeShoeLimit(book.db(), {shoe.id, 800, false});
    }
    return path;
}

// The Data tab's "Used" column with every pair limited.
void BM_Progress_ShoeShares(benchmark::State& state) {
    Logbook book(limitedCopy(int(state.range(0))));
    for (auto _ : state) {
        const auto shares = progress::shoeShares(book.db());
        benchmark::DoNotOptimize(shares.size());
    }
}

// Its floor: each run's pair and distance, summed.
void BM_Progress_SqliteReadShoeDistances(benchmark::State& state) {
    const QByteArray path = limitedCopy(int(state.range(0))).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ShoeId, disttot FROM runs", -1, &st, nullptr);
        // Distances are summed per ShoeId, to match the work shoeShares does.
        std::map<qint64, double> sums;
        while (sqlite3_step(st) == SQLITE_ROW)
            sums[sqlite3_column_int64(st, 0)] += sqlite3_column_double(st, 1);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sums.size());
    }
    sqlite3_close(db);
}

void BM_Progress_FastestStretchFourHours(benchmark::State& state) {
    std::vector<records::TrackSample> track;
    double m = 0;
    // One sample per second for four hours. Sample s holds the distance covered before second s.
    // Speed cycles through 2.8, 3.2 and 3.6 m/s every 300 s.
    for (int s = 0; s <= 4 * 3600; ++s) {
        track.push_back({double(s), m});
        m += 2.8 + 0.4 * ((s / 300) % 3);
    }
    for (auto _ : state) {
        for (double d : {1609.344, 5000.0, 10000.0, 21097.5, 42195.0})
            benchmark::DoNotOptimize(records::fastestStretch(track, d));
    }
    // Items count the track samples once per iteration, not once per searched distance.
    state.SetItemsProcessed(state.iterations() * qint64(track.size()));
}

}  // namespace

BENCHMARK(BM_Progress_RecordBoard)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Progress_YearToDate)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Progress_SqliteReadDatesAndDistances)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond);
// Run for a single iteration, since each one needs a fresh copy and a full fill.
BENCHMARK(BM_Progress_FillRecords)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Progress_ShoeShares)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Progress_SqliteReadShoeDistances)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Progress_FastestStretchFourHours)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
