// The version-2 conversion on a temporary program folder, over old data built
// in memory.
#include "logbook/Logbook.h"
#include "logbook/LogbookLock.h"
#include "logbook/Runners.h"
#include "logbook/Snapshots.h"
#include "support/ProgramFolder.h"
#include "support/VersionTwo.h"
#include "versiontwo/VersionTwoConversion.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>
#include <vector>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Wraps midnight of the given day as a QVariant, matching how old date columns are filled.
QVariant day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Returns the SHA-256 of the whole file, or an empty array when it cannot be opened, so two
// missing files compare equal. The tests use it to prove a file was left byte for byte as it was.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The runners file as its rows say (a rolled-back write may still touch
// bytes of the file that hold no data).
QStringList runnerRows(const QString& path) {
    QStringList out;
    for (const Runner& r : RunnersFile(path).allRunners()) {
        // One "|"-joined line per row, in file order, so two snapshots of the runners file compare
        // as string lists.
        out << QStringLiteral("%1|%2|%3|%4").arg(r.id).arg(r.runner, r.logName, r.currentWeight);
    }
    return out;
}

// Gives "none" when there is no row, so a before/after compare also catches a row appearing.
QString defaultsOf(const QString& path) {
    const auto row = DefaultsFile(path).row();
    return row ? row->defaultFile + "|" + QString::number(row->defaultRunner) : QString("none");
}

// Each test gets a fresh program folder and an empty in-memory old program. run() upgrades the
// runner "Pat Runner" into <shortName>.mdb in that folder, and request() rebuilds the same request
// for looking up paths such as the scratch file.
class UpgradeTest : public ::testing::Test {
  protected:
    upgrade::Request request(const QString& shortName = "Pat_Runner") const {
        return {folder.path(), "Pat Runner", shortName + ".mdb"};
    }
    upgrade::Result run(const QString& shortName = "Pat_Runner") {
        return upgrade::upgradeRunner(request(shortName), old.files());
    }
    // Three runs out of date order, with catalogs, laps and a stray lap.
    void addTypicalData() {
        // Shoes and types go into the old options database; places, milestones, runs and laps go
        // into the log database. The "*" makes Racers the default shoe.
        old.add(old.options, "shoes",
                {{"id", 4},
                 {"Name", "*Racers"},
                 {"dist", 120.5},
                 {"Hrs", 12},
                 {"mins", 7},
                 {"secs", 3},
                 {"no", 14},
                 {"Date", day(2000, 5, 1)},
                 {"Remarks", "old\r\npair"}});
        old.add(old.options, "types", {{"id", 2}, {"Name", "Easy"}, {"mins", 45}, {"secs", 9}});
        old.add(old.log, "places",
                {{"id", 5}, {"Name", "*Trail"}, {"dist", 3.1}, {"Pace", "7:30"}});
        old.add(old.log, "places", {{"id", 6}, {"Name", "Track"}, {"dist", 0.25}});
        // Fifty-one characters, so the converted course name must be cut to 50.
        old.add(old.log, "places", {{"id", 7}, {"Name", QString(51, QLatin1Char('L'))}});
        old.add(old.log, "milestones", {{"id", 1}, {"Name", "Mile"}, {"dist", 1}});
        // The latest date sits first in the table, so the run numbers checked later prove that the
        // conversion orders runs by date. Where 5 links the run to Trail, and Milestones 1 links
        // it to Mile.
        old.add(old.log, "runs",
                {{"id", 10},
                 {"date", day(2001, 3, 3)},
                 {"disttot", 1.0},
                 {"Hrstot", 0},
                 {"mintot", 7},
                 {"sectot", 3},
                 {"pacetot", "7:5"},
                 {"Where", 5},
                 {"feeling", 4},
                 {"Runner", 2},
                 {"Milestones", 1},
                 {"Milestone", "Mile"},
                 {"MsHrs", 0},
                 {"MsMins", 5},
                 {"MsSecs", 9},
                 {"Comments", "a\r\nb"},
                 {"calories", 99},
                 {"Time", QDateTime(QDate(1899, 12, 30), QTime(6, 30))}});
        // Milestones 0 together with a non-empty Milestone text shows that only the id makes a
        // link.
        old.add(old.log, "runs",
                {{"id", 20},
                 {"date", day(2001, 1, 1)},
                 {"disttot", 5.2},
                 {"Hrstot", 1},
                 {"mintot", 5},
                 {"sectot", 9},
                 {"pacetot", "12:30"},
                 {"Where", 6},
                 {"Milestone", "x"},
                 {"MsMins", 15},
                 {"MsSecs", 9},
                 {"Milestones", 0}});
        // Where 99 matches no place. A distance of 0 keeps this run out of the lifetime totals.
        old.add(old.log, "runs",
                {{"id", 30}, {"date", day(2001, 2, 2)}, {"disttot", 0}, {"Where", 99}});
        old.add(
            old.log, "laps",
            {{"run", 20}, {"Lap", 1}, {"dist", 2.6}, {"Min", 32}, {"Sec", 4}, {"Pace", "12:20"}});
        old.add(old.log, "laps", {{"run", 10}, {"Lap", 1}, {"dist", 1.0}, {"Min", 7}, {"Sec", 3}});
        // Run 77 does not exist, so this lap stays behind with no run.
        old.add(old.log, "laps", {{"run", 77}, {"Lap", 1}, {"dist", 9.9}});
    }

