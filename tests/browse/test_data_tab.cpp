// The Data tab's lists: order, captions, columns, the toolbar.
#include "BrowseFixture.h"

#include "logbook/ProgressStore.h"
#include "logbook/Values.h"
#include "support/PlainLabels.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Tests how the Data tab orders and fills its run, catalog and event lists, lays out their grids
// and captions, and wires its toolbar. Each test seeds the fixture's logbook, calls openTab, then
// calls a display method or clicks a button found by object name. It then checks the list models,
// the grid views, and the fields the tab writes on the shared app object, such as ListMode,
// RunsSql, SortOrder and SearchCaption. The desktop object records opened screens, header clicks
// and lifetime recomputes, and MessageBox::shown collects reported messages, so side effects can
// be asserted without user input. addItem inserts a blank catalog item of one kind and name,
// optionally marked default, and returns the id that insertCatalogItem gives it.
qint64 addItem(Logbook& log, CatalogKind kind, const QString& name, bool isDefault = false) {
    CatalogItem item = CatalogItem::blank(kind, name);
    item.isDefault = isDefault;
    return log.insertCatalogItem(item);
}

}  // namespace

// The runs are inserted out of date order, so the expected rows 2, 3, 1 (2024-01-15, 2023-11-30,
// 2023-05-02) can only come from the descending date sort; column 1 holds the number passed to
// makeRun.
TEST_F(BrowseTest, RunsListWithNoOrderShowsTheNewestRunFirst) {
    logbook().insertRun(makeRun(1, QDate(2023, 5, 2), QStringLiteral("Park Loop"), 3.1));
    logbook().insertRun(makeRun(2, QDate(2024, 1, 15), QStringLiteral("Hill"), 5));
    logbook().insertRun(makeRun(3, QDate(2023, 11, 30), QStringLiteral("Park Loop"), 6.25));
    openTab().DisplayRuns();

    ASSERT_EQ(model(ListId::Runs).rowCount(), 3);
    EXPECT_EQ(cell(ListId::Runs, 0, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(ListId::Runs, 1, 1), QStringLiteral("3"));
    EXPECT_EQ(cell(ListId::Runs, 2, 1), QStringLiteral("1"));
    // Shown as the locale's short date, the distance as a plain number.
    EXPECT_EQ(cell(ListId::Runs, 0, 2), QStringLiteral("1/15/2024"));
    EXPECT_EQ(cell(ListId::Runs, 1, 3), QStringLiteral("6.25"));
    // Columns 4 and 11 come from values makeRun fills in, not from the arguments above; the
    // duration is padded on the left with spaces, and column 11 is checked against timeOfDayText
    // so it follows that formatter's output.
    EXPECT_EQ(cell(ListId::Runs, 0, 4), QStringLiteral("   30:00"));
    EXPECT_EQ(cell(ListId::Runs, 0, 11), values::timeOfDayText(QTime(7, 30), false));

    EXPECT_EQ(app.ListMode, QStringLiteral("Runs"));
    // With no search the WHERE slot is empty, which leaves three spaces before "order by";
    // SortCaption is the readable form of SortOrder, with "(d)" marking descending.
    EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]   order by Date desc"));
    EXPECT_EQ(app.SortOrder, QStringLiteral("Date desc"));
    EXPECT_EQ(app.SortCaption, QStringLiteral("Date (d)"));
    EXPECT_EQ(app.SearchCaption, QStringLiteral("All Runs"));
    EXPECT_EQ(app.SortColumns, QStringLiteral(" "));
    EXPECT_EQ(app.SearchActive, 0);
    EXPECT_EQ(tab->caption(), QStringLiteral("All Runs"));
    EXPECT_TRUE(MessageBox::shown().empty());
}

