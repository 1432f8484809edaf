/*
 * Exercises the rebuilding of logbook totals on a `TotalsBook` fixture: runs are saved, inserted
 * directly or deleted, catalog statistics are disturbed, then `rebuildTotals` (on an open book) or
 * `resetTotals` (on a closed file) is run and the results are checked. The checks cover
 * renumbering runs by date, rewriting stored time texts into padded shapes, each catalog's
 * statistics, and leaving unchosen catalogs untouched. They also check that a failure partway
 * through, whether from a locked database or a throwing progress callback, leaves the book as it
 * was.
 */
#include "TotalsFixture.h"

#include "logbook/ResetTotals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace kestrun;
using kestrun::test::TotalsBook;

namespace {

// The fixed base date; tests add days to it so run order by date differs from order of entry.
const QDate kMay1(2024, 5, 1);

}  // namespace

// The three runs are entered as 3, 1 and 2 May, so renumbering by date must give 3, 1, 2 rather
// than follow insertion order.
TEST(ResetTotals, RenumbersRunsByDateAndRewritesTheirTexts) {
    TotalsBook t;
    // Entered 3, 1 and 2 May, in that order, with texts in older shapes.
    const QDate dates[] = {kMay1.addDays(2), kMay1, kMay1.addDays(1)};
    std::vector<qint64> ids;
    for (const QDate& d : dates) {
        kestrun::Run r;
        // Starting numbers 90, 91, 92 make any renumbering visible, since none of them can survive
        // a rebuild that counts from 1.
        r.runNo = 90 + static_cast<int>(ids.size());
        r.date = d;
        r.hrstot = 1;
        r.mintot = 5;
        r.sectot = 9;
        r.totalTime = QStringLiteral("1:05:09");
        r.paceTot = QStringLiteral("13:1");
        r.milestone = QStringLiteral("Bridge");
        r.msMins = 4;
        r.msSecs = 7;
        ids.push_back(t.book().insertRun(r));
    }
    std::vector<int> seen;
    // The rebuild returns the number of runs. The callback is given (done, total) and is called
    // with 1, 2 and 3 against a total of 3. Runs are renumbered even with only the Courses catalog
    // chosen.
    EXPECT_EQ(rebuildTotals(t.book(), ResetChoice::Courses,
                            [&seen](int k, int total) {
                                EXPECT_EQ(total, 3);
                                seen.push_back(k);
                            }),
              3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.book().run(ids[0])->runNo, 3);
    EXPECT_EQ(t.book().run(ids[1])->runNo, 1);
    EXPECT_EQ(t.book().run(ids[2])->runNo, 2);
    const kestrun::Run r = *t.book().run(ids[0]);
    // Texts come back padded: the total time to 8 characters, the pace "13:1" to "  13:01" (7),
    // and the milestone time, built from msMins 4 and msSecs 7, to 8.
    EXPECT_EQ(r.totalTime, QStringLiteral(" 1:05:09"));
    EXPECT_EQ(r.paceTot, QStringLiteral("  13:01"));
    EXPECT_EQ(r.milestoneTime, QStringLiteral("    4:07"));
}

