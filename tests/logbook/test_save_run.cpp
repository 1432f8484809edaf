/*
 * Tests of saving and deleting runs, each built on a fresh TotalsBook fixture. newRun or edit
 * makes the RunSave, saveRun or deleteRun writes it, and book() and item() read the stored run and
 * catalog statistics back. The tests cover run numbering, the fixed-width time and pace texts,
 * refusal by canSave, how each catalog item's totals follow a save, which reset an edit that moves
 * a run asks for, writing the runner's last values in the same transaction, and a failed save
 * leaving the logbook file byte for byte as it was.
 */
#include "TotalsFixture.h"

#include "logbook/Runners.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace kestrun;
using kestrun::test::TotalsBook;

namespace {

// Base date for the runs; tests that save several runs use addDays so that each run has its own
// date.
const QDate kMay1(2024, 5, 1);

// Steps once and reads column 0, so it suits single-row aggregates such as count(*), which always
// give one row.
int count(const Database& db, const QString& sql) {
    Statement st = db.prepare(sql);
    st.step();
    return static_cast<int>(st.integer(0));
}

}  // namespace

// The run number comes from the file's highest number plus one: 41 is stored directly, so the new
// run gets 42, whatever runNo the RunSave carried.
TEST(SaveRun, NewRunGetsNextRunNoAndItsLapsItsKey) {
    TotalsBook t;
    kestrun::Run old;
    old.runNo = 41;
    old.date = kMay1;
    t.book().insertRun(old);

    // newRun already supplies one lap, which is why one more lap makes two. Its arguments are
    // date, distance, hours, minutes and seconds, here 3 miles in 24:30.
    RunSave save = t.newRun(kMay1.addDays(1), 3.0, 0, 24, 30);
    // The leading 0 is the lap's run key; saveRun replaces it with the new run's key, as the loop
    // below checks.
    save.laps.push_back(Lap{0, 1, 2.0, 0, 16, 0, QStringLiteral("8:00")});
    save.run.runNo = 7;  // whatever the screen computed, the file decides
    const SaveResult r = saveRun(t.book(), save);

    ASSERT_FALSE(r.refused);
    // A brand-new run has nothing to move, so no reset is asked for.
    EXPECT_EQ(r.resetChoice, 0);
    EXPECT_EQ(r.runNo, 42);
    const auto stored = t.book().run(r.run);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->runNo, 42);
    const auto laps = t.book().laps(r.run);
    ASSERT_EQ(laps.size(), 2u);
    for (const Lap& lap : laps) EXPECT_EQ(lap.run, r.run);
    EXPECT_EQ(laps[1].pace, QStringLiteral("8:00"));
}

// Each case gives the pace text the screen sent. The stored paceTot is that text right-aligned to
// seven characters, not a pace recomputed from the time: 1:05:09 over 5 miles keeps " 7:30".
// totalTime is right-aligned to eight characters.
TEST(SaveRun, StoredTimeAndPaceTexts) {
    struct Case {
        int h, m, s;
        const char* pace;
        const char* totalTime;
        const char* paceTot;
    };
    // The last case passes in a pace that is already seven wide, as a stored run handed back would
    // be, and it must come out unchanged rather than padded again.
    const Case cases[] = {
        {1, 5, 9, " 7:30", " 1:05:09", "   7:30"},
        {0, 35, 9, " 7:02", "   35:09", "   7:02"},
        {0, 5, 9, "10:18", "    5:09", "  10:18"},
        {0, 35, 9, "   7:02", "   35:09", "   7:02"},  // a stored text given back stays
    };
    for (const Case& c : cases) {
        TotalsBook t;
        RunSave save = t.newRun(kMay1, 5, c.h, c.m, c.s);
        save.run.paceTot = QString::fromLatin1(c.pace);
        const auto run = t.book().run(saveRun(t.book(), save).run);
        EXPECT_EQ(run->totalTime, QString::fromLatin1(c.totalTime));
        EXPECT_EQ(run->paceTot, QString::fromLatin1(c.paceTot));
        // Without a milestone the split is stored as zeros.
        EXPECT_TRUE(run->milestone.isNull());
        EXPECT_EQ(run->msHrs + run->msMins + run->msSecs, 0);
        // The zero split still takes the eight-character time form.
        EXPECT_EQ(run->milestoneTime, QStringLiteral("    0:00"));
    }
}