// Every kind gets the same three names with "Zulu" as default, so the expected order Zulu, Alpha,
// beta shows that the default wins over the name sort.
TEST_F(BrowseTest, CatalogListsShowTheDefaultItemFirstThenByName) {
    const CatalogKind kinds[] = {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type,
                                 CatalogKind::Shoe};
    for (CatalogKind k : kinds) {
        addItem(logbook(), k, QStringLiteral("beta"));
        addItem(logbook(), k, QStringLiteral("Zulu"), true);
        addItem(logbook(), k, QStringLiteral("Alpha"));
    }
    openTab();
    const std::pair<const char*, ListId> buttons[] = {
        {"List_Courses", ListId::Courses},
        {"List_Milestones", ListId::Milestones},
        {"List_Types", ListId::Types},
        {"List_Shoes", ListId::Shoes},
    };
    for (const auto& [button, list] : buttons) {
        SCOPED_TRACE(button);
        // An ASSERT inside this loop ends the whole test, not just the current button's pass.
        auto* b = tab->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(tab->shownList(), list);
        EXPECT_EQ(app.ListMode, listInfo(list).mode);
        // ListKind must equal the ListId's integer value, so the enum's numbering and the tab's
        // stored kind have to agree.
        EXPECT_EQ(app.ListKind, static_cast<int>(list));
        ASSERT_EQ(model(list).rowCount(), 3);
        // Names compare without regard to case.
        EXPECT_EQ(cell(list, 0, 0), QStringLiteral("Zulu"));
        EXPECT_EQ(cell(list, 1, 0), QStringLiteral("Alpha"));
        EXPECT_EQ(cell(list, 2, 0), QStringLiteral("beta"));
        EXPECT_EQ(tab->caption(), listInfo(list).searchCaption);
        // After each click only the chosen list's grid is visible and every other grid is hidden.
        for (ListId other : allLists())
            EXPECT_EQ(!grid(other).isHidden(), other == list) << listInfo(other).grid.toStdString();
    }
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(BrowseTest, EventsListByDateWithItsColumns) {
    SpecialEvent late;
    late.date = QDate(2024, 7, 4);
    late.month = 7;
    late.specialEvent = QStringLiteral("Fourth");
    late.display = QStringLiteral("Calendar");
    // early is copied from late, so both rows carry these remarks; the space, newline, space
    // become a single space in row 1, column 8.
    late.remarks = QStringLiteral("line one \n line two");
    SpecialEvent early = late;
    early.date = QDate(2024, 3, 17);
    early.month = 3;
    early.specialEvent = QStringLiteral("St Patrick's 10K");
    early.display = QStringLiteral("Race");
    logbook().insertEvent(late);
    // late is inserted first, yet early is expected in row 0, so the order follows the date and
    // not the insertion order; column 0 holds the id insertEvent returned.
    const qint64 earlyId = logbook().insertEvent(early);
    openTab();
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Events")), Qt::LeftButton);
    ASSERT_EQ(model(ListId::Events).rowCount(), 2);
    EXPECT_EQ(cell(ListId::Events, 0, 0), QString::number(earlyId));
    EXPECT_EQ(cell(ListId::Events, 0, 3), QStringLiteral("St Patrick's 10K"));
    EXPECT_EQ(cell(ListId::Events, 0, 2), QStringLiteral("Race"));
    // Stored line breaks are shown on the one line of the row.
    EXPECT_EQ(cell(ListId::Events, 1, 8), QStringLiteral("line one line two"));
    EXPECT_EQ(tab->caption(), QStringLiteral("All Events"));
    // "Date" without the "(d)" mark matches the ascending order seen above, March before July.
    EXPECT_EQ(app.SortCaption, QStringLiteral("Date"));
}

// For each list, the view found by its grid name must be the same object grid() returns, with the
// shared tooltip, whole-row selection and no in-place editing.
TEST_F(BrowseTest, GridsShowTheTabledColumns) {
    openTab();
    for (ListId list : allLists()) {
        const ListInfo& info = listInfo(list);
        SCOPED_TRACE(info.grid.toStdString());
        QTableView* view = tab->findChild<QTableView*>(info.grid);
        ASSERT_EQ(view, &grid(list));
        EXPECT_EQ(
            view->toolTip(),
            QStringLiteral("DoubleClick on a line to edit or on COLUMN HEADER to Search/Sort"));
        EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The shoes list has one column of our own after its tabled ones.
        ASSERT_EQ(view->model()->columnCount(),
                  static_cast<int>(info.columns.size()) + (list == ListId::Shoes ? 1 : 0));
        // The first shown column sets the reference width; each other shown column's ratio to it
        // must match the tabled ratio within 2%, e.g. tabled widths 50 and 100 allow a shown ratio
        // between 0.49 and 0.51.
        const ListColumn* reference = nullptr;
        for (const ListColumn& c : info.columns) {
            EXPECT_EQ(view->model()->headerData(c.position, Qt::Horizontal).toString(), c.caption);
            EXPECT_EQ(view->isColumnHidden(c.position), !c.shown) << c.position;
            // Hidden columns still have their captions checked but are left out of the width
            // comparison.
            if (!c.shown) continue;
            // Widths keep their proportions.
            if (!reference) reference = &c;
            const double shown =
                double(view->columnWidth(c.position)) / view->columnWidth(reference->position);
            EXPECT_NEAR(shown / (double(c.width) / reference->width), 1.0, 0.02) << c.position;
        }
    }
    // Alignment as tabled: a sample of each kind.
    logbook().insertRun(makeRun(1, QDate(2024, 1, 1), QStringLiteral("Park"), 3));
    tab->DisplayRuns();
    const auto align = [&](ListId list, int column) {
        // Vertical flags are masked off so only the horizontal alignment is compared.
        return model(list).index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(ListId::Runs, 1), Qt::AlignRight);
    EXPECT_EQ(align(ListId::Runs, 6), Qt::AlignLeft);
    addItem(logbook(), CatalogKind::Type, QStringLiteral("Easy"));
    // ListMode is set by hand because displayList is called directly here, with no button click to
    // set it.
    app.ListMode = QStringLiteral("Types");
    tab->displayList(ListId::Types);
    EXPECT_EQ(align(ListId::Types, 6), Qt::AlignHCenter);
}

// With weight off and fields 5 and 6 on, column 14 takes field6's caption and shows the run's
// calories, column 15 takes field5's caption and shows its weight, and columns 16 to 19 stay
// hidden.
TEST_F(BrowseTest, OptionalColumnsForWeightOffAndFields5And6) {
    kestrun::Run run = makeRun(1, QDate(2024, 2, 2), QStringLiteral("Park"), 4);
    run.weight = 17.5;
    run.calories = 7.25;
    run.pulse = 150;
    logbook().insertRun(run);
    openTab();
    Runner runner;
    runner.useWeight = false;
    runner.use5 = true;
    runner.field5 = QStringLiteral("Body fat");
    runner.use6 = true;
    runner.field6 = QStringLiteral("Sleep hours");
    // The runner's settings are applied before DisplayRuns, so the redisplay shows the new
    // captions and columns.
    tab->setOptionalColumns(runner);
    tab->DisplayRuns();

    QTableView& view = grid(ListId::Runs);
    const QAbstractItemModel& m = *view.model();
    EXPECT_FALSE(view.isColumnHidden(14));
    EXPECT_FALSE(view.isColumnHidden(15));
    EXPECT_EQ(m.headerData(14, Qt::Horizontal).toString(), QStringLiteral("Sleep hours"));
    EXPECT_EQ(m.headerData(15, Qt::Horizontal).toString(), QStringLiteral("Body fat"));
    for (int p : {16, 17, 18, 19}) EXPECT_TRUE(view.isColumnHidden(p)) << p;
    EXPECT_EQ(cell(ListId::Runs, 0, 14), QStringLiteral("7.25"));
    EXPECT_EQ(cell(ListId::Runs, 0, 15), QStringLiteral("17.5"));
    // Resized to their captions, not the hidden columns' placeholder width.
    EXPECT_LT(view.columnWidth(15), view.columnWidth(6));
}

// Screens marked missing leave the buttons that open them disabled; New depends on the current
// list, enabled for runs and disabled once the courses list, which has no editor, is shown.
TEST_F(BrowseTest, ToolbarButtonsCaptionsTooltipsAndScreensNotYetThere) {
    struct Case {
        const char* name;
        const char* caption;
        const char* tooltip;
    };
    const Case cases[] = {
        {"New", "&New", "Add a new record to this list"},
        {"ListDel", "&Delete", "Delete currently selected record"},
        {"ReDoTotals", "Reset", "Reset totals for Course, Milestones, Types or Shoes"},
        {"Print_List", "&Print", "Print one of the 5 lists of records"},
        {"All", "Clear", "Clear last search and display ALL runs"},
        {"List_Runs", "&Runs", "List all runs"},
        {"List_Courses", "&Courses", "List all courses you ran on"},
        {"List_Milestones", "&Milestone", "List all milestones you logged during a run"},
        {"List_Types", "&Types", "List the types of runs you logged"},
        {"List_Shoes", "&Shoes", "List all of the shoes you ran in"},
        {"List_Events", "&Events", "List all runs"},
        {"btCalc", "&Calculator", "List all runs"},
    };
    // The missing screens are set before openTab builds the toolbar.
    desktop.missing = {Screen::PrintOptions, Screen::Calculator, Screen::CourseEditor};
    openTab();
    auto* toolbar = tab->findChild<QWidget*>(QStringLiteral("Toolbar"));
    ASSERT_NE(toolbar, nullptr);
    // findChildren searches recursively, so exactly twelve buttons anywhere under the toolbar are
    // allowed.
    EXPECT_EQ(toolbar->findChildren<QPushButton*>().size(), 12);
    for (const Case& c : cases) {
        auto* b = toolbar->findChild<QPushButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(c.tooltip));
    }
    const auto button = [&](const char* name) {
        return tab->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    EXPECT_FALSE(button("Print_List")->isEnabled());
    EXPECT_FALSE(button("btCalc")->isEnabled());
    EXPECT_TRUE(button("ReDoTotals")->isEnabled());
    EXPECT_TRUE(button("ListDel")->isEnabled());
    EXPECT_TRUE(button("New")->isEnabled());  // the run entry screen exists
    QTest::mouseClick(button("List_Courses"), Qt::LeftButton);
    EXPECT_FALSE(button("New")->isEnabled());  // no course editor yet

    QTest::mouseClick(button("ReDoTotals"), Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], Screen::ResetTotals);
    // The Courses click just before set ListKind; 2 is Courses' ListId value, as the catalog test
    // requires ListKind to match it.
    EXPECT_EQ(app.ListKind, 2);
}

