// The places of the main window that open the run entry screen.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "logbook/Database.h"
#include "runentry/RunLog.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace kestrun::test {

namespace {

// Returns the first visible RunLog named "RunLog" among the desktop's descendants, so a screen
// that is hidden or waiting for deletion counts as closed and a null result means no entry screen
// is showing.
RunLog* openEntryScreen(DeskTop& desk) {
    for (RunLog* screen : desk.findChildren<RunLog*>(QStringLiteral("RunLog"))) {
        if (screen->isVisible()) return screen;
    }
    return nullptr;
}

}  // namespace

// Add a Run hides the main subwindow and the right panel while the entry screen is up, and Exit
// brings both back; a run id of 0 marks a new, unsaved run.
TEST_F(AppFixture, AddARunOpensTheEntryScreenAndCancelComesBack) {
    ASSERT_TRUE(start());
    auto* panel = desk->findChild<QDockWidget*>(QStringLiteral("RightPanel"));
    ASSERT_NE(panel, nullptr);
    QAction* addRun = desk->mainWindow()->findChild<QAction*>(QStringLiteral("AddRun"));
    ASSERT_TRUE(addRun->isEnabled());
    addRun->trigger();
    RunLog* screen = openEntryScreen(*desk);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Logbook: ") + state.RunnerName);
    EXPECT_FALSE(desk->mainSubWindow()->isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(screen->collectRun().run.run, 0);

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("Exit")), Qt::LeftButton);
    // Delivers pending deleteLater requests, so a closed screen is gone before the lookup below
    // runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openEntryScreen(*desk), nullptr);
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(AppFixture, EnterOnTheRunsListOpensThatRunAndNewOpensANewOne) {
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    main->selectTab(ShowRuns::Data);
    auto* runs = main->findChild<QTableView*>(QStringLiteral("runs"));
    ASSERT_NE(runs, nullptr);
    ASSERT_GT(runs->model()->rowCount(), 0) << "the sample logbook has runs";
    // Selects a cell in the first row of the runs list; Return then opens that row's run.
    runs->setCurrentIndex(runs->model()->index(0, 1));
    QTest::keyClick(runs, Qt::Key_Return);
    RunLog* screen = openEntryScreen(*desk);
    ASSERT_NE(screen, nullptr);
    const kestrun::Run shown = screen->collectRun().run;
    EXPECT_NE(shown.run, 0);
    // The stored record is fetched by the shown run's id, and its date and course must match what
    // the screen shows.
    const auto stored = state.LogDb->run(shown.run);
    ASSERT_TRUE(stored);
    EXPECT_EQ(shown.date, stored->date);
    EXPECT_EQ(screen->findChild<QComboBox*>(QStringLiteral("Where"))->currentText(),
              stored->course);
    screen->reject();
    // Once rejected, the screen's request no longer names a current run.
    EXPECT_EQ(screen->request().CurrentRunId, RunId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("New")), Qt::LeftButton);
    screen = openEntryScreen(*desk);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->collectRun().run.run, 0);
    // A new run takes the number after the highest one stored.
    EXPECT_EQ(screen->collectRun().run.runNo, state.LogDb->highestRunNo() + 1);
    screen->reject();
}

// Reset Totals on a logbook another program holds locked fails and says so;
// the program keeps its logbook, so "Add a Run" afterwards opens the screen
// with its lists filled. Without a logbook the command is refused plainly.
TEST_F(AppFixture, AddARunAfterAResetThatFoundTheLogbookLocked) {
    ASSERT_TRUE(start());
    // A second connection holds an exclusive transaction on the same file, so the reset meets a
    // logbook that is locked.
    Database other(state.filePath(state.CurrentLogFile));
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    bool proceeded = false;
    // trigger() runs the Reset window's modal loop and does not return until it closes, so this
    // timer acts inside that loop: the first tick that finds Reset clicks Proceed, and every later
    // one clicks Exit.
    QTimer press;
    press.setInterval(5);
    QObject::connect(&press, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("Reset")) return;
        // Proceed once; a refused reset leaves the window open, to be left.
        QTest::mouseClick(modal->findChild<QPushButton*>(proceeded ? QStringLiteral("Exit")
                                                                   : QStringLiteral("Proceed")),
                          Qt::LeftButton);
        proceeded = true;
    });
    press.start();
    desk->mainWindow()->findChild<QAction*>(QStringLiteral("ResetTotals"))->trigger();
    press.stop();
    ASSERT_TRUE(proceeded);
    // Told (the main window, coming back, may find the file busy as well).
    EXPECT_TRUE(std::any_of(
        MessageBox::shown().begin(), MessageBox::shown().end(),
        [](const MessageBox::Shown& m) { return m.text.contains(QStringLiteral("not reset")); }));
    // Releases the lock so the following Add a Run can read the logbook's lists.
    other.exec(QStringLiteral("ROLLBACK"));

    QAction* addRun = desk->mainWindow()->findChild<QAction*>(QStringLiteral("AddRun"));
    addRun->trigger();
    RunLog* screen = openEntryScreen(*desk);
    ASSERT_NE(screen, nullptr);
    EXPECT_GT(screen->findChild<QComboBox*>(QStringLiteral("Where"))->count(), 0);
    screen->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Dropping the database leaves the program with no logbook, and clearing the shown messages
    // makes lastMessage report only the refusal.
    state.LogDb.reset();
    MessageBox::clearShown();
    addRun->trigger();
    EXPECT_EQ(openEntryScreen(*desk), nullptr);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("No logbook is open")));
}

}  // namespace kestrun::test