// canSave needs both a course and a pace. A refused save must leave no run, no laps and no change
// to the course's run count.
TEST(SaveRun, CheckRefusesRunWithoutCourseOrPaceAndWritesNothing) {
    TotalsBook t;
    RunSave noCourse = t.newRun(kMay1, 3, 0, 24, 0);
    noCourse.run.course.clear();
    noCourse.run.courseId = 0;
    RunSave noPace = t.newRun(kMay1, 3, 0, 24, 0);
    noPace.run.paceTot.clear();
    // Both RunSaves are checked against canSave alone and then through saveRun, which must report
    // refused instead of throwing.
    for (const RunSave& s : {noCourse, noPace}) {
        EXPECT_FALSE(canSave(s.run));
        EXPECT_TRUE(saveRun(t.book(), s).refused);
    }
    EXPECT_EQ(t.book().runCount(), 0);
    EXPECT_EQ(count(t.book().db(), "SELECT count(*) FROM Laps"), 0);
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 0);
    EXPECT_EQ(
        saveCheckMessage(),
        QStringLiteral("Must pick a Course and enter Performance distance & time before saving"));
}

// The Type item is seeded with 10 runs, 1:50:00 and 40.5 miles. Adding 5 miles in 35:09 gives 11
// runs, 1:50:00 + 0:35:09 = 2:25:09 and 45.5 miles. The cached lifetime row is seeded too, so the
// test can see it being zeroed.
TEST(SaveRun, NewRunAddsToEveryCatalogAndMarksTotalsStale) {
    TotalsBook t;
    CatalogItem type = t.item(CatalogKind::Type, t.typeId);
    type.noRuns = 10;
    type.hrs = QStringLiteral("1");
    type.mins = QStringLiteral("50");
    type.secs = QStringLiteral("0");
    type.distance = QStringLiteral("40.5");
    t.book().updateCatalogItem(type);
    TotalsRow cached;
    cached.noRuns = QStringLiteral("10");
    t.book().writeLifetimeRow(cached);

    // 35:09 over 5 miles is 421.8 seconds a mile, shown as 7:02 wherever a pace is stored below.
    RunSave save = t.newRun(kMay1, 5, 0, 35, 9);
    save.run.milestone = QStringLiteral("Bridge");
    save.run.milestoneId = t.milestoneId;
    save.run.msMins = 12;
    save.run.msSecs = 5;
    saveRun(t.book(), save);

    type = t.item(CatalogKind::Type, t.typeId);
    EXPECT_EQ(type.noRuns, 11);
    // The hour, minute and second parts are stored without zero padding here ("9", not "09"),
    // apart from the padded totalTime text.
    EXPECT_EQ(type.hrs, QStringLiteral("2"));
    EXPECT_EQ(type.mins, QStringLiteral("25"));
    EXPECT_EQ(type.secs, QStringLiteral("9"));
    EXPECT_EQ(type.totalTime, QStringLiteral("    2:25:09"));
    EXPECT_EQ(type.distance, QStringLiteral("45.5"));
    EXPECT_EQ(type.bestPace, QStringLiteral(" 7:02"));
    EXPECT_EQ(type.worstPace, QStringLiteral(" 7:02"));

    const CatalogItem course = t.item(CatalogKind::Course, t.courseId);
    EXPECT_EQ(course.noRuns, 1);
    // The course's best and worst times are stored unpadded, while its last time and last pace
    // keep the padded widths.
    EXPECT_EQ(course.distance, QStringLiteral("5"));
    EXPECT_EQ(course.bestTime, QStringLiteral("35:09"));
    EXPECT_EQ(course.worstTime, QStringLiteral("35:09"));
    EXPECT_EQ(course.lastTime, QStringLiteral("   35:09"));
    EXPECT_EQ(course.lastPace, QStringLiteral(" 7:02"));

    const CatalogItem ms = t.item(CatalogKind::Milestone, t.milestoneId);
    EXPECT_EQ(ms.noRuns, 1);
    // The milestone counts the split (12:05), not the whole run's time.
    EXPECT_EQ(ms.bestTime, QStringLiteral("12:05"));
    EXPECT_EQ(ms.lastTime, QStringLiteral("   12:05"));

    const CatalogItem shoe = t.item(CatalogKind::Shoe, t.shoeId);
    EXPECT_EQ(shoe.noRuns, 1);
    EXPECT_EQ(shoe.totalTime, QStringLiteral("   35:09"));

    // The lifetime row is zeroed rather than brought up to date, which marks it stale until the
    // totals are reset.
    EXPECT_EQ(t.book().lifetimeRow()->noRuns, QStringLiteral("0"));
}