    ProgramFolder folder;
    VersionTwo old;
};

TEST_F(UpgradeTest, ConvertsCatalogsRunsLapsAndTotals) {
    addTypicalData();
    const upgrade::Result result = run();
    // The counts match the rows added above: one shoe, one type, three places, one milestone,
    // three runs, three laps.
    EXPECT_EQ(result.counts, (std::array<int, 6>{1, 1, 3, 1, 3, 3}));
    // The scratch logbook built during the upgrade is gone once it succeeds.
    EXPECT_FALSE(QFile::exists(upgrade::scratchPath(request())));

    Logbook lb(folder.file("Pat_Runner.mdb"));
    // An empty result means no table the logbook expects is missing.
    ASSERT_TRUE(lb.missingTable().isEmpty());

    const auto shoes = lb.catalogItems(CatalogKind::Shoe);
    ASSERT_EQ(shoes.size(), 1u);
    EXPECT_EQ(shoes[0].name, "Racers");
    EXPECT_TRUE(shoes[0].isDefault);
    EXPECT_EQ(shoes[0].totalTime, "   12:07:03");
    EXPECT_EQ(shoes[0].distance, "120.5");
    EXPECT_EQ(shoes[0].noRuns, 14);
    EXPECT_EQ(shoes[0].date, QDate(2000, 5, 1));
    EXPECT_EQ(shoes[0].remarks, "old \n pair");
    const auto types = lb.catalogItems(CatalogKind::Type);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].totalTime, "   45:09");
    // The type's display value is not in the old data; the conversion supplies it.
    EXPECT_EQ(types[0].display, "Yellow");

    const auto courses = lb.catalogItems(CatalogKind::Course);  // default first, then by name
    ASSERT_EQ(courses.size(), 3u);
    EXPECT_EQ(courses[0].name, "Trail");
    EXPECT_TRUE(courses[0].isDefault);
    EXPECT_EQ(courses[0].lastPace, "7:30");
    EXPECT_EQ(courses[0].route, "None");
    EXPECT_EQ(courses[1].name, QString(50, QLatin1Char('L')));
    EXPECT_EQ(courses[2].name, "Track");
    EXPECT_FALSE(courses[2].isDefault);

    const std::vector<kestrun::Run> runs = lb.allRunsByDate();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].date, QDate(2001, 1, 1));
    EXPECT_EQ(runs[1].date, QDate(2001, 2, 2));
    EXPECT_EQ(runs[2].date, QDate(2001, 3, 3));
    // Run numbers follow date order (January, February, March), not the old ids 10, 20, 30.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(runs[i].runNo, i + 1);

    const kestrun::Run& jan = runs[0];
    EXPECT_EQ(jan.totalTime, " 1:05:09");
    EXPECT_EQ(jan.paceTot, "12:30");
    EXPECT_EQ(jan.milestoneTime, "15:09");
    EXPECT_EQ(jan.course, "Track");
    // Old milestone 0: the empty link; the old Milestone text is not a link.
    EXPECT_EQ(jan.milestoneId, 0);
    EXPECT_TRUE(jan.milestone.isEmpty());
    // No old type and shoes given: the maps' empty entries.
    EXPECT_EQ(jan.typeId, 0);

    const kestrun::Run& mar = runs[2];
    EXPECT_EQ(mar.totalTime, "    7:03");
    EXPECT_EQ(mar.paceTot, " 7:05");
    EXPECT_EQ(mar.milestoneTime, " 5:09");
    EXPECT_EQ(mar.comments, "a \n b");
    EXPECT_EQ(mar.time, "06:30:00");
    EXPECT_EQ(mar.calories, 99);  // kept: this runner does not track weight
    EXPECT_EQ(mar.course, "Trail");
    EXPECT_EQ(mar.courseId, courses[0].id);
    EXPECT_EQ(mar.shoe, "Racers");
    EXPECT_EQ(mar.type, "Easy");
    EXPECT_EQ(mar.milestone, "Mile");
    // The old data has no image, so the image number is 0.
    EXPECT_EQ(mar.imageNo, 0);

    // A course id found nowhere leaves the link unwritten; no milestone timed.
    const kestrun::Run& feb = runs[1];
    EXPECT_EQ(feb.courseId, 0);
    EXPECT_TRUE(feb.course.isNull());
    EXPECT_TRUE(feb.milestoneTime.isEmpty());

    EXPECT_EQ(lb.laps(jan.run).size(), 1u);
    EXPECT_EQ(lb.laps(jan.run)[0].pace, "12:20");
    EXPECT_EQ(lb.laps(mar.run).size(), 1u);
    // The stray lap is found by its distance, with Run left NULL.
    Statement stray = lb.db().prepare("SELECT count(*) FROM Laps WHERE Run IS NULL AND Dist = 9.9");
    ASSERT_TRUE(stray.step());
    EXPECT_EQ(stray.integer(0), 1);

    // Lifetime totals: two runs with a distance.
    ASSERT_TRUE(result.totals.has_value());
    // Only January (5.2 miles, 1:05:09, pace 12:30) and March (1.0 mile, 7:03, pace 7:05) count.
    // Miles 5.2+1.0=6.2, time 1:05:09+0:07:03=1:12:12, and average 6.2/2=3.10. February's 0
    // distance leaves it out.
    const auto row = lb.lifetimeRow();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->noRuns, "2");
    EXPECT_EQ(row->totalMiles, "6.2");
    EXPECT_EQ(row->totalTime, "1:12:12");
    EXPECT_EQ(row->paceBest, "7:05");
    EXPECT_EQ(row->paceWorst, "12:30");
    EXPECT_EQ(row->distAverage, "3.10");
    // No run carries a weight, so the weight fields stay empty.
    EXPECT_TRUE(row->weightLow.isEmpty());
}

