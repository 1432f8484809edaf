// The column header menu on the Data tab lists: a click on a header, the
// menu at the mouse, a picker, and the list queried again.
#include "search/SearchUi.h"

#include "browse/DataTab.h"
#include "browse/ListModel.h"
#include "logbook/ListFilter.h"
#include "search/HeaderMenu.h"
#include "support/FakeDesktop.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// The desktop as the Data tab sees it, with the real header menu.
class MenuDesktop : public FakeDesktop {
  public:
    explicit MenuDesktop(AppState& app) {
        // The action order fixes ListPop_0 to ListPop_2 as Sort Ascending, Sort Descending and
        // Filter; the menu:: picks and the actions()[0..2] checks in these tests rely on that
        // order.
        const char* entries[] = {"Sort Ascending", "Sort Descending", "Filter for..."};
        menu.setObjectName(QStringLiteral("ListPopUp"));
        for (int i = 0; i < 3; ++i)
            menu.addAction(QString::fromLatin1(entries[i]))
                ->setObjectName(QStringLiteral("ListPop_") + QString::number(i));
        onlyScreens({});
        // Each header click that the Data tab reports is passed to runHeaderMenu, with the same
        // app state given for both of its first two arguments.
        onHeaderMenu = [this, &app](const HeaderClick& click) {
            runHeaderMenu(app, app, menu, nullptr, click);
        };
    }

    // A member, so the menu lives as long as the desktop and the this captured by the handler
    // stays valid.
    QMenu menu;
};

class HeaderMenuTest : public SearchUiTest {
  protected:
    void SetUp() override {
        SearchUiTest::SetUp();
        // The tab is given the desktop member, which is already built because members are
        // initialised before SetUp runs.
        tab = std::make_unique<DataTab>(app, app, desktop);
        tab->resize(1200, 500);
        tab->show();
        // Fills the runs list so that every test begins from the five sample runs, newest first.
        tab->DisplayRuns();
    }
    void TearDown() override {
        // The tab holds app and desktop, so it is destroyed before the base class tears its state
        // down.
        tab.reset();
        SearchUiTest::TearDown();
    }
    // Clicks the header of a column of the list shown.
    void clickHeader(ListId list, int position) {
        QHeaderView* header = tab->grid(list)->horizontalHeader();
        // Aims at the centre of the section in viewport coordinates; a section starting at 200
        // that is 80 wide gives x = 240, at half the header's height.
        const int x = header->sectionViewportPosition(position) + header->sectionSize(position) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    QStringList shownRunNos() {
        QStringList out;
        ListModel* m = tab->model(ListId::Runs);
        // Column 1 holds the run number; rows are read in model order, so the result shows the
        // current sort.
        for (int r = 0; r < m->rowCount(); ++r) out << m->cellText(r, 1);
        return out;
    }

    MenuDesktop desktop{app};
    std::unique_ptr<DataTab> tab;
};

}  // namespace

TEST_F(HeaderMenuTest, SortingByDateThenCourse) {
    EXPECT_EQ(shownRunNos(), (QStringList{"5", "4", "3", "2", "1"}));
    // The callback is handed the menu as it pops up; on the first sort all three items must be
    // enabled.
    whenMenu(menu::SortAscending, [](QMenu* m) {
        for (QAction* a : m->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    });
    clickHeader(ListId::Runs, 2);
    // The spacing inside the SQL is pinned exactly as the query builder emits it.
    EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]   order by  [date] asc"));
    EXPECT_EQ(app.SortCaption, QStringLiteral(" date"));
    EXPECT_EQ(tab->caption(), QStringLiteral("All Runs sort by date"));
    EXPECT_EQ(shownRunNos(), (QStringList{"1", "2", "3", "4", "5"}));

    // The -1 pick dismisses the menu without choosing an item; on the column already sorted, both
    // sort items are disabled and only Filter is left.
    whenMenu(-1, [](QMenu* m) {
        EXPECT_FALSE(m->actions()[0]->isEnabled());
        EXPECT_FALSE(m->actions()[1]->isEnabled());
        EXPECT_TRUE(m->actions()[2]->isEnabled());
    });
    clickHeader(ListId::Runs, 2);

    whenMenu(menu::SortDescending);
    clickHeader(ListId::Runs, 6);
    // The descending Course sort on column 6 is appended after the date key rather than replacing
    // it; SortCaption marks it (d), but the tab caption does not.
    EXPECT_EQ(app.SortOrder, QStringLiteral(" [date] asc, [Course] desc"));
    EXPECT_EQ(app.SortCaption, QStringLiteral(" date, Course(d)"));
    EXPECT_EQ(tab->caption(), QStringLiteral("All Runs sort by date, Course"));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(HeaderMenuTest, ADismissedMenuQueriesTheListAgain) {
    // A non-zero list position is set so the test can show that dismissing the menu resets it to 0
    // and selects the first row.
    app.ListPosition = 3;
    whenMenu(-1);
    clickHeader(ListId::Runs, 3);
    EXPECT_EQ(app.ListPosition, 0);
    // The default order was dropped and is applied again.
    EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]   order by Date desc"));
    EXPECT_EQ(tab->caption(), QStringLiteral("All Runs"));
    EXPECT_EQ(tab->grid(ListId::Runs)->currentIndex().row(), 0);
}