// Runs of 30:00, 28:00 and 1:02:03 on one course: best is the shortest, worst the longest, and
// last the most recently saved, padded to eight characters.
TEST(SaveRun, CourseBestAndWorstFollowEachRun) {
    TotalsBook t;
    saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0));
    saveRun(t.book(), t.newRun(kMay1.addDays(1), 3, 0, 28, 0));
    saveRun(t.book(), t.newRun(kMay1.addDays(2), 3, 1, 2, 3));
    const CatalogItem course = t.item(CatalogKind::Course, t.courseId);
    EXPECT_EQ(course.noRuns, 3);
    EXPECT_EQ(course.bestTime, QStringLiteral("28:00"));
    EXPECT_EQ(course.worstTime, QStringLiteral("1:02:03"));
    EXPECT_EQ(course.lastTime, QStringLiteral(" 1:02:03"));
    // hrs and secs hold the parts of 1:02:03. Here the seconds keep two digits ("03").
    EXPECT_EQ(course.hrs, QStringLiteral("1"));
    EXPECT_EQ(course.secs, QStringLiteral("03"));
}

// Saving an edited run with unchanged catalog items keeps its key and run number and adds no run
// count. Its laps are replaced by the new list, and the course's distance and last time and pace
// take the edited values.
TEST(SaveRun, ResavingUnchangedAddsNoRunsButReplacesLapsAndCourseLastValues) {
    TotalsBook t;
    const qint64 id = saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0)).run;
    RunSave again = t.edit(id);
    again.run.disttot = 3.1;
    again.run.mintot = 29;
    again.run.paceTot = QStringLiteral(" 9:21");
    again.laps = {Lap{0, 0, 1.5, 0, 14, 0, QStringLiteral("9:20")},
                  Lap{0, 1, 1.6, 0, 15, 0, QStringLiteral("9:22")}};
    const SaveResult r = saveRun(t.book(), again);

    EXPECT_EQ(r.resetChoice, 0);
    EXPECT_EQ(r.run, id);
    EXPECT_EQ(t.book().runCount(), 1);
    EXPECT_EQ(t.book().run(id)->runNo, 1);
    EXPECT_EQ(t.book().laps(id).size(), 2u);
    const CatalogItem course = t.item(CatalogKind::Course, t.courseId);
    EXPECT_EQ(course.noRuns, 1);
    EXPECT_EQ(course.distance, QStringLiteral("3.1"));
    EXPECT_EQ(course.lastTime, QStringLiteral("   29:00"));
    EXPECT_EQ(course.lastPace, QStringLiteral(" 9:21"));
    // The Type item is not touched by the resave: its time and its distance text ("3.") are still
    // those of the first save.
    const CatalogItem type = t.item(CatalogKind::Type, t.typeId);
    EXPECT_EQ(type.noRuns, 1);
    EXPECT_EQ(type.totalTime, QStringLiteral("   30:00"));
    EXPECT_EQ(type.distance, QStringLiteral("3."));
}