// SearchWhere names a field that does not exist; both rows still show after Clear, so the search
// is dropped rather than run, and position and header flags are reset too.
TEST_F(BrowseTest, ClearDropsTheSearchAndShowsAllRuns) {
    logbook().insertRun(makeRun(1, QDate(2024, 1, 1), QStringLiteral("Park"), 3));
    logbook().insertRun(makeRun(2, QDate(2024, 1, 2), QStringLiteral("Hill"), 3));
    openTab().DisplayRuns();
    app.SearchWhere = QStringLiteral(" [NoSuchField]= 1");
    app.SortOrder = QStringLiteral(" [date] asc");
    app.SearchCaption = QStringLiteral("NoSuchField= 1");
    app.SortColumns = QStringLiteral("date");
    app.ListPosition = 1;
    app.HeaderMenuFlags = QStringList{QStringLiteral("110")};
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("All")), Qt::LeftButton);
    EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]   order by Date desc"));
    EXPECT_EQ(tab->caption(), QStringLiteral("All Runs"));
    EXPECT_EQ(model(ListId::Runs).rowCount(), 2);
    EXPECT_EQ(app.ListPosition, 0);
    EXPECT_TRUE(app.HeaderMenuFlags.isEmpty());
    // lifetime counts recomputes; one here means Clear recomputed the totals once.
    EXPECT_EQ(desktop.lifetime, 1);  // recomputed over all runs
}