TEST_F(HeaderMenuTest, FilterACourseWithApostrophes) {
    whenMenu(menu::Filter);
    whenShown(QStringLiteral("Search_Table"), [](QWidget* d) {
        child<QComboBox>(d, "RList")->setEditText(QStringLiteral("O'Brien's Loop"));
        click(d, "cmdSearch");
    });
    clickHeader(ListId::Runs, 6);
    // Each apostrophe is doubled inside the quoted SQL literal, so O'Brien's Loop becomes
    // 'O''Brien''s Loop'.
    EXPECT_EQ(app.SearchWhere, QStringLiteral(" [Course]= 'O''Brien''s Loop'"));
    EXPECT_EQ(app.RunsSql,
              QStringLiteral("SELECT * FROM [runs]  WHERE  [Course]= 'O''Brien''s Loop'"));
    // The caption shows the name as typed, not its escape.
    EXPECT_EQ(tab->caption(), QStringLiteral("Course= 'O'Brien's Loop'"));
    EXPECT_EQ(shownRunNos(), QStringList{"3"});
    EXPECT_EQ(app.SearchActive, 1);
    EXPECT_EQ(desktop.lifetime, 1);  // the totals follow the runs shown
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(HeaderMenuTest, ANameBeginningWithAStarIsANameNotACondition) {
    // Both names begin with a star, and the second looks like an SQL condition; each course gets
    // exactly one run, numbered 6 and 7.
    for (const char* name : {"*Hill", "*[RunNo] > 0"})
        app.LogDb->insertCatalogItem(CatalogItem::blank(CatalogKind::Course, QLatin1String(name)));
    app.LogDb->insertRun(fixtureRun(6, QDate(2002, 2, 1), "*Hill", "Easy", 3, "   27:00", ""));
    app.LogDb->insertRun(
        fixtureRun(7, QDate(2002, 2, 2), "*[RunNo] > 0", "Easy", 3, "   27:00", ""));
    const std::pair<const char*, const char*> picks[] = {{"*Hill", "6"}, {"*[RunNo] > 0", "7"}};
    for (const auto& [name, runNo] : picks) {
        SCOPED_TRACE(name);
        // Clears the previous pick's filter and shows all seven runs again, so each pick starts
        // from the full list.
        tab->cleartots();
        tab->DisplayRuns();
        ASSERT_EQ(shownRunNos().size(), 7);
        whenMenu(menu::Filter);
        whenShown(QStringLiteral("Search_Table"), [name = name](QWidget* d) {
            child<QComboBox>(d, "RList")->setEditText(QLatin1String(name));
            click(d, "cmdSearch");
        });
        clickHeader(ListId::Runs, 6);
        // The name goes into the where clause quoted and unchanged, star included, and selects
        // only its own run.
        EXPECT_EQ(app.SearchWhere, QStringLiteral(" [Course]= '%1'").arg(QLatin1String(name)));
        EXPECT_EQ(shownRunNos(), QStringList{QLatin1String(runNo)});
        EXPECT_EQ(tab->caption(), QStringLiteral("Course= '%1'").arg(QLatin1String(name)));
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    }
}

TEST_F(HeaderMenuTest, FilterADateRangeThenComments) {
    whenMenu(menu::Filter);
    // After Search5 is chosen, the March 2001 range becomes a between clause with #MM/DD/YYYY#
    // dates and a date formula in Date (YYYY,MM,DD) form.
    whenShown(QStringLiteral("Search_Date"), [](QWidget* d) {
        click(d, "Search5");
        child<QDateEdit>(d, "FirstDate")->setDate(QDate(2001, 3, 1));
        child<QDateEdit>(d, "LastDate")->setDate(QDate(2001, 3, 31));
        click(d, "cmdSearch");
    });
    clickHeader(ListId::Runs, 2);
    EXPECT_EQ(app.SearchWhere, QStringLiteral(" [date] between #03/01/2001# and #03/31/2001#"));
    EXPECT_EQ(app.SearchDateFormula, QStringLiteral(" in Date (2001,03,01) to Date (2001,03,31)"));
    EXPECT_EQ(shownRunNos(), (QStringList{"2", "3"}));

    whenMenu(menu::Filter);
    whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
        child<QLineEdit>(d, "SText")->setText(QStringLiteral("rain"));
        click(d, "cmdSearch");
    });
    clickHeader(ListId::Runs, 8);
    // The comment filter on column 8 is added to the date range with and, not in place of it, and
    // the typed text is wrapped in stars for Like.
    EXPECT_EQ(app.SearchWhere, QStringLiteral(" [date] between #03/01/2001# and #03/31/2001# "
                                              "and [comments] Like '*rain*'"));
    EXPECT_EQ(tab->caption(),
              QStringLiteral("date between 03/01/2001 and 03/31/2001 and comments Like '*rain*'"));
    EXPECT_EQ(shownRunNos(), QStringList{"3"});
}

