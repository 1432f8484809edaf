// The Data tab inside the main window: read when first shown, and the list,
// not the toolbar, takes the keys.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "browse/DataTab.h"
#include "browse/ListModel.h"
#include "progress/ProgressTab.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace kestrun;
using kestrun::test::AppFixture;

TEST_F(AppFixture, TheRunsListIsReadOnlyWhenTheDataTabIsShown) {
    editRunner(1, [](Runner& r) { r.starttab = 1; });
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    ASSERT_EQ(main->currentTab(), ShowRuns::Month);
    DataTab* data = main->dataTab();
    // Start-up on the month leaves the runs list unread...
    EXPECT_TRUE(data->isPending(ListId::Runs));
    EXPECT_EQ(data->model(ListId::Runs)->rowCount(), 0);
    // ...while what others read of it is ready.
    EXPECT_TRUE(state.RunsSql.startsWith("SELECT * FROM [runs]"));

    main->selectTab(ShowRuns::Data);
    EXPECT_FALSE(data->isPending(ListId::Runs));
    EXPECT_EQ(data->model(ListId::Runs)->rowCount(), state.LogDb->runCount());
    EXPECT_GT(data->model(ListId::Runs)->rowCount(), 0);

    // A re-query while the list is out of sight lets the rows go until the
    // next showing.
    main->selectTab(ShowRuns::Year);
    data->setruns();
    EXPECT_TRUE(data->isPending(ListId::Runs));
    EXPECT_EQ(data->model(ListId::Runs)->rowCount(), 0);
    main->selectTab(ShowRuns::Data);
    EXPECT_EQ(data->model(ListId::Runs)->rowCount(), state.LogDb->runCount());
}

TEST_F(AppFixture, OnTheDataTabTheListTakesTheFocus) {
    for (const int starttab : {3, 1}) {
        SCOPED_TRACE(starttab);
        desk.reset();
        state = AppState();
        state.ProgramDir = folder.path();
        editRunner(1, [starttab](Runner& r) { r.starttab = starttab; });
        ASSERT_TRUE(start());
        QApplication::setActiveWindow(desk.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
        ShowRuns* main = desk->mainWindow();
        main->selectTab(ShowRuns::Data);
        main->focusCurrentPage();
        QTableView* runs = main->dataTab()->grid(ListId::Runs);
        EXPECT_TRUE(runs->hasFocus())
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
        // Space on the list does not reach the Clear button.
        state.SearchWhere = "[Course] = 'x'";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(state.SearchWhere, "[Course] = 'x'");
        state.SearchWhere.clear();
    }
}

// A start builds only the page it shows; the Data page built later shows the
// list the list state holds by then, searched or turned to another list.
TEST_F(AppFixture, TheDataAndProgressPagesAreBuiltWhenFirstShown) {
    editRunner(1, [](Runner& r) { r.starttab = 1; });
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    EXPECT_EQ(main->findChild<DataTab*>(), nullptr);
    EXPECT_EQ(main->findChild<ProgressTab*>(), nullptr);
    EXPECT_TRUE(state.RunsSql.startsWith("SELECT * FROM [runs]"));

    // A search made before the page exists.
    state.SearchWhere = QStringLiteral("[Hrstot] >= 1");
    desk->setruns();
    EXPECT_TRUE(state.RunsSql.contains(QStringLiteral("WHERE [Hrstot] >= 1")));
    EXPECT_EQ(state.SearchActive, 1);
    main->selectTab(ShowRuns::Data);
    auto* data = main->findChild<DataTab*>();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isVisible());
    EXPECT_EQ(data->shownList(), ListId::Runs);
    const int searched = data->model(ListId::Runs)->rowCount();
    EXPECT_GT(searched, 0);
    EXPECT_LT(searched, state.LogDb->runCount());

    main->findChild<QTabWidget*>(QStringLiteral("rTab"))->setCurrentIndex(ShowRuns::Progress - 1);
    auto* progress = main->findChild<ProgressTab*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(main->page(ShowRuns::Progress)->isAncestorOf(progress));
    EXPECT_TRUE(progress->isVisible());
}

TEST_F(AppFixture, TheDataPageBuiltLaterShowsTheListTheMenuTurnedTo) {
    editRunner(1, [](Runner& r) { r.starttab = 2; });
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    state.ListMode = QStringLiteral("Courses");
    main->selectTab(ShowRuns::Data);
    DataTab* data = main->dataTab();
    EXPECT_EQ(data->shownList(), ListId::Courses);
    EXPECT_GT(data->model(ListId::Courses)->rowCount(), 0);

    // Built and shown before, it turns to the list of a calendar's event.
    main->selectTab(ShowRuns::Month);
    state.ListMode = QStringLiteral("Events");
    main->selectTab(ShowRuns::Data);
    EXPECT_EQ(data->shownList(), ListId::Events);
    EXPECT_TRUE(data->caption().startsWith(QStringLiteral("All Events")));
}