TEST_F(BrowseTest, DisplayRunsKeepsTheSearchOnlyWhileRunsAreShown) {
    logbook().insertRun(makeRun(1, QDate(2024, 1, 1), QStringLiteral("Park"), 3));
    openTab().DisplayRuns();
    // A search that the list cannot read is reported, not executed.
    app.SearchWhere = QStringLiteral(" [NoSuchField]= 'x'");
    app.SearchCaption = QStringLiteral("NoSuchField= 'x'");
    // The WHERE clause sits between two spaces before "order by", SearchActive becomes 1 and the
    // caption becomes SearchCaption, while one message box is shown and no rows load.
    tab->DisplayRuns();
    EXPECT_EQ(app.RunsSql,
              QStringLiteral("SELECT * FROM [runs]  WHERE  [NoSuchField]= 'x' order by "
                             "Date desc"));
    EXPECT_EQ(app.SearchActive, 1);
    EXPECT_EQ(tab->caption(), QStringLiteral("NoSuchField= 'x'"));
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(model(ListId::Runs).rowCount(), 0);
    EXPECT_EQ(desktop.lifetime, 1);  // the totals follow the search

    // Another list was current: the runs list starts afresh.
    app.ListMode = QStringLiteral("Shoes");
    // Because ListMode names another list, DisplayRuns drops the stored search: the base SQL,
    // SearchActive 0 and the one run come back.
    tab->DisplayRuns();
    EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]   order by Date desc"));
    EXPECT_EQ(app.SearchActive, 0);
    EXPECT_EQ(model(ListId::Runs).rowCount(), 1);
}

// The course name holds HTML markup; the search on it must still find the run, and the caption
// label must show the markup as literal text.
TEST_F(BrowseTest, ACaptionWithMarkupIsShownAsWritten) {
    const QString name = QStringLiteral("<h1 style=\"color:red\">Hill</h1>");
    logbook().insertRun(makeRun(1, QDate(2024, 1, 1), name, 3));
    openTab().DisplayRuns();
    app.SearchWhere = QStringLiteral(" [Course]= '%1'").arg(name);
    app.SearchCaption = QStringLiteral("Course= '%1'").arg(name);
    tab->DisplayRuns();
    ASSERT_EQ(model(ListId::Runs).rowCount(), 1);
    auto* caption = tab->findChild<QLabel*>(QStringLiteral("GridCaption"));
    ASSERT_EQ(caption->text(), app.SearchCaption);
    EXPECT_TRUE(showsTextAsWritten(caption));
}