// Each case moves an existing run to other items and expects a reset choice: 0 for no move, 2 for
// course, 3 for milestone, 4 for type, 5 for type and shoes. When course and type both move, the
// answer is 4, so type is chosen over course.
TEST(SaveRun, MovingAnExistingRunAsksForTheRightReset) {
    struct Case {
        const char* what;
        bool course, milestone, type, shoe;
        int choice;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, 0},
        {"course", true, false, false, false, 2},
        {"milestone", false, true, false, false, 3},
        {"type", false, false, true, false, 4},
        {"type and shoes", false, false, true, true, 5},
        {"course and type", true, false, true, false, 4},
    };
    for (const Case& c : cases) {
        TotalsBook t;
        RunSave first = t.newRun(kMay1, 3, 0, 30, 0);
        first.run.milestone = QStringLiteral("Bridge");
        first.run.milestoneId = t.milestoneId;
        // The first save gives the run the Bridge milestone, so that the milestone case has
        // something to move away from.
        const qint64 id = saveRun(t.book(), first).run;
        RunSave s = t.edit(id);
        // A second milestone is added in every case, even when it is not used, so that each case
        // starts from the same catalog.
        const qint64 newMs = t.add(CatalogKind::Milestone, QStringLiteral("Gate"));
        if (c.course) {
            s.run.course = QStringLiteral("Hill Road");
            s.run.courseId = t.otherCourseId;
        }
        if (c.milestone) {
            s.run.milestone = QStringLiteral("Gate");
            s.run.milestoneId = newMs;
        }
        if (c.type) {
            s.run.type = QStringLiteral("Tempo");
            s.run.typeId = t.otherTypeId;
        }
        if (c.shoe) {
            s.run.shoe = QStringLiteral("Racers");
            s.run.shoeId = t.otherShoeId;
        }
        EXPECT_EQ(saveRun(t.book(), s).resetChoice, c.choice) << c.what;
        // The new items count the run; nothing is taken off the old ones.
        EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 1) << c.what;
        if (c.course) {
            EXPECT_EQ(t.item(CatalogKind::Course, t.otherCourseId).noRuns, 1);
        }
        if (c.type) {
            EXPECT_EQ(t.item(CatalogKind::Type, t.otherTypeId).noRuns, 1);
        }
        // Old items keep their count: saving a moved run only adds to the new items and leaves
        // subtracting to the reset.
        EXPECT_EQ(t.item(CatalogKind::Type, t.typeId).noRuns, 1) << c.what;
    }
}

// The runners file gets a runner with an apostrophe in the name, weight 150 and pulse 60. The
// save's last values are weight, pulse, time of day and temperature, in that order, as the
// assertions below read them.
TEST(SaveRun, WritesTheRunnersLastValuesInTheSameTransaction) {
    TotalsBook t;
    const QString runnersPath = t.dir() + QStringLiteral("/preferences.mdb");
    qint64 runnerId = 0;
    {
        RunnersFile runners = RunnersFile::create(runnersPath);
        Runner r;
        r.runner = QStringLiteral("O'Brien");
        r.currentWeight = QStringLiteral("150");
        r.avePulse = QStringLiteral("60");
        runnerId = runners.insertRunner(r);
    }
    RunSave save = t.newRun(kMay1, 3, 0, 30, 0);
    save.runnersFile = runnersPath;
    save.runnerId = runnerId;
    save.last = {QStringLiteral("148"), QString(), QStringLiteral("07:15:00"),
                 QStringLiteral("55")};
    saveRun(t.book(), save);
    // A fresh RunnersFile is opened so that the values are read from the file, not from a
    // connection the save used.
    const Runner after = *RunnersFile(runnersPath).runner(runnerId);
    EXPECT_EQ(after.currentWeight, QStringLiteral("148"));
    EXPECT_EQ(after.avePulse, QStringLiteral("60"));  // empty pulse keeps it
    EXPECT_EQ(after.lastTime, QStringLiteral("07:15:00"));
    EXPECT_EQ(after.lastTemp, QStringLiteral("55"));

    // A runners file that cannot be written stops the whole save.
    {
        // A second connection takes SQLite's exclusive lock on the runners file, so the save
        // cannot write it. The logbook's part of the save must then be rolled back as well.
        Database lock(runnersPath);
        lock.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        save.last.weight = QStringLiteral("140");
        EXPECT_THROW(saveRun(t.book(), save), DbError);
        // The lock is released before the checks below reopen the runners file.
        lock.exec(QStringLiteral("ROLLBACK"));
    }
    // Still one run and one course count: the locked attempt added nothing to the logbook.
    EXPECT_EQ(t.book().runCount(), 1);
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 1);
    EXPECT_EQ(RunnersFile(runnersPath).runner(runnerId)->currentWeight, QStringLiteral("148"));
}

