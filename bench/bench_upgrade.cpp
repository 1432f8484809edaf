// Converting a large version-2 logbook (20,000 runs with 100,000 laps, and
// the other sizes of the scaling table), set against the floor of writing
// the same rows with SQLite alone.
#include "LargeLogbook.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/OldData.h"
#include "logbook/Runners.h"
#include "logbook/VersionTwoConversion.h"

#include <benchmark/benchmark.h>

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

// The floor: the same number of runs and laps written by bare inserts in one
// transaction.
static void BM_SqliteWriteSameRows(benchmark::State& state) {
    const int kRuns = int(state.range(0));
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString path = QDir(dir.path()).filePath("floor.mdb");
        QFile::remove(path);
        Logbook lb = Logbook::create(path);
        Transaction tx(lb.db());
        Statement run = lb.db().prepare(
            "INSERT INTO runs (RunNo, Date, disttot, TotalTime, PaceTot, Comments) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        Statement lap = lb.db().prepare(
            "INSERT INTO Laps (Run, Lap, Dist, Min, Sec, pace) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kRuns; ++i) {
            run.reset();
            run.bind(1, i + 1).bind(2, "2001-01-01").bind(3, 5.2).bind(4, "   41:03");
            run.bind(5, " 7:54").bind(6, "Easy run \n felt good");
            run.run();
            const qint64 key = lb.db().lastInsertId();
            for (int l = 1; l <= kLapsPerRun; ++l) {
                lap.reset();
                lap.bind(1, key).bind(2, l).bind(3, 1.04).bind(4, 8).bind(5, 13).bind(6, "7:54");
                lap.run();
            }
        }
        tx.commit();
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
