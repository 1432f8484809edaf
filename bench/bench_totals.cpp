// What a runner waits on when the logbook changes: saving a run with ten
// laps, the lifetime totals (from their cached row and recomputed over every
// run, also right after a save) and Reset Totals of all four catalogs, each
// beside what SQLite alone needs for the same rows: typed reads of only the
// fields used, or the same rows written by statements prepared once.
#include "LargeLogbook.h"

#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"
#include "logbook/ResetTotals.h"
#include "logbook/Runners.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <map>
#include <string>

using namespace kestrun;

namespace {

// The floor of the lifetime totals: the eight fields the sums use, read
// typed with one statement, the texts left as bytes.
void readTotalsFieldsWithSqlite(const Database& db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT Date, disttot, hrstot, mintot, sectot, PaceTot, Weight, calories "
                       "FROM runs",
                       -1, &st, nullptr);
    double sum = 0;
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        bytes += sqlite3_column_bytes(st, 0);
        sum += sqlite3_column_double(st, 1) + double(sqlite3_column_int64(st, 2)) +
               double(sqlite3_column_int64(st, 3)) + double(sqlite3_column_int64(st, 4));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
        bytes += sqlite3_column_bytes(st, 5);
        sum += sqlite3_column_double(st, 6) + sqlite3_column_double(st, 7);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
}

// The columns of a table but its key; `texts` says which hold text.
QStringList fieldsBut(const Database& db, const char* table, const char* key,
                      std::vector<bool>* texts = nullptr) {
    QStringList fields;
    Statement st = db.prepare(
        QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(QLatin1String(table)));
    while (st.step()) {
        if (st.text(0).compare(QLatin1String(key), Qt::CaseInsensitive) == 0) continue;
        fields << st.text(0);
        if (texts) texts->push_back(st.text(1).contains(QLatin1String("TEXT")));
    }
    return fields;
}

// The rows a save writes, as prepared statements kept for every save: the
// run with every column, its laps, the four catalog rows, the runner's row
// and the totals row.
struct SaveFloor {
    sqlite3_stmt* run = nullptr;
    std::vector<bool> runTexts;
    sqlite3_stmt* lap = nullptr;
    sqlite3_stmt* catalogs[4] = {};
    int catalogFields[4] = {};
    std::vector<bool> catalogTexts[4];
    sqlite3_stmt* runner = nullptr;
    sqlite3_stmt* totals = nullptr;
    sqlite3* db = nullptr;

