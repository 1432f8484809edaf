// The run entry screen while another program holds the logbook: every read
// that fails is told in plain words and the screen keeps what was typed.
#include "RunEntryFixture.h"

#include "support/RawSqlite.h"
#include "ui/Product.h"

#include <QFileInfo>

#include <memory>

using namespace kestrun;
using namespace kestrun::test;

using Busy = RunEntryTest;

namespace {

// Stores run number 1 on Park Loop, 3 in 30 minutes at a 10:00 pace, with one lap of the same
// figures, and returns the new run's id.
qint64 storedRun(Logbook& log, const QDate& date, qint64 courseId) {
    kestrun::Run r;
    r.runNo = 1;
    r.date = date;
    r.course = QStringLiteral("Park Loop");
    r.courseId = courseId;
    r.disttot = 3;
    r.mintot = 30;
    r.paceTot = QStringLiteral("  10:00");
    const qint64 id = log.insertRun(r);
    Lap lap;
    lap.dist = 3;
    lap.min = 30;
    lap.pace = QStringLiteral("10:00");
    log.replaceLaps(id, {lap});
    return id;
}

// True when any message box recorded by MessageBox names the file as in use by another program.
bool toldInUse() {
    for (const MessageBox::Shown& m : MessageBox::shown()) {
        if (m.text.contains(QStringLiteral("in use by another program"))) return true;
    }
    return false;
}

}  // namespace

// A type pick reads the type from the logbook; with the file held the read fails, and the test
// expects a message while every typed value stays on screen.
TEST_F(Busy, PickingATypeWhileTheFileIsHeldKeepsTheScreen) {
    addCourse(QStringLiteral("Park Loop"), QStringLiteral("3"), true);
    addItem(CatalogKind::Type, QStringLiteral("Easy"),
            [](CatalogItem& t) { t.display = QStringLiteral("Green/12"); });
    open();
    w<QPlainTextEdit>(QStringLiteral("txtComments"))->setPlainText(QStringLiteral("windy"));
    typeAndLeave(box(QStringLiteral("txtTemp")), QStringLiteral("48"));

    // A second connection holds an exclusive transaction on the logbook file, so the screen's
    // reads fail until COMMIT.
    RawSqlite other(logPath);
    other.exec("BEGIN EXCLUSIVE");
    typeAndLeave(w(QStringLiteral("Types")), QStringLiteral("Easy"));
    EXPECT_TRUE(toldInUse());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(text("Types"), QStringLiteral("Easy"));
    EXPECT_EQ(text("txtComments"), QStringLiteral("windy"));
    EXPECT_EQ(text("txtTemp"), QStringLiteral("48"));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("3"));

    // Once the file is free, the same pick shows the type.
    other.exec("COMMIT");
    // Clearing the recorded messages first lets the check below see only what the second pick
    // shows.
    MessageBox::clearShown();
    typeAndLeave(w(QStringLiteral("Types")), QStringLiteral("Easy"));
    EXPECT_TRUE(MessageBox::shown().empty());
    // "Green" is the part of the type's display text "Green/12" before the slash.
    EXPECT_EQ(text("Color"), QStringLiteral("Green"));
}

TEST_F(Busy, MovingOnWhileTheFileIsHeldStaysOnTheSavedRun) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3"));
    storedRun(*log, QDate(2024, 6, 30), park);
    const qint64 second = storedRun(*log, QDate(2024, 7, 1), park);
    open(second);
    w<QPlainTextEdit>(QStringLiteral("txtComments"))->setPlainText(QStringLiteral("tired"));
    // Another program takes the file right after the save.
    std::unique_ptr<RawSqlite> other;
    // The hook runs when the screen reports its saved change, so the save meets no lock and only
    // the read of the earlier run does.
    desktop.onChange = [&](const LogbookChange&) {
        other = std::make_unique<RawSqlite>(logPath);
        other->exec("BEGIN EXCLUSIVE");
    };
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdPrev")), Qt::LeftButton);
    EXPECT_TRUE(toldInUse());
    EXPECT_TRUE(screen->isVisible());
    // The screen stays on the run it saved rather than moving to the earlier one or an empty form.
    EXPECT_EQ(screen->request().CurrentRunId, RunId(second));
    EXPECT_EQ(text("txtComments"), QStringLiteral("tired"));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("3"));
    // The hook is dropped before the lock is let go so no later change takes the file again.
    desktop.onChange = {};
    other.reset();
    // The comments typed before the click are in the file, which shows the save went through
    // before the lock.
    EXPECT_EQ(log->run(second)->comments, QStringLiteral("tired"));
}

// Built by hand instead of through open(): the lock is taken before the screen exists and no
// window is activated or waited for.
TEST_F(Busy, ARunThatCannotBeReadIsNotShownAsAnEmptyForm) {
    const qint64 id = storedRun(*log, QDate(2024, 6, 30), 0);
    runner.id = RunnersFile(runnersPath).insertRunner(runner);
    app.LogDb = std::make_unique<Logbook>(logPath);
    app.RunnersDb = std::make_unique<RunnersFile>(runnersPath);
    RawSqlite other(logPath);
    other.exec("BEGIN EXCLUSIVE");
    app.CurrentRunnerId = runner.id;
    screen = std::make_unique<RunLog>(app, desktop);
    screen->openRun(RunRequest::existing(RunId(id), QDate(2024, 6, 30)));
    EXPECT_TRUE(toldInUse());
    EXPECT_FALSE(screen->isVisible());
    // The failed read clears the current run and the desktop is asked once to show the main
    // window.
    EXPECT_EQ(screen->request().CurrentRunId, RunId());
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{true});
    other.exec("COMMIT");
    // Still one run: the failed read wrote and removed nothing.
    EXPECT_EQ(log->runCount(), 1);
}

// A save or delete that fails says what failed on which file in the same plain
// words as every other screen, and the run stays on screen.
TEST_F(Busy, AFailedSaveOrDeleteIsToldInPlainWords) {
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3"));
    const qint64 id = storedRun(*log, QDate(2024, 6, 30), park);
    // For each button the screen is opened anew and the lock is held over the click alone.
    for (const char* button : {"cmdSave", "cmdDelete"}) {
        SCOPED_TRACE(button);
        open(id);
        MessageBox::clearShown();
        RawSqlite other(logPath);
        other.exec("BEGIN EXCLUSIVE");
        QTest::mouseClick(w<QPushButton>(QString::fromLatin1(button)), Qt::LeftButton);
        other.exec("COMMIT");
        // Exactly one message: the failure is told once, not once per step that failed.
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        const MessageBox::Shown& told = MessageBox::shown().back();
        EXPECT_EQ(told.title, product::kName);
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_TRUE(told.text.startsWith(QStringLiteral("Could not "))) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("(file \"log.mdb\")")));
        // The file is named by its file name only, never with its folder.
        EXPECT_FALSE(told.text.contains(QFileInfo(logPath).absolutePath()))
            << "no folder path: " << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("nothing was")));
        EXPECT_TRUE(screen->isVisible());
        // One run still: the failed save added none and the failed delete removed none.
        EXPECT_EQ(log->runCount(), 1);
        // The screen is dropped before the next pass opens it again.
        screen.reset();
    }
}
