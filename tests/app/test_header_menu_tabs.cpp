// The header menu of the real desktop, and a catalog list's filter while the
// tabs change: the runs, calendars and totals follow only the runs list's
// own search.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "browse/DataTab.h"
#include "logbook/ListFilter.h"
#include "search/ModalDriver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace kestrun;
using namespace kestrun::test;

TEST_F(AppFixture, ACatalogFilterSurvivesEveryTabChange) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(desk->hasHeaderMenu());
    EXPECT_TRUE(desk->hasScreen(Screen::Search));
    ShowRuns* main = desk->mainWindow();
    main->selectTab(ShowRuns::Data);
    DataTab* tab = main->dataTab();
    const QString runsSql = QStringLiteral("SELECT * FROM [runs]   order by Date desc");

    // Each button shows one catalog list and is paired with the header position to filter on;
    // Events uses position 3.
    const std::pair<const char*, int> lists[] = {{"List_Courses", 0},
                                                 {"List_Milestones", 0},
                                                 {"List_Types", 0},
                                                 {"List_Shoes", 0},
                                                 {"List_Events", 3}};
    for (const auto& [button, position] : lists) {
        SCOPED_TRACE(button);
        child<QPushButton>(tab, button)->click();
        // The list is read back from the ListMode the button set, so no mapping from buttons to
        // lists is assumed here.
        const ListId list = listIdForMode(state.ListMode);
        ASSERT_NE(list, ListId::Runs);
        QTableView* grid = tab->grid(list);
        whenMenu(menu::Filter);
        whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
            child<QLineEdit>(d, "SText")->setText(QStringLiteral("e"));
            click(d, "cmdSearch");
        });
        QHeaderView* header = grid->horizontalHeader();
        const int x = header->sectionViewportPosition(position) + header->sectionSize(position) / 2;
        // Clicks the centre of the chosen header section, which pops up the header menu.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        const QString where = state.SearchWhere;
        ASSERT_TRUE(where.contains(QLatin1String("Like '*E*'"))) << where.toStdString();
        // The filtered row count is kept so it can be compared after a full round of tab changes.
        const int filtered = grid->model()->rowCount();

        // Each tab change must leave no message box, the default runs query and SearchActive at 0.
        for (int tabNo : {ShowRuns::Month, ShowRuns::Year, ShowRuns::Chart, ShowRuns::Data}) {
            main->selectTab(tabNo);
            EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
            EXPECT_EQ(state.RunsSql, runsSql);
            EXPECT_EQ(state.SearchActive, 0);
        }
        EXPECT_EQ(state.SearchWhere, where);
        EXPECT_EQ(tab->shownList(), list);
        // Showing the same list again re-reads it with the kept where clause; an unchanged row
        // count proves the filter survived.
        tab->setList(list);
        EXPECT_EQ(grid->model()->rowCount(), filtered);
        EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    }
}