// The copy is made before the first save, so it holds none of the saved values. The second save
// must write into the file now at the path, not the one removed.
TEST(SaveRun, ARunnersFileReplacedBetweenSavesGetsTheNextSavesValues) {
    // The runners file stays attached between saves; one put in its place
    // (a restored copy) is the one the next save writes.
    TotalsBook t;
    const QString runnersPath = t.dir() + QStringLiteral("/preferences.mdb");
    const QString copyPath = t.dir() + QStringLiteral("/copy.mdb");
    qint64 runnerId = 0;
    {
        RunnersFile runners = RunnersFile::create(runnersPath);
        Runner r;
        r.runner = QStringLiteral("Ann");
        runnerId = runners.insertRunner(r);
    }
    ASSERT_TRUE(QFile::copy(runnersPath, copyPath));
    RunSave save = t.newRun(kMay1, 3, 0, 30, 0);
    save.runnersFile = runnersPath;
    save.runnerId = runnerId;
    save.last = {QStringLiteral("150"), QString(), QStringLiteral("07:15:00"),
                 QStringLiteral("55")};
    saveRun(t.book(), save);
    EXPECT_EQ(RunnersFile(runnersPath).runner(runnerId)->lastTemp, QStringLiteral("55"));

    ASSERT_TRUE(QFile::remove(runnersPath));
    ASSERT_TRUE(QFile::rename(copyPath, runnersPath));
    save.last.temp = QStringLiteral("61");
    saveRun(t.book(), save);
    EXPECT_EQ(RunnersFile(runnersPath).runner(runnerId)->lastTemp, QStringLiteral("61"));
    // Both saves added a run, so replacing the runners file did not stop the logbook side.
    EXPECT_EQ(t.book().runCount(), 2);
}

// The logbook is saved once and its bytes are captured. Then saves, an edit that moves a course,
// and a delete are tried while the file is locked and while it is open read-only. Every attempt
// must throw DbError and the bytes must not change.
TEST(SaveRun, FailedSaveChangesNothing) {
    TotalsBook t;
    const qint64 id = saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0)).run;
    QFile f(t.path());
    // The fixture's connection is closed first so that everything it wrote is in the file before
    // it is read.
    const QByteArray before = [&] {
        t.close();
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        f.close();
        return b;
    }();

    // Locked by another program.
    {
        t.reopen();
        // The edit is read before the other connection takes its lock.
        RunSave edit = t.edit(id);
        Database other(t.path());
        // The exclusive lock is held by another connection until the ROLLBACK below, so every
        // write the fixture tries fails.
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        EXPECT_THROW(saveRun(t.book(), t.newRun(kMay1, 4, 0, 40, 0)), DbError);
        edit.run.course = QStringLiteral("Hill Road");
        edit.run.courseId = t.otherCourseId;
        EXPECT_THROW(saveRun(t.book(), edit), DbError);
        EXPECT_THROW(deleteRun(t.book(), id), DbError);
        other.exec(QStringLiteral("ROLLBACK"));
        // Closed again so that the byte comparison at the end reads the file with no connection
        // open.
        t.close();
    }
    // A file that can only be read (the tests may run as root, who may
    // write any file, so the file is opened read-only instead).
    {
        Logbook ro(t.path(), Database::Mode::ReadOnly);
        EXPECT_THROW(saveRun(ro, t.newRun(kMay1, 4, 0, 40, 0)), DbError);
        EXPECT_THROW(deleteRun(ro, id), DbError);
    }
    f.open(QIODevice::ReadOnly);
    // Equal bytes show that none of the five failed calls left any trace in the file.
    EXPECT_EQ(f.readAll(), before);
}

// Deleting removes one run and its laps and leaves the other run whole. A key of 0 stands for a
// run never saved and is ignored. The course count stays 2 because deleting does not change
// statistics.
TEST(DeleteRun, RemovesTheRunAndItsLapsOnly) {
    TotalsBook t;
    const qint64 a = saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0)).run;
    const qint64 b = saveRun(t.book(), t.newRun(kMay1.addDays(1), 4, 0, 40, 0)).run;
    deleteRun(t.book(), a);
    deleteRun(t.book(), 0);  // an unsaved run: nothing to do
    EXPECT_FALSE(t.book().run(a));
    EXPECT_TRUE(t.book().laps(a).empty());
    EXPECT_TRUE(t.book().run(b));
    EXPECT_EQ(t.book().laps(b).size(), 1u);
    // Statistics wait for Reset Totals.
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 2);
}