TEST_F(HeaderMenuTest, ACancelledPickerChangesNothing) {
    whenMenu(menu::Filter);
    // Cancel leaves the where clause blank and all five runs shown; the menu that follows must
    // still offer Filter.
    whenShown(QStringLiteral("Search_Date"), [](QWidget* d) { click(d, "cmdCancel"); });
    clickHeader(ListId::Runs, 2);
    EXPECT_TRUE(app.SearchWhere.trimmed().isEmpty());
    EXPECT_EQ(shownRunNos().size(), 5);
    whenMenu(-1, [](QMenu* m) { EXPECT_TRUE(m->actions()[2]->isEnabled()); });
    clickHeader(ListId::Runs, 2);
}

TEST_F(HeaderMenuTest, ACatalogFilterStaysWithItsList) {
    // Each catalog list filtered on its name column; the runs list, queried
    // meanwhile as a tab change does, is not touched by that filter.
    const std::pair<ListId, int> lists[] = {{ListId::Courses, 0},
                                            {ListId::Milestones, 0},
                                            {ListId::Types, 0},
                                            {ListId::Shoes, 0},
                                            {ListId::Events, 3}};
    for (const auto& [list, position] : lists) {
        SCOPED_TRACE(listInfo(list).mode.toStdString());
        app.ListMode = listInfo(list).mode;
        // ListMode and ListKind are set before displayList, so the tab shows and filters that
        // catalog list.
        app.ListKind = static_cast<int>(list);
        tab->cleartots();
        tab->displayList(list);
        whenMenu(menu::Filter);
        whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
            child<QLineEdit>(d, "SText")->setText(QStringLiteral("r"));
            click(d, "cmdSearch");
        });
        clickHeader(list, position);
        // The typed lower-case r appears as R inside the Like pattern.
        ASSERT_TRUE(app.SearchWhere.contains(QLatin1String("Like '*R*'")));
        // A catalog filter leaves SearchActive at 0, whereas a filter on the runs list sets it to
        // 1.
        EXPECT_EQ(app.SearchActive, 0);
        const int before = desktop.lifetime;
        // Re-queries the runs list while a catalog list is shown; the runs query must stay at its
        // default and lifetime must not change.
        tab->setruns();
        // Out of sight, the runs list is read when shown; what it will read is
        // its own default query.
        EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]   order by Date desc"));
        EXPECT_EQ(desktop.lifetime, before);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(' ').toStdString();
        // The list keeps its own filter.
        const QString where = app.SearchWhere;
        // Selecting the same list again keeps the where clause that was built for it.
        tab->setList(list);
        EXPECT_EQ(app.SearchWhere, where);
    }
}
