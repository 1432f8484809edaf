// Converting a large version-2 installation (20,000 runs with 100,000 laps,
// and the other sizes of the scaling table), reading the old files included,
// set against the floor of reading the same old rows and writing the same
// rows with SQLite alone.
//
// No Jet file of that size can be made here (libmdb only reads), so the old
// files are the copies the Jet reader's child process writes of them, made
// once per size with the reader's own writer: the timed part reads them as
// the upgrade tool does after the child (every row read through once to
// check the copy is whole, then read again as the conversion asks for it).
#include "LargeLogbook.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "upgrade/JetReader.h"
#include "versiontwo/OldData.h"
#include "versiontwo/VersionTwoConversion.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace kestrun;
using kestrun::upgrade::JetCopyWriter;
using kestrun::upgrade::JetDatabase;

namespace {

constexpr int kLapsPerRun = 5;
constexpr int kCatalogItems = 40;

// Writes one copy; the caller gives the tables.
template <typename Fill>
void writeCopy(const QString& path, quint32 tables, Fill fill) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    JetCopyWriter w(fd);
    w.opened(tables);
    fill(w);
    if (!w.finish()) std::abort();
    ::close(fd);
}

std::string num(long long v) {
    return std::to_string(v);
}

void catalogRow(JetCopyWriter& w, int i, const char* prefix) {
    w.row();
    w.integer(num(i).c_str());
    w.text((prefix + num(i)).c_str());
    w.real(100.5);
    w.integer("3");
    w.integer("7");
    w.text("12");
    w.text("8:00");
    w.text("7:00");
    w.integer("10");
}

const std::vector<const char*> kCatalog = {"id",  "Name",  "dist", "secs", "mins",
                                           "Hrs", "worst", "best", "no"};

// The three old files of an installation of `runs` runs, made once in the
// temporary folder; returns their folder.
QString oldInstallation(int runs) {
    const QString folder = QDir::temp().filePath(QStringLiteral("kestrun-bench-old-%1").arg(runs));
    const QString done = QDir(folder).filePath("made");
    if (QFile::exists(done)) return folder;
    QDir().mkpath(folder);
    writeCopy(QDir(folder).filePath("user.mdb"), 1, [](JetCopyWriter& w) {
        w.table("Preferences", 1, {"UserName", "stride", "starttab", "currentweight"});
        w.row();
        w.text(" Bench Runner");
        w.real(2.6);
        w.integer("3");
        w.text("150");
        w.endTable();
    });
    writeCopy(QDir(folder).filePath("options.mdb"), 3, [](JetCopyWriter& w) {
        w.table("Preferences", 1, {"UseWeight", "UseShoes", "shoedesc"});
        w.row();
        w.yesNo("1");
        w.yesNo("1");
        w.text("Trainers");
        w.endTable();
        std::vector<const char*> shoes = kCatalog;
        shoes.push_back("Date");
        shoes.push_back("Remarks");
        w.table("shoes", kCatalogItems, shoes);
        for (int i = 1; i <= kCatalogItems; ++i) {
            catalogRow(w, i, "Shoe ");
            w.date(40000 + i);
            w.text("Bought\r\nfor the road");
        }
        w.endTable();
        w.table("types", kCatalogItems, kCatalog);
        for (int i = 1; i <= kCatalogItems; ++i) catalogRow(w, i, "Type ");
        w.endTable();
    });
    writeCopy(QDir(folder).filePath("kestrun.mdb"), 4, [runs](JetCopyWriter& w) {
        std::vector<const char*> places = kCatalog;
        places.push_back("Pace");
        w.table("places", kCatalogItems, places);
        for (int i = 1; i <= kCatalogItems; ++i) {
            catalogRow(w, i, "Course ");
            w.text("7:30");
        }
        w.endTable();
        w.table("milestones", kCatalogItems, kCatalog);
        for (int i = 1; i <= kCatalogItems; ++i) catalogRow(w, i, "Mile ");
        w.endTable();
        w.table("runs", static_cast<quint32>(runs),
                {"id",      "date",     "Time",       "temp",    "weight",   "pulse",
                 "MsHrs",   "MsMins",   "MsSecs",     "Hrstot",  "disttot",  "mintot",
                 "sectot",  "calories", "steps",      "peddist", "Comments", "Milestone",
                 "pacetot", "Where",    "Milestones", "Runner",  "feeling"});
        // 1970-01-01 in the old files' days.
        constexpr int kFirstDay = 25569;
        for (int i = 0; i < runs; ++i) {
            // Old ids out of date order, as an old logbook edited over years has them.
            const int id = static_cast<int>((static_cast<long long>(i) * 7919) % runs) + 1;
            const std::string link = num(id % kCatalogItems + 1);
            w.row();
            w.integer(num(id).c_str());
            w.date(kFirstDay + id);
            w.date(6.5 / 24);
            w.integer("60");
            w.real(150);
            w.integer("58");
            w.integer("0");
            w.integer("7");
            w.integer("45");
            w.integer(i % 10 == 0 ? "1" : "0");
            w.real(5.2);
            w.integer("41");
            w.integer("3");
            w.real(500);
            w.real(0);
            w.real(0);
            w.text("Easy run\r\nfelt good");
            w.text("Mile");
            w.text("7:54");
            for (int l = 0; l < 4; ++l) w.integer(link.c_str());
        }
        w.endTable();
        w.table("laps", static_cast<quint32>(runs * kLapsPerRun),
                {"run", "Lap", "dist", "Pace", "Min", "Sec", "Hrs"});
        for (int i = 0; i < runs; ++i) {
            const std::string id = num(static_cast<long long>(i) * 7919 % runs + 1);
            for (int l = 1; l <= kLapsPerRun; ++l) {
                w.row();
                w.integer(id.c_str());
                w.integer(num(l).c_str());
                w.real(1.04);
                w.text("7:54");
                w.integer("8");
                w.integer("13");
                w.integer("0");
            }
        }
        w.endTable();
    });
    QFile made(done);
    made.open(QIODevice::WriteOnly);
    return folder;
}