// The type and shoe editors make items whose best and worst paces are empty.
TEST(SaveRun, ItemsMadeWithEmptyPacesGetBestAndWorst) {
    // Blank best and worst paces must not win a comparison. After 30:39 over 3 miles (10:13) and
    // 24:00 over 3 miles (8:00), best is 8:00 and worst 10:13.
    TotalsBook t;
    for (const auto& [kind, id] :
         {std::pair{CatalogKind::Type, t.typeId}, std::pair{CatalogKind::Shoe, t.shoeId}}) {
        CatalogItem item = t.item(kind, id);
        item.bestPace = QString();
        item.worstPace = QString();
        t.book().updateCatalogItem(item);
    }
    saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 39));            // 10:13
    saveRun(t.book(), t.newRun(kMay1.addDays(1), 3, 0, 24, 0));  //  8:00
    for (const auto& [kind, id] :
         {std::pair{CatalogKind::Type, t.typeId}, std::pair{CatalogKind::Shoe, t.shoeId}}) {
        const CatalogItem item = t.item(kind, id);
        EXPECT_EQ(item.bestPace, QStringLiteral(" 8:00")) << item.name.toStdString();
        EXPECT_EQ(item.worstPace, QStringLiteral("10:13")) << item.name.toStdString();
    }
}

// The milestone starts at 3.1 with hrs "0". A save whose milestone distance box holds "3.2"
// replaces the distance. The 24:10 split stores hrs "0" and secs "10".
TEST(SaveRun, MilestoneKeepsTypedDistanceAndWholeHours) {
    TotalsBook t;
    CatalogItem bridge = t.item(CatalogKind::Milestone, t.milestoneId);
    bridge.distance = QStringLiteral("3.1");
    bridge.hrs = QStringLiteral("0");
    t.book().updateCatalogItem(bridge);

    RunSave save = t.newRun(kMay1, 5, 0, 40, 0);
    save.run.milestone = QStringLiteral("Bridge");
    save.run.milestoneId = t.milestoneId;
    save.run.msMins = 24;
    save.run.msSecs = 10;
    save.milestoneDistance = QStringLiteral("3.2");
    const qint64 id = saveRun(t.book(), save).run;
    bridge = t.item(CatalogKind::Milestone, t.milestoneId);
    EXPECT_EQ(bridge.distance, QStringLiteral("3.2"));
    EXPECT_EQ(bridge.hrs, QStringLiteral("0"));
    EXPECT_EQ(bridge.secs, QStringLiteral("10"));

    // Saved again with the distance box left empty: the distance stays.
    RunSave again = t.edit(id);
    saveRun(t.book(), again);
    bridge = t.item(CatalogKind::Milestone, t.milestoneId);
    EXPECT_EQ(bridge.distance, QStringLiteral("3.2"));
    EXPECT_EQ(bridge.hrs, QStringLiteral("0"));
    // The stored split keeps its eight-character form across the resave.
    EXPECT_EQ(t.book().run(id)->milestoneTime, QStringLiteral("   24:10"));
}

// " " in the milestone picker says "no milestone" and keeps a zero split;
// an empty picker stores no split at all.
TEST(SaveRun, SplitWithoutMilestoneFollowsThePickerText) {
    // milestoneTime is compared both by value and by isNull, since a null QString and an empty one
    // compare equal in Qt.
    struct Case {
        const char* picker;
        QString milestoneTime;
    };
    const Case cases[] = {{" ", QStringLiteral("    0:00")}, {"", QString()}};
    for (const Case& c : cases) {
        TotalsBook t;
        RunSave save = t.newRun(kMay1, 3, 0, 30, 0);
        save.run.milestone = QString::fromLatin1(c.picker);
        save.run.msMins = 12;
        const auto run = t.book().run(saveRun(t.book(), save).run);
        // In both cases the typed 12 minutes are dropped and no milestone is stored.
        EXPECT_TRUE(run->milestone.isNull()) << c.picker;
        EXPECT_EQ(run->msMins, 0) << c.picker;
        EXPECT_EQ(run->milestoneTime, c.milestoneTime) << '"' << c.picker << '"';
        // The isNull check is the one that tells the two cases apart.
        EXPECT_EQ(run->milestoneTime.isNull(), c.milestoneTime.isNull()) << c.picker;
    }
}
