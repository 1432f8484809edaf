// The Data tab inside the main window: read when first shown, and the list,
// not the toolbar, takes the keys.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "browse/DataTab.h"
#include "browse/ListModel.h"

#include <QApplication>
#include <QPushButton>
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