// Cells are read and the saved default locale is restored before any check, so later tests see the
// earlier default even when a check here fails.
TEST_F(BrowseTest, DatesFollowADottedLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    kestrun::Run run = makeRun(1, QDate(2024, 3, 9), QStringLiteral("Park"), 3.5);
    run.time = QStringLiteral("18:45:00");
    logbook().insertRun(run);
    openTab().DisplayRuns();
    const QString date = cell(ListId::Runs, 0, 2);
    const QString dist = cell(ListId::Runs, 0, 3);
    QLocale::setDefault(saved);
    // The German short date is day.month.year with leading zeros, and the distance uses a decimal
    // comma.
    EXPECT_EQ(date, QStringLiteral("09.03.2024"));
    EXPECT_EQ(dist, QStringLiteral("3,5"));
}

// Shares are distance over limit, rounded: 433.5 / 500 = 86.7% shows "87 %", 250 / 200 shows "125
// %", and a limit of 0 shows an empty cell.
TEST_F(BrowseTest, ShoesListShowsEachPairsShareOfItsLimit) {
    const qint64 worn = addItem(logbook(), CatalogKind::Shoe, QStringLiteral("Trail Kings"));
    const qint64 past = addItem(logbook(), CatalogKind::Shoe, QStringLiteral("Racers"));
    const qint64 free = addItem(logbook(), CatalogKind::Shoe, QStringLiteral("Alpha"));
    // 300 + 133.5 = 433.5 of 500; 250 of 200; 40 with no limit at all.
    const std::pair<qint64, double> runs[] = {{worn, 300}, {worn, 133.5}, {past, 250}, {free, 40}};
    int no = 0;
    for (const auto& [shoe, distance] : runs) {
        // The runs get numbers 1 to 4 and dates March 1 to 4, 2024, in the order listed.
        kestrun::Run r = makeRun(no + 1, QDate(2024, 3, no + 1), QStringLiteral("Park"), distance);
        r.shoeId = shoe;
        logbook().insertRun(r);
        ++no;
    }
    // The progress tables are created before any shoe limit is written into them.
    progress::ensureTables(logbook().db());
    progress::writeShoeLimit(logbook().db(), {worn, 500, false});
    progress::writeShoeLimit(logbook().db(), {past, 200, true});
    progress::writeShoeLimit(logbook().db(), {free, 0, false});
    // With the header menu on, header clicks would be recorded in headerClicks, which makes the
    // empty check below meaningful.
    desktop.headerMenu = true;
    openTab();
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Shoes")), Qt::LeftButton);

    const ListInfo& info = listInfo(ListId::Shoes);
    // The extra column sits right after the tabled ones, so the count of tabled columns is its
    // index.
    const int used = static_cast<int>(info.columns.size());
    ASSERT_EQ(model(ListId::Shoes).rowCount(), 3);
    EXPECT_EQ(model(ListId::Shoes).headerData(used, Qt::Horizontal).toString(),
              QStringLiteral("Used"));
    EXPECT_FALSE(grid(ListId::Shoes).isColumnHidden(used));
    // The list's own order and columns stay; the share follows each row's pair.
    const std::pair<QString, QString> expected[] = {{QStringLiteral("Alpha"), QString()},
                                                    {QStringLiteral("Racers"), "125 %"},
                                                    {QStringLiteral("Trail Kings"), "87 %"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cell(ListId::Shoes, r, 0), expected[r].first);
        EXPECT_EQ(cell(ListId::Shoes, r, used), expected[r].second) << r;
        // The share is checked both through the cell helper and as the model's display data.
        EXPECT_EQ(model(ListId::Shoes).index(r, used).data().toString(), expected[r].second);
    }
    EXPECT_EQ(tab->caption(), QStringLiteral("All Shoes"));

    // Not a field of the table: a click on it asks no sort or filter of it.
    grid(ListId::Shoes).horizontalHeader()->sectionClicked(used);
    EXPECT_TRUE(desktop.headerClicks.empty());
    EXPECT_TRUE(MessageBox::shown().empty());

    // Another run in the worn pair shows on the next showing: 473.5 of 500.
    kestrun::Run more = makeRun(9, QDate(2024, 4, 1), QStringLiteral("Park"), 40);
    more.shoeId = worn;
    // The run goes in through app.LogDb; clicking Shoes again recomputes the shares, so Trail
    // Kings in row 2 becomes 473.5 / 500 = 94.7%, shown as "95 %".
    app.LogDb->insertRun(more);
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Shoes")), Qt::LeftButton);
    EXPECT_EQ(cell(ListId::Shoes, 2, used), QStringLiteral("95 %"));
}
