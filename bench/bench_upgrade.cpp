// Converting a large version-2 logbook (20,000 runs with 100,000 laps, and
// the other sizes of the scaling table), set against the floor of reading the
// old rows and writing the same rows with SQLite alone.
#include "LargeLogbook.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/OldData.h"
#include "logbook/Runners.h"
#include "logbook/VersionTwoConversion.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace kestrun;

namespace {

constexpr int kLapsPerRun = 5;

struct OldInstallation {
    MemoryOldDatabase log, options, user;
    explicit OldInstallation(int runs) {
        const int kRuns = runs;
        user.addTable("Preferences", {"UserName", "stride", "starttab", "currentweight"});
        user.addRow("Preferences", {" Bench Runner", 2.6, 3, "150"});
        options.addTable("Preferences", {"UseWeight", "UseShoes", "shoedesc"});
        options.addRow("Preferences", {-1, -1, "Trainers"});
        const QStringList catalog = {"id",  "Name",  "dist", "secs", "mins",
                                     "Hrs", "worst", "best", "no"};
        options.addTable("shoes", catalog + QStringList{"Date", "Remarks"});
        options.addTable("types", catalog);
        log.addTable("places", catalog + QStringList{"Pace"});
        log.addTable("milestones", catalog);
        for (int i = 1; i <= 40; ++i) {
            const QString n = QString::number(i);
            options.addRow("shoes", {i, "Shoe " + n, 100.5, 3, 7, 12, "8:00", "7:00", 10});
            options.addRow("types", {i, "Type " + n, 100.5, 3, 7, 12, "8:00", "7:00", 10});
            log.addRow("places", {i, "Course " + n, 3.1, 3, 7, 12, "25:00", "22:00", 10, "7:30"});
            log.addRow("milestones", {i, "Mile " + n, 1, 3, 7, 12, "8:00", "7:00", 10});
        }
        log.addTable("runs",
                     {"id",      "date",     "Time",       "temp",    "weight",   "pulse",
                      "MsHrs",   "MsMins",   "MsSecs",     "Hrstot",  "disttot",  "mintot",
                      "sectot",  "calories", "steps",      "peddist", "Comments", "Milestone",
                      "pacetot", "Where",    "Milestones", "Runner",  "feeling"});
        log.addTable("laps", {"run", "Lap", "dist", "Pace", "Min", "Sec", "Hrs"});
        const QDate first(1970, 1, 1);
        for (int i = 0; i < kRuns; ++i) {
            // Old ids out of date order, as an old logbook edited over years has them.
            const int id = (i * 7919) % kRuns + 1;
            log.addRow("runs", {id,
                                QDateTime(first.addDays(id), QTime(0, 0)),
                                QDateTime(QDate(1899, 12, 30), QTime(6, 30)),
                                60,
                                150,
                                58,
                                0,
                                7,
                                45,
                                i % 10 == 0 ? 1 : 0,
                                5.2,
                                41,
                                3,
                                500,
                                0,
                                0,
                                "Easy run\r\nfelt good",
                                "Mile",
                                "7:54",
                                id % 40 + 1,
                                id % 40 + 1,
                                id % 40 + 1,
                                id % 40 + 1});
            for (int l = 1; l <= kLapsPerRun; ++l)
                log.addRow("laps", {id, l, 1.04, "7:54", 8, 13, 0});
        }
    }
};

const OldInstallation& installation(int runs) {
    static std::map<int, std::unique_ptr<OldInstallation>> made;
    auto& old = made[runs];
    if (!old) old = std::make_unique<OldInstallation>(runs);
    return *old;
}

void makeProgramFolder(const QString& dir) {
    Logbook::create(QDir(dir).filePath("runlog.mdb"));
    RunnersFile::create(QDir(dir).filePath("preferences.mdb"));
    DefaultsFile::create(QDir(dir).filePath("defaults.zpx")).setRow({"sample.mdb", 1});
}

}  // namespace

static void BM_UpgradeRuns(benchmark::State& state) {
    const OldInstallation& old = installation(state.range(0));
    QTemporaryDir dir;
    makeProgramFolder(dir.path());
    for (auto _ : state) {
        const upgrade::Result r = upgrade::upgradeRunner({dir.path(), "Bench Runner", "Bench.mdb"},
                                                         {&old.log, &old.options, &old.user});
        benchmark::DoNotOptimize(r.counts);
    }
}
BENCHMARK(BM_UpgradeRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the old runs and laps read, and the same rows written with
// every column of the new tables by statements prepared once, in one
// transaction with the journal in memory, the indexes made afterwards.
static void BM_SqliteWriteSameRows(benchmark::State& state) {
    const OldInstallation& old = installation(state.range(0));
    QTemporaryDir dir;
    const QStringList runColumns = old.log.columns(QStringLiteral("runs"));
    const QStringList lapColumns = old.log.columns(QStringLiteral("laps"));
    for (auto _ : state) {
        const QString path = QDir(dir.path()).filePath("floor.mdb");
        QFile::remove(path);
        Logbook lb = Logbook::create(path);
        lb.db().exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        QStringList names, indexes;
        {
            Statement st = lb.db().prepare(QStringLiteral(
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                "AND tbl_name IN ('runs', 'Laps')"));
            while (st.step()) {
                names << st.text(0);
                indexes << st.text(1);
            }
        }
        for (const QString& name : names) lb.db().exec(QStringLiteral("DROP INDEX ") + name);
        sqlite3* db = lb.db().handle();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* run = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO runs VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &run, nullptr);
        sqlite3_stmt* lap = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Laps (Run, Lap, Dist, Hrs, Min, Sec, pace) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &lap, nullptr);
        // Each new column from the old one at the same place, numbers as
        // numbers and texts as UTF-8.
        const std::vector<OldRow> runs = old.log.rows(QStringLiteral("runs"));
        for (const OldRow& r : runs) {
            for (int c = 0; c < 31; ++c) {
                const QVariant v = r.value(c % int(runColumns.size()));
                if (v.typeId() == QMetaType::QDateTime) {
                    const QByteArray iso = v.toDateTime().date().toString(Qt::ISODate).toUtf8();
                    sqlite3_bind_text(run, c + 1, iso.constData(), int(iso.size()),
                                      SQLITE_TRANSIENT);
                } else if (v.typeId() == QMetaType::QString) {
                    const QByteArray utf8 = v.toString().toUtf8();
                    sqlite3_bind_text(run, c + 1, utf8.constData(), int(utf8.size()),
                                      SQLITE_TRANSIENT);
                } else if (c == 0) {
                    sqlite3_bind_int64(run, 1, v.toLongLong());
                } else {
                    sqlite3_bind_double(run, c + 1, v.toDouble());
                }
            }
            sqlite3_step(run);
            sqlite3_reset(run);
        }
        const std::vector<OldRow> laps = old.log.rows(QStringLiteral("laps"));
        for (const OldRow& l : laps) {
            for (int c = 0; c < 7; ++c) {
                const QVariant v = l.value(c % int(lapColumns.size()));
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray utf8 = v.toString().toUtf8();
                    sqlite3_bind_text(lap, c + 1, utf8.constData(), int(utf8.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(lap, c + 1, v.toDouble());
                }
            }
            sqlite3_step(lap);
            sqlite3_reset(lap);
        }
        sqlite3_finalize(run);
        sqlite3_finalize(lap);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        for (const QString& index : indexes) lb.db().exec(index);
    }
}
BENCHMARK(BM_SqliteWriteSameRows)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
