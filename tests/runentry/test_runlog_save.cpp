// Saving, deleting and moving from the run entry screen.
#include "RunEntryFixture.h"

#include "logbook/SaveRun.h"

using namespace kestrun;
using namespace kestrun::test;

using Saving = RunEntryTest;

namespace {

qint64 storedRun(Logbook& log, int runNo, const QString& course, qint64 courseId, double dist) {
    kestrun::Run r;
    r.runNo = runNo;
    // The day of June is taken from runNo, so runNo must be a valid June day (1 to 30). For
    // example, run 4 is dated 4 June 2024, the date the record message in the new-run test names.
    r.date = QDate(2024, 6, runNo);
    r.course = course;
    r.courseId = courseId;
    r.disttot = dist;
    // Every stored run is 30 minutes long whatever its distance. With a distance of 1, that makes
    // a 30:00 mile for a new run to beat.
    r.mintot = 30;
    r.paceTot = QStringLiteral("  10:00");
    // The laps are keyed by the id that insertRun returns, so the run must be inserted before
    // replaceLaps is called.
    const qint64 id = log.insertRun(r);
    Lap lap;
    lap.dist = dist;
    lap.min = 30;
    lap.pace = QStringLiteral("10:00");
    // A single lap covers the whole distance and time of the run.
    log.replaceLaps(id, {lap});
    return id;
}

}  // namespace

// The check refuses a save that has no course and no lap time. Exactly one message must appear,
// and the comment and temperature must survive the refusal untouched.
TEST_F(Saving, AFailedCheckKeepsTheScreenOpenWithEverythingTyped) {
    open();
    w<QPlainTextEdit>(QStringLiteral("txtComments"))->setPlainText(QStringLiteral("hill reps"));
    typeAndLeave(box(QStringLiteral("txtTemp")), QStringLiteral("55"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().text,
              QStringLiteral("Must pick a Course and enter Performance distance & time before "
                             "saving"));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(text("txtComments"), QStringLiteral("hill reps"));
    EXPECT_EQ(text("txtTemp"), QStringLiteral("55"));
    // A run count of zero proves that the failed check wrote no row at all.
    EXPECT_EQ(log->runCount(), 0);
    // An empty vector means no show of the main window was requested. A successful save records a
    // single true instead.
    EXPECT_TRUE(desktop.mainWindow.empty()) << "the main window stays hidden";
}

TEST_F(Saving, ANewRunIsSavedWithItsLapsAndTheScreenCloses) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("1"), true);
    // Stored run 4 is the earlier 1-mile best at 30:00, and the new run is compared against it.
    storedRun(*log, 4, QStringLiteral("Park Loop"), park, 1);
    open();
    // Only the second lap gets a typed distance. Lap 0's mile comes from the course's distance of
    // "1", which is why the total below is 2.
    typeAndLeave(row("Min", 0), QStringLiteral("7"));
    typeAndLeave(row("Sec", 0), QStringLiteral("29"));
    typeLap(1, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("31"));
    // The record message is worked out from lap 0: 30:00 − 7:29 = 22:31 faster.
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // The first lap is the fastest mile yet.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().text,
              QStringLiteral("New record: 1 mile in 7:29, 22:31 faster than 4 June 2024"));
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{true});
    ASSERT_EQ(desktop.changes.size(), 1u);
    EXPECT_TRUE(desktop.changes[0].runs);
    // After the save, the request goes back to an empty RunId, so the screen no longer points at
    // any run.
    EXPECT_EQ(screen->request().CurrentRunId, RunId());
    ASSERT_EQ(log->runCount(), 2);
    const auto run = log->lastAddedRun();
    ASSERT_TRUE(run);
    // The number follows the highest stored run number (4 + 1). It does not follow the count of
    // runs, which would give 2.
    EXPECT_EQ(run->runNo, 5);
    EXPECT_EQ(run->courseId, park);
    EXPECT_EQ(run->disttot, 2);
    // The totals are the lap sums, 7:29 + 7:31 = 15:00, with the pace 15:00 / 2 = 7:30. Both are
    // stored with their leading spaces.
    EXPECT_EQ(run->totalTime, QStringLiteral("   15:00"));
    EXPECT_EQ(run->paceTot, QStringLiteral("   7:30"));
    const std::vector<Lap> laps = log->laps(run->run);
    ASSERT_EQ(laps.size(), 2u);
    // Laps are numbered from 0, so the second lap entered carries number 1.
    EXPECT_EQ(laps[1].lap, 1);
    EXPECT_EQ(laps[1].sec, 31);
    EXPECT_EQ(laps[1].pace, QStringLiteral("7:31"));
    // The runner's last values are kept for the next run.
    EXPECT_EQ(RunnersFile(runnersPath).runner(runner.id)->currentWeight, QStringLiteral("150"));
}