TEST(ResetTotals, RebuildsEachCatalogWithItsOwnRules) {
    TotalsBook t;
    // Course: 30:00 then 28:00 by date, entered the other way round.
    saveRun(t.book(), t.newRun(kMay1.addDays(1), 3.5, 0, 28, 0));
    saveRun(t.book(), t.newRun(kMay1, 3.5, 0, 30, 0));
    // Types: 40:00 and 35:09 on "Tempo"; shoes: 20:00 and 15:00 on "Racers",
    // also of type "Tempo" in a second logbook below.
    for (auto [m, s] : {std::pair{40, 0}, std::pair{35, 9}}) {
        RunSave save = t.newRun(kMay1.addDays(5), 5, 0, m, s);
        save.run.course = QStringLiteral("Hill Road");
        save.run.courseId = t.otherCourseId;
        save.run.type = QStringLiteral("Tempo");
        save.run.typeId = t.otherTypeId;
        save.run.shoe = QStringLiteral("Racers");
        save.run.shoeId = t.otherShoeId;
        save.run.milestone = QStringLiteral("Bridge");
        save.run.milestoneId = t.milestoneId;
        // The milestone split is half the total in whole minutes: 40/2 = 20 and 35/2 = 17, giving
        // best 17:00 and worst 20:00 below.
        save.run.msMins = m / 2;
        saveRun(t.book(), save);
    }
    // Disturb every statistic, as deleting and moving runs does.
    for (CatalogKind kind :
         {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
        for (CatalogItem item : t.book().catalogItems(kind)) {
            item.noRuns = 99;
            item.distance = QStringLiteral("999");
            t.book().updateCatalogItem(item);
        }
    }
    rebuildTotals(t.book(), ResetChoice::All);

    const CatalogItem park = t.item(CatalogKind::Course, t.courseId);
    EXPECT_EQ(park.noRuns, 2);
    EXPECT_EQ(park.bestTime, QStringLiteral("   28:00"));
    EXPECT_EQ(park.worstTime, QStringLiteral("   30:00"));
    EXPECT_EQ(park.lastTime, QStringLiteral("   28:00"));
    // 28:00 over 3.5 miles is 8 minutes a mile.
    EXPECT_EQ(park.lastPace, QStringLiteral("   8:00"));
    EXPECT_EQ(park.distance, QStringLiteral("999"));  // the course keeps its distance

    const CatalogItem tempo = t.item(CatalogKind::Type, t.otherTypeId);
    EXPECT_EQ(tempo.noRuns, 2);
    // 40:00 + 35:09 = 75:09, kept as hours "1", minutes "15" and seconds "9". Best pace is 35:09
    // over 5 miles = 7:01.8, shown as 7:02.
    EXPECT_EQ(tempo.hrs, QStringLiteral("1"));
    EXPECT_EQ(tempo.mins, QStringLiteral("15"));
    EXPECT_EQ(tempo.secs, QStringLiteral("9"));
    EXPECT_EQ(tempo.totalTime, QStringLiteral("    1:15:09"));
    EXPECT_EQ(tempo.distance, QStringLiteral("10."));
    EXPECT_EQ(tempo.bestPace, QStringLiteral("   7:02"));
    EXPECT_EQ(tempo.worstPace, QStringLiteral("   8:00"));

    const CatalogItem easy = t.item(CatalogKind::Type, t.typeId);
    EXPECT_EQ(easy.noRuns, 2);
    // The two Park Loop runs, 28:00 + 30:00 = 58:00. Type totals are padded to 11 characters and
    // shoe totals to 8.
    EXPECT_EQ(easy.totalTime, QStringLiteral("      58:00"));  // 11 characters

    const CatalogItem blue = t.item(CatalogKind::Shoe, t.shoeId);
    EXPECT_EQ(blue.totalTime, QStringLiteral("   58:00"));  // 8 characters

    const CatalogItem bridge = t.item(CatalogKind::Milestone, t.milestoneId);
    EXPECT_EQ(bridge.noRuns, 2);
    EXPECT_EQ(bridge.bestTime, QStringLiteral("17:00"));
    EXPECT_EQ(bridge.worstTime, QStringLiteral("20:00"));
    EXPECT_EQ(bridge.lastTime, QStringLiteral("   17:00"));

    EXPECT_EQ(t.book().lifetimeRow()->noRuns, QStringLiteral("0"));
}

TEST(ResetTotals, ShoeAndTypeTimesOfTwentyAndFifteenMinutes) {
    TotalsBook t;
    // 20:00 + 15:00 = 35:00, the same total padded to the shoe width (8) and the type width (11).
    saveRun(t.book(), t.newRun(kMay1, 2, 0, 20, 0));
    saveRun(t.book(), t.newRun(kMay1.addDays(1), 2, 0, 15, 0));
    rebuildTotals(t.book(), ResetChoice::All);
    EXPECT_EQ(t.item(CatalogKind::Shoe, t.shoeId).totalTime, QStringLiteral("   35:00"));
    EXPECT_EQ(t.item(CatalogKind::Type, t.typeId).totalTime, QStringLiteral("      35:00"));
}

TEST(ResetTotals, OneCatalogLeavesTheOthersAlone) {
    TotalsBook t;
    const qint64 a = saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0)).run;
    saveRun(t.book(), t.newRun(kMay1.addDays(1), 3, 0, 27, 0));
    deleteRun(t.book(), a);
    const CatalogItem typeBefore = t.item(CatalogKind::Type, t.typeId);
    // Deleting the run left the type count at 2, so any later change to it could only come from
    // the rebuild.
    ASSERT_EQ(typeBefore.noRuns, 2);
    rebuildTotals(t.book(), ResetChoice::Courses);
    // The course is recounted without the deleted run, while type and shoe keep their stale counts
    // because only Courses was chosen.
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 1);
    const CatalogItem typeAfter = t.item(CatalogKind::Type, t.typeId);
    EXPECT_EQ(typeAfter.noRuns, 2);
    EXPECT_EQ(typeAfter.totalTime, typeBefore.totalTime);
    EXPECT_EQ(t.item(CatalogKind::Shoe, t.shoeId).noRuns, 2);
}

TEST(ResetTotals, DeletingAShoesOnlyRunLeavesItBlank) {
    TotalsBook t;
    RunSave save = t.newRun(kMay1, 3, 0, 30, 0);
    save.run.shoe = QStringLiteral("Racers");
    save.run.shoeId = t.otherShoeId;
    const qint64 id = saveRun(t.book(), save).run;
    deleteRun(t.book(), id);
    // List kind 5 maps to the Shoes choice, as ChoiceFollowsListKind checks.
    rebuildTotals(t.book(), resetChoiceOf(5));
    const CatalogItem racers = t.item(CatalogKind::Shoe, t.otherShoeId);
    // A shoe with no runs left gets blank paces, distance "0" and a total time of a single space.
    EXPECT_EQ(racers.noRuns, 0);
    EXPECT_EQ(racers.bestPace, values::kBlankTime);
    EXPECT_EQ(racers.worstPace, values::kBlankTime);
    EXPECT_EQ(racers.distance, QStringLiteral("0"));
    EXPECT_EQ(racers.totalTime, QStringLiteral(" "));
}