    static sqlite3_stmt* prepare(sqlite3* db, const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st,
                           nullptr);
        return st;
    }
    explicit SaveFloor(const Database& d) : db(d.handle()) {
        const QStringList runFields = fieldsBut(d, "runs", "Run", &runTexts);
        run = prepare(
            db,
            QStringLiteral("INSERT INTO runs (%1) VALUES (%2)")
                .arg(
                    runFields.join(QStringLiteral(", ")),
                    QStringList(runFields.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        lap = prepare(db, QStringLiteral("INSERT INTO Laps (Run, Lap, Dist, Hrs, Min, Sec, pace) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const char* tables[] = {"Courses", "Milestones", "Types", "Shoes"};
        for (int k = 0; k < 4; ++k) {
            QStringList sets = fieldsBut(d, tables[k], "Id", &catalogTexts[k]);
            catalogFields[k] = int(sets.size());
            for (QString& f : sets) f += QStringLiteral(" = ?");
            catalogs[k] =
                prepare(db, QStringLiteral("UPDATE %1 SET %2 WHERE Id = ?")
                                .arg(QLatin1String(tables[k]), sets.join(QStringLiteral(", "))));
        }
        runner = prepare(db, QStringLiteral("UPDATE kestrun_runners.runners SET LastTime = ?, "
                                            "LastTemp = ?, CurrentWeight = ?, AvePulse = ? "
                                            "WHERE Id = ?"));
        totals = prepare(db, QStringLiteral("UPDATE totals SET NoRuns = '0' WHERE Name = "
                                            "'LifeTime'"));
    }
    ~SaveFloor() {
        for (sqlite3_stmt* st :
             {run, lap, catalogs[0], catalogs[1], catalogs[2], catalogs[3], runner, totals})
            sqlite3_finalize(st);
    }
    static void step(sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    void write(int n) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int c = 1; c <= int(runTexts.size()); ++c) {
            if (runTexts[c - 1])
                sqlite3_bind_text(run, c, "2026-01-01", -1, SQLITE_STATIC);
            else
                sqlite3_bind_int64(run, c, n + c);
        }
        step(run);
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        for (int l = 0; l < 10; ++l) {
            sqlite3_bind_int64(lap, 1, key);
            sqlite3_bind_int(lap, 2, l);
            sqlite3_bind_double(lap, 3, 1.0);
            sqlite3_bind_int(lap, 4, 0);
            sqlite3_bind_int(lap, 5, 7);
            sqlite3_bind_int(lap, 6, 30 + l);
            sqlite3_bind_text(lap, 7, "7:30", -1, SQLITE_STATIC);
            step(lap);
        }
        for (int k = 0; k < 4; ++k) {
            for (int c = 1; c <= catalogFields[k]; ++c) {
                if (catalogTexts[k][c - 1])
                    sqlite3_bind_text(catalogs[k], c, "   7:30", -1, SQLITE_STATIC);
                else
                    sqlite3_bind_int(catalogs[k], c, n);
            }
            sqlite3_bind_int(catalogs[k], catalogFields[k] + 1, 1);
            step(catalogs[k]);
        }
        for (int c = 1; c <= 4; ++c) sqlite3_bind_text(runner, c, "06:30", -1, SQLITE_STATIC);
        sqlite3_bind_int(runner, 5, 1);
        step(runner);
        step(totals);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

RunSave runWithTenLaps(const Logbook& book, int n) {
    // The items are looked up once: the save is measured, not the lookup.
    static std::map<QString, std::array<CatalogItem, 4>> items;
    auto& [course, shoe, milestone, type] = items[book.path()];
    if (course.name.isEmpty()) {
        course = book.catalogItems(CatalogKind::Course).front();
        shoe = book.catalogItems(CatalogKind::Shoe).back();
        milestone = book.catalogItems(CatalogKind::Milestone).front();
        type = book.catalogItems(CatalogKind::Type).back();
    }
    RunSave save;
    save.run.date = QDate(2026, 1, 1).addDays(n % 300);
    save.run.time = QStringLiteral("06:30:00");
    save.run.course = course.name;
    save.run.courseId = course.id;
    save.run.shoe = shoe.name;
    save.run.shoeId = shoe.id;
    save.run.milestone = milestone.name;
    save.run.milestoneId = milestone.id;
    save.run.msMins = 7;
    save.run.msSecs = 30;
    save.run.type = type.name;
    save.run.typeId = type.id;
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
    save.last = {QStringLiteral("150"), QStringLiteral("58"), QStringLiteral("06:30"),
                 QStringLiteral("60")};
    return save;
}

// With the weight and a watch, so every figure is computed.
const LifetimeSettings kSettings{true, QStringLiteral("20000101"), QStringLiteral("1/1/2000")};

}  // namespace

static void BM_LifetimeTotals_SqliteRead(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) readTotalsFieldsWithSqlite(book.db());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LifetimeTotals_SqliteRead)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The floor of a recompute: the same read, and the totals row written back
// (its 14 texts, one statement prepared once, one transaction), as the
// recompute stores what it found for the next showing.
static void BM_LifetimeTotals_SqliteReadAndWrite(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    sqlite3* db = book.db().handle();
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE totals SET NoRuns = ?, TotalMiles = ?, TotalTime = ?, "
                       "PaceAverage = ?, PaceBest = ?, PaceWorst = ?, DistAverage = ?, "
                       "DistBest = ?, DistWorst = ?, WatchDate = ?, WatchDist = ?, Weightlow = ?, "
                       "Weighthi = ?, calories = ? WHERE Name = 'LifeTime'",
                       -1, &write, nullptr);
    int n = 0;
    for (auto _ : state) {
        readTotalsFieldsWithSqlite(book.db());
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const std::string runs = std::to_string(++n);
        sqlite3_bind_text(write, 1, runs.c_str(), -1, SQLITE_TRANSIENT);
        for (int c = 2; c <= 14; ++c) sqlite3_bind_text(write, c, "1,234.56", -1, SQLITE_STATIC);
        sqlite3_step(write);
        sqlite3_reset(write);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(write);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LifetimeTotals_SqliteReadAndWrite)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond);

// The panel's figures from the cached "LifeTime" row.
static void BM_LifetimeTotals_Cached(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    lifetimeTotals(book, kSettings);  // fills the cache
    for (auto _ : state) benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
}
BENCHMARK(BM_LifetimeTotals_Cached)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

// A stale cache: one pass over every run, and the row written back. Making
// the row stale (a commit of its own) is not timed.
static void BM_LifetimeTotals_Recomputed(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    for (auto _ : state) {
        state.PauseTiming();
        book.markLifetimeStale();
        state.ResumeTiming();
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

// A runners file with the bench runner, for the runner's row a save writes.
qint64 addRunner(const QString& folder, QString* path) {
    *path = QDir(folder).filePath(QStringLiteral("preferences.mdb"));
    RunnersFile runners = RunnersFile::create(*path);
    Runner r;
    r.runner = QStringLiteral("Bench Runner");
    return runners.insertRunner(r);
}

// The floor of a save: the same rows written by statements prepared once,
// in one transaction.
static void BM_SaveRun_SqliteWrite(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    QString runnersPath;
    addRunner(dir.path(), &runnersPath);
    Statement attach = book.db().prepare(QStringLiteral("ATTACH DATABASE ? AS kestrun_runners"));
    attach.bind(1, runnersPath);
    attach.run();
    {
        SaveFloor floor(book.db());
        int n = 0;
        for (auto _ : state) floor.write(++n);
    }
    attach = Statement();
    book.db().exec(QStringLiteral("DETACH DATABASE kestrun_runners"));
}
BENCHMARK(BM_SaveRun_SqliteWrite)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// A new run with ten laps and all four catalogs: the run, its laps, the
// catalogs' statistics, the runner's last values and the stale totals.
static void BM_SaveRun_TenLaps(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    QString runnersPath;
    const qint64 runner = addRunner(dir.path(), &runnersPath);
    int n = 0;
    for (auto _ : state) {
        RunSave save = runWithTenLaps(book, ++n);
        save.runnersFile = runnersPath;
        save.runnerId = runner;
        benchmark::DoNotOptimize(saveRun(book, save));
    }
}
BENCHMARK(BM_SaveRun_TenLaps)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// What the panel costs after a save: the save makes the totals stale, so
// they are recomputed over every run.
static void BM_LifetimeTotals_AfterSave(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book(bench::copyOfLargeLogbook(state.range(0), dir.path()));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        saveRun(book, runWithTenLaps(book, ++n));
        state.ResumeTiming();
        benchmark::DoNotOptimize(lifetimeTotals(book, kSettings));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LifetimeTotals_AfterSave)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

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

// One run added before all others: Reset Totals then gives every run a new
// number.
static void BM_ResetTotals_AllShifted(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = bench::copyOfLargeLogbook(state.range(0), dir.path());
        {
            Logbook book(path);
            RunSave save = runWithTenLaps(book, 1);
            save.run.date = QDate(1960, 1, 1);
            saveRun(book, save);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(resetTotals(path, ResetChoice::All));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResetTotals_AllShifted)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
