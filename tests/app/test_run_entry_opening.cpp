// The places of the main window that open the run entry screen.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "runentry/RunLog.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace kestrun::test {

namespace {

RunLog* openEntryScreen(DeskTop& desk) {
    for (RunLog* screen : desk.findChildren<RunLog*>(QStringLiteral("RunLog"))) {
        if (screen->isVisible()) return screen;
    }
    return nullptr;
}

}  // namespace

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
    runs->setCurrentIndex(runs->model()->index(0, 1));
    QTest::keyClick(runs, Qt::Key_Return);
    RunLog* screen = openEntryScreen(*desk);
    ASSERT_NE(screen, nullptr);
    const kestrun::Run shown = screen->collectRun().run;
    EXPECT_NE(shown.run, 0);
    const auto stored = state.LogDb->run(shown.run);
    ASSERT_TRUE(stored);
    EXPECT_EQ(shown.date, stored->date);
    EXPECT_EQ(screen->findChild<QComboBox*>(QStringLiteral("Where"))->currentText(),
              stored->course);
    screen->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state.CurrentRunId, 0);

    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("New")), Qt::LeftButton);
    screen = openEntryScreen(*desk);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->collectRun().run.run, 0);
    EXPECT_EQ(screen->collectRun().run.runNo, state.LogDb->highestRunNo() + 1);
    screen->reject();
}

}  // namespace kestrun::test