// Old flags use -1 for true, so UseShoes, use3 and CalStart all come out true. The old shoe
// description and date fill the watch fields. The other runner inserted first makes the ids show
// whether the upgrade uses the id it was really given.
TEST_F(UpgradeTest, RunnerRowLogbookCopyAndDefaultsPointAtTheRealId) {
    // Another runner already added: the upgraded runner gets id 3, not 2.
    {
        RunnersFile runners(folder.file("preferences.mdb"));
        Runner other;
        other.runner = "Other";
        other.logName = "Other.mdb";
        // The new runner is given id 2, so the upgraded runner can only get 3.
        ASSERT_EQ(runners.insertRunner(other), 2);
    }
    old.setOptions({{"shoedesc", "Trainers"},
                    {"shoedate", day(2000, 1, 2)},
                    {"UseShoes", -1},
                    {"field3", "Hills"},
                    {"use3", -1},
                    {"UseWeight", 0},
                    {"CalStart", -1}});
    const upgrade::Result result = run();
    EXPECT_TRUE(result.runnerAdded);
    EXPECT_EQ(result.runnerId, 3);

    RunnersFile runners(folder.file("preferences.mdb"));
    const auto r = runners.runnerByName("Pat Runner");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->id, 3);
    EXPECT_EQ(r->logName, "Pat_Runner.mdb");
    EXPECT_EQ(r->stride, 2.5);
    EXPECT_EQ(r->currentWeight, "150");
    EXPECT_EQ(r->starttab, 3);
    EXPECT_TRUE(r->useWatch);
    EXPECT_EQ(r->watchDate, QDate(2000, 1, 2));
    EXPECT_EQ(r->watchDesc, "Trainers");
    EXPECT_EQ(r->field3, "Hills");
    EXPECT_TRUE(r->use3);
    EXPECT_TRUE(r->calStart);

    Logbook lb(folder.file("Pat_Runner.mdb"));
    // The logbook holds exactly one copy of the runner row, with the same id 3.
    Statement copy = lb.db().prepare("SELECT * FROM preferences");
    ASSERT_TRUE(copy.step());
    EXPECT_EQ(RunnersFile::readRunner(copy).id, 3);
    EXPECT_EQ(RunnersFile::readRunner(copy).runner, "Pat Runner");
    EXPECT_FALSE(copy.step());

    // The defaults file names the upgraded runner by its real id and logbook file.
    DefaultsFile defaults(folder.file("defaults.zpx"));
    ASSERT_TRUE(defaults.row().has_value());
    EXPECT_EQ(defaults.row()->defaultRunner, 3);
    EXPECT_EQ(defaults.row()->defaultFile, "Pat_Runner.mdb");
}