void makeProgramFolder(const QString& dir) {
    Logbook::create(QDir(dir).filePath("runlog.mdb"));
    RunnersFile::create(QDir(dir).filePath("preferences.mdb"));
    DefaultsFile::create(QDir(dir).filePath("defaults.zpx")).setRow({"sample.mdb", 1});
}

}  // namespace

// A runner's first upgrade: the old files' copies read and converted. The
// new logbook is removed between rounds (untimed), so no round replaces one.
static void BM_UpgradeRuns(benchmark::State& state) {
    const QString old = oldInstallation(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    makeProgramFolder(dir.path());
    for (auto _ : state) {
        const auto log = JetDatabase::fromCopy("kestrun.mdb", QDir(old).filePath("kestrun.mdb"));
        const auto options =
            JetDatabase::fromCopy("options.mdb", QDir(old).filePath("options.mdb"));
        const auto user = JetDatabase::fromCopy("user.mdb", QDir(old).filePath("user.mdb"));
        const upgrade::Result r = upgrade::upgradeRunner({dir.path(), "Bench Runner", "Bench.mdb"},
                                                         {log.get(), options.get(), user.get()});
        benchmark::DoNotOptimize(r.counts);
        state.PauseTiming();
        QFile::remove(r.logbookPath);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpgradeRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading alone, as the upgrade reads: the copy checked whole, the runs'
// dates read, the runs read again in date order, the laps read once.
static void BM_ReadOldRows(benchmark::State& state) {
    const QString old = oldInstallation(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto log = JetDatabase::fromCopy("kestrun.mdb", QDir(old).filePath("kestrun.mdb"));
        std::vector<std::pair<QDate, int>> order;
        log->eachRow("runs", [&order](const OldRow& r) {
            order.emplace_back(r.plainValue(1).toDateTime().date(), int(order.size()));
        });
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> positions;
        for (const auto& o : order) positions.push_back(o.second);
        double sum = 0;
        log->eachRowAt("runs", positions, [&sum](int, const OldRow& r) { sum += r.number(0); });
        log->eachRow("laps", [&sum](const OldRow& r) { sum += r.number(0); });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadOldRows)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the old runs and laps read once, and the same rows written with
// every column of the new tables by statements prepared once, numbers bound
// as numbers, in one transaction on the scratch file's settings, the indexes
// made afterwards.
static void BM_SqliteWriteSameRows(benchmark::State& state) {
    const QString old = oldInstallation(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto log = JetDatabase::fromCopy("kestrun.mdb", QDir(old).filePath("kestrun.mdb"));
        const QString path = QDir(dir.path()).filePath("floor.mdb");
        QFile::remove(path);
        Logbook lb = Logbook::create(path);
        lb.db().exec(QStringLiteral("PRAGMA journal_mode = OFF"));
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
        // Each new column from an old one: texts as UTF-8, dates as their
        // stored text, numbers as numbers.
        qint64 key = 0;
        log->eachRow(QStringLiteral("runs"), [&](const OldRow& r) {
            sqlite3_bind_int64(run, 1, ++key);
            for (int c = 1; c < 31; ++c) {
                const int from = c % 23;
                const QVariant v = r.plainValue(from);
                if (v.typeId() == QMetaType::QDateTime) {
                    const QByteArray iso = v.toDateTime().date().toString(Qt::ISODate).toUtf8();
                    sqlite3_bind_text(run, c + 1, iso.constData(), int(iso.size()),
                                      SQLITE_TRANSIENT);
                } else if (v.typeId() == QMetaType::QString) {
                    const QByteArray utf8 = v.toString().toUtf8();
                    sqlite3_bind_text(run, c + 1, utf8.constData(), int(utf8.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(run, c + 1, r.number(from));
                }
            }
            sqlite3_step(run);
            sqlite3_reset(run);
        });
        log->eachRow(QStringLiteral("laps"), [&](const OldRow& l) {
            for (int c = 0; c < 7; ++c) {
                const QVariant v = l.value(c);
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray utf8 = v.toString().toUtf8();
                    sqlite3_bind_text(lap, c + 1, utf8.constData(), int(utf8.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(lap, c + 1, l.number(c));
                }
            }
            sqlite3_step(lap);
            sqlite3_reset(lap);
        });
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