TEST_F(Saving, NextOnTheLastRunSavesAndCloses) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3"));
    const qint64 first = storedRun(*log, 1, QStringLiteral("Park Loop"), park, 3);
    const qint64 second = storedRun(*log, 2, QStringLiteral("Park Loop"), park, 4);
    open(second);
    // Delete is enabled because a stored run is open (compare the new-run case at the end of the
    // delete test).
    EXPECT_TRUE(w(QStringLiteral("cmdDelete"))->isEnabled());
    // Previous: the changed comment is saved, the first run is shown.
    w<QPlainTextEdit>(QStringLiteral("txtComments"))->setPlainText(QStringLiteral("tired"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdPrev")), Qt::LeftButton);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->request().CurrentRunId, RunId(first));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("3"));
    // The box is empty because "tired" was saved to the second run and not carried onto the first.
    EXPECT_TRUE(text("txtComments").isEmpty());
    // Reading the comment back from the log proves that Prev saved the run before moving away.
    EXPECT_EQ(log->run(second)->comments, QStringLiteral("tired"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(screen->request().CurrentRunId, RunId(second));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("4"));
    EXPECT_EQ(text("txtComments"), QStringLiteral("tired"));
    // On the last run, Next closes the screen instead of opening a blank new run, so the count
    // stays at 2.
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(log->runCount(), 2);
}

TEST_F(Saving, AMoveWhoseSaveFailsStaysOnTheRun) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3"));
    storedRun(*log, 1, QStringLiteral("Park Loop"), park, 3);
    open();
    // No course and no laps: the check fails and the new run stays on screen.
    w<QPlainTextEdit>(QStringLiteral("txtComments"))->setPlainText(QStringLiteral("easy"));
    // Next runs the same check as Save. A failure shows one message and does not move.
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    // An empty RunId means the screen is still on the unsaved new run.
    EXPECT_EQ(screen->request().CurrentRunId, RunId());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(text("txtComments"), QStringLiteral("easy"));
    EXPECT_EQ(log->runCount(), 1) << "nothing written";
}

TEST_F(Saving, DeleteRemovesTheRunAndItsLaps) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3"));
    const qint64 id = storedRun(*log, 1, QStringLiteral("Park Loop"), park, 3);
    open(id);
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdDelete")), Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(log->run(id).has_value());
    EXPECT_TRUE(log->laps(id).empty());
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{true});

    // The closed screen is dropped so that open() builds a new one for a new run.
    screen.reset();
    desktop.onlyScreens({Screen::ResetTotals});
    open();
    EXPECT_FALSE(w(QStringLiteral("cmdDelete"))->isEnabled()) << "a new run has nothing to delete";
}

TEST_F(Saving, TheMilestoneKeepsTheDistanceTypedForIt) {
    addCourse(QStringLiteral("Park Loop"), QStringLiteral("5"), true);
    // The default milestone is preselected on open. Its stored split of 0 h 24 min 00 s becomes
    // the run's milestone time.
    const qint64 bridge =
        addItem(CatalogKind::Milestone, QStringLiteral("Bridge"), [](CatalogItem& m) {
            m.isDefault = true;
            m.distance = QStringLiteral("3.1");
            m.hrs = QStringLiteral("0");
            m.mins = QStringLiteral("24");
            m.secs = QStringLiteral("00");
        });
    open();
    EXPECT_EQ(text("MsDist"), QStringLiteral("3.1"));
    // The distance typed over the default is written back to the milestone's catalog entry when
    // the run is saved.
    typeAndLeave(box(QStringLiteral("MsDist")), QStringLiteral("3.2"));
    typeAndLeave(row("Min", 0), QStringLiteral("40"));
    typeAndLeave(row("Sec", 0), QStringLiteral("0"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // The split at 3.1 miles is the first 5 km.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    // The record uses the 24:00 split, not the 40:00 total of the 5-mile run.
    EXPECT_EQ(MessageBox::shown().back().text, QStringLiteral("New record: 5 km in 24:00"));
    const CatalogItem m = *log->catalogItem(CatalogKind::Milestone, bridge);
    EXPECT_EQ(m.distance, QStringLiteral("3.2"));
    // Only the distance changes. The stored hours, and with them the split time, stay as they
    // were.
    EXPECT_EQ(m.hrs, QStringLiteral("0"));
    EXPECT_EQ(log->lastAddedRun()->milestoneTime, QStringLiteral("   24:00"));
}

TEST_F(Saving, AnEmptyMilestonePickerStoresNoSplit) {
    addCourse(QStringLiteral("Park Loop"), QStringLiteral("5"), true);
    // This milestone is not marked as default, so the picker opens with nothing chosen.
    addItem(CatalogKind::Milestone, QStringLiteral("Bridge"));
    open();
    ASSERT_TRUE(text("Milestones").isEmpty());
    typeAndLeave(row("Min", 0), QStringLiteral("40"));
    typeAndLeave(row("Sec", 0), QStringLiteral("0"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // No message at all means the run also set no record.
    ASSERT_TRUE(MessageBox::shown().empty());
    const auto run = log->lastAddedRun();
    EXPECT_TRUE(run->milestone.isNull());
    // isNull, rather than isEmpty, checks that the field was stored as null and not as an empty
    // string.
    EXPECT_TRUE(run->milestoneTime.isNull()) << run->milestoneTime.toStdString();
}