// A defaults row for a different runner is left alone. The unchanged digest shows the file was not
// even rewritten.
TEST_F(UpgradeTest, DefaultsAtAnotherRunnerStayAsTheyWere) {
    DefaultsFile(folder.file("defaults.zpx")).setRow({"Third.mdb", 3});
    const QByteArray before = digest(folder.file("defaults.zpx"));
    EXPECT_FALSE(run().defaultsChanged);
    EXPECT_EQ(digest(folder.file("defaults.zpx")), before);
}

// Upgrading the same runner name again edits its existing row instead of adding one, keeps its id,
// and swaps in a logbook with the added fourth run. No ".previous" file is left behind. The
// three-run logbook it replaced survives only as a snapshot.
TEST_F(UpgradeTest, SecondUpgradeEditsTheRowAndReplacesTheLogbook) {
    addTypicalData();
    const qint64 first = run().runnerId;
    old.add(old.log, "runs", {{"id", 40}, {"date", day(2001, 4, 4)}, {"disttot", 2.0}});
    const upgrade::Result second = run();
    EXPECT_FALSE(second.runnerAdded);
    EXPECT_EQ(second.runnerId, first);
    RunnersFile runners(folder.file("preferences.mdb"));
    int rows = 0;
    for (const Runner& r : runners.allRunners()) rows += r.runner == "Pat Runner";
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Logbook(folder.file("Pat_Runner.mdb")).runCount(), 4);
    EXPECT_FALSE(QFile::exists(folder.file("Pat_Runner.mdb.previous")));
    // The logbook it replaced was kept as a snapshot; the first found none.
    const auto kept = listSnapshots(folder.file("Pat_Runner.mdb"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().runs, 3);
}

TEST_F(UpgradeTest, NoUpgradeOverALogbookWithoutASnapshot) {
    addTypicalData();
    run();
    const QStringList runnersFile = runnerRows(folder.file("preferences.mdb"));
    // A plain file where the backups folder belongs stops the snapshot from being made. The
    // upgrade then throws DbError, and the three-run logbook and the runners rows stay as they
    // were.
    QFile blocker(backupsFolder(folder.file("Pat_Runner.mdb")));  // where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    old.add(old.log, "runs", {{"id", 40}, {"date", day(2001, 4, 4)}, {"disttot", 2.0}});
    EXPECT_THROW(run(), DbError);
    EXPECT_EQ(Logbook(folder.file("Pat_Runner.mdb")).runCount(), 3);
    EXPECT_EQ(runnerRows(folder.file("preferences.mdb")), runnersFile);
}

// While another holder has the logbook as writer, the upgrade throws a DbError whose message names
// the logbook as open in Kestrun. The logbook, the runners file and the snapshot list stay
// untouched. Once that lock's scope ends, the same upgrade succeeds.
TEST_F(UpgradeTest, NoUpgradeOverALogbookOpenInKestrun) {
    addTypicalData();
    run();
    const QString logbook = folder.file("Pat_Runner.mdb");
    const QByteArray before = digest(logbook);
    const QStringList runnersFile = runnerRows(folder.file("preferences.mdb"));
    old.add(old.log, "runs", {{"id", 40}, {"date", day(2001, 4, 4)}, {"disttot", 2.0}});
    {
        // Kestrun has the logbook open and would go on writing to the
        // replaced file.
        const LogbookLock kestrun(logbook);
        ASSERT_TRUE(kestrun.isWriter());
        try {
            run();
            ADD_FAILURE() << "upgraded over a logbook open in Kestrun";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("open in Kestrun")) << e.message().toStdString();
        }
        EXPECT_EQ(digest(logbook), before);
        EXPECT_EQ(runnerRows(folder.file("preferences.mdb")), runnersFile);
        EXPECT_TRUE(listSnapshots(logbook).empty());
    }
    run();
    EXPECT_EQ(Logbook(logbook).runCount(), 4);
    // Held alone only while it ran.
    EXPECT_TRUE(LogbookLock(logbook).isWriter());
}