TEST(ResetTotals, RunsWithoutOrWithUnknownItemsCountNowhere) {
    TotalsBook t;
    kestrun::Run r;
    r.date = kMay1;
    // A course id of 0 and a type id with no catalog item: neither catalog counts the run, yet the
    // run is still numbered 1.
    r.courseId = 0;
    r.typeId = 12345;  // an item since deleted
    r.paceTot = QStringLiteral("   8:00");
    t.book().insertRun(r);
    rebuildTotals(t.book(), ResetChoice::All);
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 0);
    EXPECT_EQ(t.item(CatalogKind::Type, t.typeId).noRuns, 0);
    EXPECT_EQ(t.book().run(t.book().lastAddedRun()->run)->runNo, 1);
}

TEST(ResetTotals, ChoiceFollowsListKind) {
    // List kinds 1, 2 and 5 map to their own choices, while 6 and 0 fall back to All.
    EXPECT_EQ(resetChoiceOf(1), ResetChoice::All);
    EXPECT_EQ(resetChoiceOf(2), ResetChoice::Courses);
    EXPECT_EQ(resetChoiceOf(5), ResetChoice::Shoes);
    EXPECT_EQ(resetChoiceOf(6), ResetChoice::All);  // the events list
    EXPECT_EQ(resetChoiceOf(0), ResetChoice::All);
}

TEST(ResetTotals, CompactsWhenItCanAndRebuildsEitherWay) {
    TotalsBook t;
    saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0));
    t.close();
    // Run on the closed file by path. Compaction may fail without failing the rebuild: `compacted`
    // is true exactly when `compactProblem` is empty.
    const ResetResult r = resetTotals(t.path(), ResetChoice::All);
    EXPECT_EQ(r.runs, 1);
    EXPECT_EQ(r.compacted, r.compactProblem.isEmpty());
    t.reopen();
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 1);
    Statement check = t.book().db().prepare(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), QStringLiteral("ok"));
    // Nothing is left beside the logbook.
    EXPECT_EQ(QDir(t.dir()).entryList(QDir::Files), QStringList{QStringLiteral("log.mdb")});
}

TEST(ResetTotals, AFailedRebuildChangesNothing) {
    TotalsBook t;
    saveRun(t.book(), t.newRun(kMay1, 3, 0, 30, 0));
    rebuildTotals(t.book(), ResetChoice::All);
    deleteRun(t.book(), t.book().lastAddedRun()->run);
    Database other(t.path());
    // A second connection holding an exclusive transaction makes the rebuild throw `DbError`.
    // Afterwards the course count is still 1 from before the deletion, so no part of the rebuild
    // was kept.
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_THROW(rebuildTotals(t.book(), ResetChoice::All), DbError);
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(t.item(CatalogKind::Course, t.courseId).noRuns, 1);
}

// Runs moving all at once have their number index made afresh; it must come
// back the same, and a failure part-way through must bring back the old one.
TEST(ResetTotals, RenumberingAllRunsKeepsTheNumberIndexOrRollsBackWhole) {
    TotalsBook t;
    std::vector<qint64> ids;
    // Days 2, 0 and 1 with starting numbers 90 to 92, so a full rebuild gives 3, 1, 2.
    for (const int day : {2, 0, 1}) {
        RunSave save = t.newRun(kMay1.addDays(day), 3, 0, 30, 0);
        save.run.runNo = 90 + static_cast<int>(ids.size());
        ids.push_back(t.book().insertRun(save.run));
    }
    const Database& db = t.book().db();
    // Reads the stored definition of the `runs_RunNo` index, returning an empty string when it no
    // longer exists.
    const auto indexSql = [&db] {
        Statement st = db.prepare(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"));
        st.bind(1, QStringLiteral("runs_RunNo"));
        return st.step() ? st.text(0) : QString();
    };
    const QString before = indexSql();
    ASSERT_FALSE(before.isEmpty());

    // Stopped after the index is gone and a run has its new number.
    const auto stop = [](int done, int) {
        // Throwing at the second callback stops the rebuild after the index is dropped and a run
        // has been given its new number.
        if (done == 2) throw std::runtime_error("stopped");
    };
    EXPECT_THROW(rebuildTotals(t.book(), ResetChoice::All, stop), std::runtime_error);
    // The exception rolled back everything: the index definition is the same and the numbers are
    // back at 90, 91, 92.
    EXPECT_EQ(indexSql(), before);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.book().run(ids[i])->runNo, 90 + i);

    EXPECT_EQ(rebuildTotals(t.book(), ResetChoice::All), 3);
    // A completed rebuild also recreates the index exactly as it was before.
    EXPECT_EQ(indexSql(), before);
    EXPECT_EQ(t.book().run(ids[0])->runNo, 3);
    EXPECT_EQ(t.book().run(ids[1])->runNo, 1);
    EXPECT_EQ(t.book().run(ids[2])->runNo, 2);
    Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), QStringLiteral("ok"));
}