// With UseWeight set to -1, the stored calories of 1 are replaced by 472, worked out for this run
// of 4.0 miles in 30:00 at 150. Compare the typical data, where calories are kept as stored.
TEST_F(UpgradeTest, WeightTrackersGetTheirCaloriesRecomputed) {
    old.setOptions({{"UseWeight", -1}});
    old.add(old.log, "runs",
            {{"id", 1},
             {"date", day(2001, 1, 1)},
             {"disttot", 4.0},
             {"weight", 150},
             {"mintot", 30},
             {"sectot", 0},
             {"pacetot", "7:30"},
             {"calories", 1}});
    run();
    const auto runs = Logbook(folder.file("Pat_Runner.mdb")).allRunsByDate();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].calories, 472);
}

// Keys and run numbers follow the dates, as if the runs had been added one by
// one in date order after the template's own; runs of one day keep the old
// table's order, and an old id given twice takes its laps to the earlier run.
TEST_F(UpgradeTest, RunsAreKeyedInDateOrderAfterTheTemplatesKeys) {
    old.add(old.log, "runs", {{"id", 3}, {"date", day(2002, 6, 1)}, {"disttot", 3.0}});
    old.add(old.log, "runs", {{"id", 5}, {"date", day(2001, 1, 1)}, {"disttot", 5.0}});
    old.add(old.log, "runs", {{"id", 3}, {"date", day(2001, 1, 1)}, {"disttot", 1.0}});
    old.add(old.log, "runs", {{"id", 9}, {"date", day(1999, 9, 9)}, {"disttot", 9.0}});
    old.add(old.log, "laps", {{"run", 3}, {"Lap", 1}, {"dist", 0.5}});
    old.add(old.log, "laps", {{"run", 9}, {"Lap", 1}, {"dist", 0.9}});
    // The largest run key the template has used: its runs sequence value or its highest Run,
    // whichever is larger, and 0 when there is neither.
    qint64 templateKey = 0;
    {
        Logbook tpl(folder.file("runlog.mdb"));
        Statement st = tpl.db().prepare(
            "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'runs'), 0), "
            "coalesce((SELECT max(Run) FROM runs), 0))");
        ASSERT_TRUE(st.step());
        templateKey = st.integer(0);
    }
    run();
    Logbook lb(folder.file("Pat_Runner.mdb"));
    Statement st = lb.db().prepare("SELECT Run, RunNo, disttot FROM runs ORDER BY Run");
    std::vector<std::tuple<qint64, qint64, double>> rows;
    while (st.step()) rows.emplace_back(st.integer(0), st.integer(1), st.real(2));
    // Date order puts 1999 first. The two runs of 2001-01-01 keep table order: id 5 (5.0) and then
    // id 3 (1.0). The 2002 run comes last. Laps of old id 3 go to templateKey+3, the first run
    // given that id, and none go to templateKey+4.
    const std::vector<std::tuple<qint64, qint64, double>> expected = {{templateKey + 1, 1, 9.0},
                                                                      {templateKey + 2, 2, 5.0},
                                                                      {templateKey + 3, 3, 1.0},
                                                                      {templateKey + 4, 4, 3.0}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(lb.laps(templateKey + 3).size(), 1u);
    EXPECT_EQ(lb.laps(templateKey + 4).size(), 0u);
    EXPECT_EQ(lb.laps(templateKey + 1).size(), 1u);
    // The next run added gets the next key.
    kestrun::Run next;
    next.date = QDate(2003, 1, 1);
    // The key sequence carries on past the upgraded runs.
    EXPECT_EQ(lb.insertRun(next), templateKey + 5);
}

// With no old rows, every count is zero and there are no totals. The lifetime row still exists,
// showing "0" runs. The template's sample courses are removed too.
TEST_F(UpgradeTest, EmptyOldTablesMakeAnEmptyLogbookWithoutTotals) {
    const upgrade::Result result = run();
    EXPECT_EQ(result.counts, (std::array<int, 6>{}));
    EXPECT_FALSE(result.totals.has_value());
    Logbook lb(folder.file("Pat_Runner.mdb"));
    EXPECT_EQ(lb.runCount(), 0);
    EXPECT_EQ(lb.lifetimeRow()->noRuns, "0");
    // The template's own sample items are gone.
    EXPECT_TRUE(lb.catalogItems(CatalogKind::Course).empty());
}

// An old logbook without a laps table throws OldDataError. That holds whether the target name
// matches the existing logbook or is new. Either way, no logbook is replaced or created, no TMP
// scratch file is left, and the runners and defaults files keep their earlier content.
TEST_F(UpgradeTest, AFailurePartWayChangesNothing) {
    // An earlier logbook of the same name, to be replaced.
    addTypicalData();
    run();
    // The defaults point at another runner, so any rewrite of this file would show in the compare.
    DefaultsFile(folder.file("defaults.zpx")).setRow({"sample.mdb", 1});
    const QByteArray logbook = digest(folder.file("Pat_Runner.mdb"));
    const QStringList runnersFile = runnerRows(folder.file("preferences.mdb"));
    const QString defaultsFile = defaultsOf(folder.file("defaults.zpx"));

    // A second runner whose old logbook lacks its laps table.
    VersionTwo broken;
    broken.setUser({{"UserName", "New Runner"}});
    broken.log = MemoryOldDatabase();
    broken.log.addTable("places", {"id", "Name"});
    broken.log.addTable("milestones", {"id", "Name"});
    broken.log.addTable("runs", {"id", "date", "disttot"});
    broken.log.addRow("runs", {1, day(2001, 1, 1), 3.0});
    for (const QString& name : {QString("Pat_Runner"), QString("New_Runner")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(
            upgrade::upgradeRunner({folder.path(), "New Runner", name + ".mdb"}, broken.files()),
            OldDataError);
        EXPECT_EQ(digest(folder.file("Pat_Runner.mdb")), logbook);
        EXPECT_FALSE(QFile::exists(folder.file("New_Runner.mdb")));
        EXPECT_FALSE(QFile::exists(folder.file("TMP" + name + ".mdb")));
        EXPECT_EQ(runnerRows(folder.file("preferences.mdb")), runnersFile);
        EXPECT_EQ(defaultsOf(folder.file("defaults.zpx")), defaultsFile);
    }
}

// The defaults are set to runner 1 so that the upgrade rewrites them before putting the logbook in
// place. A non-empty directory already holding the name Blocked.mdb stops the logbook from being
// put in place. The upgrade must then throw DbError, restore the runners and defaults files, leave
// the directory, and remove the scratch file.
TEST_F(UpgradeTest, ALogbookThatCannotBePutInPlaceRestoresTheDefaults) {
    addTypicalData();
    // Runner 1 still opened: the defaults file is written before the logbook
    // is put in place, and must come back when that fails.
    DefaultsFile(folder.file("defaults.zpx")).setRow({"sample.mdb", 1});
    const QStringList runnersFile = runnerRows(folder.file("preferences.mdb"));
    const QString defaultsFile = defaultsOf(folder.file("defaults.zpx"));
    // mkpath creates Blocked.mdb with a subfolder, so it is a non-empty directory rather than a
    // file.
    ASSERT_TRUE(QDir(folder.path()).mkpath("Blocked.mdb/inside"));
    EXPECT_THROW(run("Blocked"), DbError);
    EXPECT_EQ(runnerRows(folder.file("preferences.mdb")), runnersFile);
    EXPECT_EQ(defaultsOf(folder.file("defaults.zpx")), defaultsFile);
    EXPECT_TRUE(QFileInfo(folder.file("Blocked.mdb")).isDir());
    EXPECT_FALSE(QFile::exists(folder.file("TMPBlocked.mdb")));
}

// The apostrophe is kept in the runner name stored in the runners file; the logbook name is given
// separately as OBrien.mdb.
TEST_F(UpgradeTest, RunnerNamesWithAnApostropheWork) {
    old.setUser({{"UserName", "O'Brien"}});
    upgrade::upgradeRunner({folder.path(), "O'Brien", "OBrien.mdb"}, old.files());
    EXPECT_TRUE(RunnersFile(folder.file("preferences.mdb")).runnerByName("O'Brien").has_value());
}

}  // namespace
