// Opening records from the lists, header clicks, and failures that must not
// end the program.
#include "BrowseFixture.h"

#include "logbook/Clock.h"
#include "logbook/ImportRecord.h"
#include "logbook/Values.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Starts at the first column that is not hidden, because a hidden column has an empty visual
// rectangle and a click at its centre would miss the row; then double-clicks the centre of that
// cell.
void doubleClickRow(QTableView& view, int row) {
    int column = 0;
    while (view.isColumnHidden(column)) ++column;
    const QRect rect = view.visualRect(view.model()->index(row, column));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}

// Makes the row current through column 1 and then sends Return to the view itself, so the key
// reaches the grid's own key handling rather than a cell editor.
void pressEnterOn(QTableView& view, int row) {
    view.setCurrentIndex(view.model()->index(row, 1));
    QTest::keyClick(&view, Qt::Key_Return);
}

}  // namespace

// Run i is dated 2020-01-01 plus i days, so the 80 runs cover 2020-01-02 to 2020-03-21 and row 57
// sits well inside the list.
TEST_F(BrowseTest, AfterOpeningTheRunOnRow57TheListComesBackOnRow57) {
    for (int i = 1; i <= 80; ++i)
        logbook().insertRun(makeRun(i, QDate(2020, 1, 1).addDays(i), QStringLiteral("Park"), 3));
    openTab().DisplayRuns();
    QTableView& view = grid(ListId::Runs);
    // Column 0 of the runs model holds the record id, read as an integer; row 57 is the target for
    // every later check.
    const qint64 idOn57 = model(ListId::Runs).integer(57, 0);
    const QString dateOn57 = cell(ListId::Runs, 57, 2);

    // Opening a run records three things: the run id and its date in the request, the row in
    // ListPosition, and that the main window was hidden once (a single false).
    pressEnterOn(view, 57);
    ASSERT_EQ(desktop.opened, std::vector<Screen>{Screen::RunEntry});
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId(idOn57));
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate), dateOn57);
    EXPECT_EQ(app.ListPosition, 57);
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{false});
    // The run may move to another day: its old day is not left painted on
    // the year calendar.
    ASSERT_EQ(desktop.changes.size(), 1u);
    // The expected day is 2020-01-01 plus idOn57 days, which is the run's own date only while
    // inserted ids equal the run numbers 1..80 given to makeRun.
    EXPECT_EQ(desktop.changes[0].daysCleared,
              std::vector<QDate>{QDate(2020, 1, 1).addDays(idOn57)});
    EXPECT_FALSE(desktop.changes[0].runs);  // nothing was saved yet

    // Meanwhile the grid moved; closing the run entry screen shows the runs
    // list again, which is queried afresh.
    view.setCurrentIndex(view.model()->index(0, 1));
    tab->DisplayRuns();
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(view.currentIndex().row(), 57);
    EXPECT_EQ(model(ListId::Runs).integer(view.currentIndex().row(), 0), idOn57);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(57, {}));

    // A header click forgets the position.
    view.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(app.ListPosition, 0);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

// For each list, a double-click and an Enter on row 1 must both open the same screen with the same
// request, and no other key may open anything.
TEST_F(BrowseTest, EnterActsAsDoubleClickOnEveryList) {
    struct Seen {
        Screen screen;
        bool edits;
        qint64 id;
        qint64 runId;
        QString date;
    };
    std::vector<Seen> seen;
    // Runs at the moment a screen opens, copying from the newest request: the run id and date for
    // run entry, or the edit id for the event and catalog editors.
    desktop.onOpen = [&](Screen s) {
        if (s == Screen::RunEntry) {
            const RunRequest& r = desktop.runRequests.back();
            seen.push_back(
                {s, false, 0, r.CurrentRunId.value, values::shortDateText(r.NewRunDate)});
        } else if (s == Screen::EventEditor) {
            const EventRequest& r = desktop.eventRequests.back();
            seen.push_back(
                {s, bool(r.EditEventId), r.EditEventId.value_or(EventId()).value, 0, {}});
        } else {
            const CatalogRequest& r = desktop.catalogRequests.back();
            seen.push_back({s, bool(r.EditId), r.EditId.value_or(CatalogId()).value, 0, {}});
        }
    };
    logbook().insertRun(makeRun(1, QDate(2024, 4, 1), QStringLiteral("Park"), 3));
    logbook().insertRun(makeRun(2, QDate(2024, 4, 2), QStringLiteral("Park"), 3));
    // Each kind gets items "A" then "B"; second[k] keeps B's id, which the cases below expect on
    // row 1.
    qint64 second[4];
    const CatalogKind kinds[] = {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type,
                                 CatalogKind::Shoe};
    for (int k = 0; k < 4; ++k) {
        logbook().insertCatalogItem(CatalogItem::blank(kinds[k], QStringLiteral("A")));
        second[k] = logbook().insertCatalogItem(CatalogItem::blank(kinds[k], QStringLiteral("B")));
    }
    SpecialEvent e;
    e.date = QDate(2024, 1, 1);
    e.month = 1;
    e.specialEvent = QStringLiteral("New Year");
    logbook().insertEvent(e);
    e.date = QDate(2024, 2, 1);
    e.month = 2;
    const qint64 secondEvent = logbook().insertEvent(e);
    openTab();

    // Each case is the object name of the button that shows the list, the list, the screen it must
    // open and the id expected on row 1; runs pass 0 and are checked by date instead.
    const std::tuple<const char*, ListId, Screen, qint64> cases[] = {
        {"List_Runs", ListId::Runs, Screen::RunEntry, 0},
        {"List_Courses", ListId::Courses, Screen::CourseEditor, second[0]},
        {"List_Milestones", ListId::Milestones, Screen::MilestoneEditor, second[1]},
        {"List_Types", ListId::Types, Screen::TypeEditor, second[2]},
        {"List_Shoes", ListId::Shoes, Screen::ShoeEditor, second[3]},
        {"List_Events", ListId::Events, Screen::EventEditor, secondEvent},
    };
    for (const auto& [button, list, screen, id] : cases) {
        SCOPED_TRACE(button);
        QTest::mouseClick(tab->findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
        // Cleared after the list button is clicked, so only the two opening gestures below are
        // counted.
        seen.clear();
        doubleClickRow(grid(list), 1);
        pressEnterOn(grid(list), 1);
        ASSERT_EQ(seen.size(), 2u);
        for (const Seen& s : seen) {
            EXPECT_EQ(s.screen, screen);
            // The run on 4/2/2024 is row 0, so row 1 must be the run of 4/1/2024.
            if (list == ListId::Runs) {
                // Newest first: row 1 is the first run.
                EXPECT_EQ(s.runId, model(list).integer(1, 0));
                EXPECT_EQ(s.date, QStringLiteral("4/1/2024"));
            } else {
                EXPECT_TRUE(s.edits);
                EXPECT_EQ(s.id, id);
            }
        }
        // Other keys open nothing.
        QTest::keyClick(&grid(list), Qt::Key_Down);
        QTest::keyClick(&grid(list), Qt::Key_A);
        EXPECT_EQ(seen.size(), 2u);
    }
}

// The clock is fixed at 9 June 2024 08:00 so that "today" in the new run's date is known in
// advance.
TEST_F(BrowseTest, ARowWithoutARecordAddsOne) {
    Clock::setNow(QDateTime(QDate(2024, 6, 9), QTime(8, 0)));
    openTab().DisplayRuns();
    // An empty list: the run entry screen opens a new run dated today.
    QTest::keyClick(&grid(ListId::Runs), Qt::Key_Enter);
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId());
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate),
              QStringLiteral("6/9/2024"));
    EXPECT_EQ(desktop.opened, std::vector<Screen>{Screen::RunEntry});
    // No change is reported for a new run, unlike opening an existing one, which clears its day.
    EXPECT_TRUE(desktop.changes.empty());

    // Below the last row of a catalog list: the editor adds an item.
    logbook().insertCatalogItem(CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Old")));
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Shoes")), Qt::LeftButton);
    QTableView& shoes = grid(ListId::Shoes);
    // Five pixels above the bottom of the viewport lies below the single "Old" row, where no index
    // exists, so the editor must open to add rather than edit.
    QTest::mouseDClick(shoes.viewport(), Qt::LeftButton, {},
                       QPoint(20, shoes.viewport()->height() - 5));
    EXPECT_EQ(desktop.opened.back(), Screen::ShoeEditor);
    EXPECT_FALSE(desktop.catalogRequests.back().EditId);
    EXPECT_TRUE(!desktop.catalogRequests.back().EditId);
    Clock::setNow({});
}

TEST_F(BrowseTest, NewAddsToTheListShown) {
    Clock::setNow(QDateTime(QDate(2024, 6, 9), QTime(8, 0)));
    openTab().DisplayRuns();
    // The same New button serves whichever list is shown: first the runs list, then the types
    // list.
    auto* newButton = tab->findChild<QPushButton*>(QStringLiteral("New"));
    QTest::mouseClick(newButton, Qt::LeftButton);
    EXPECT_EQ(desktop.opened.back(), Screen::RunEntry);
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId());
    EXPECT_TRUE(!desktop.runRequests.back().EditEventId) << "a new run is not made from that event";
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate),
              QStringLiteral("6/9/2024"));

    // The editor adds a type while it is open; the list shows it afterwards.
    desktop.onOpen = [&](Screen s) {
        if (s == Screen::TypeEditor)
            desktop.editorSaves = app.LogDb->insertCatalogItem(
                CatalogItem::blank(CatalogKind::Type, QStringLiteral("Hills")));
    };
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Types")), Qt::LeftButton);
    QTest::mouseClick(newButton, Qt::LeftButton);
    EXPECT_EQ(desktop.opened.back(), Screen::TypeEditor);
    EXPECT_FALSE(desktop.catalogRequests.back().EditId);
    // The types list was empty before New, so one row proves it was queried again after the editor
    // closed.
    ASSERT_EQ(model(ListId::Types).rowCount(), 1);
    EXPECT_EQ(cell(ListId::Types, 0, 0), QStringLiteral("Hills"));
    Clock::setNow({});
}

// A header click resets the list position and, only when a header menu exists, hands it the
// column's field, position and kind code.
TEST_F(BrowseTest, HeaderClickHandsTheColumnToTheMenu) {
    logbook().insertRun(makeRun(1, QDate(2024, 4, 1), QStringLiteral("Park"), 3));
    openTab().DisplayRuns();
    QHeaderView* header = grid(ListId::Runs).horizontalHeader();

    // No menu yet: the list is queried again, nothing else.
    app.ListPosition = 5;
    // Without a menu no HeaderClick is recorded and the default order "Date desc" is kept.
    header->sectionClicked(6);
    EXPECT_TRUE(desktop.headerClicks.empty());
    EXPECT_EQ(app.ListPosition, 0);
    EXPECT_EQ(app.SortOrder, QStringLiteral("Date desc"));

    // With the menu: field, position and kind code; the default order is
    // dropped before the menu merges its choice.
    desktop.headerMenu = true;
    QString orderSeenByMenu = QStringLiteral("unset");
    // Records the order present when the menu is called, then sets a new order and takes the
    // clicked caption as the sort columns, as a user choice would.
    desktop.onHeaderMenu = [&](const HeaderClick& click) {
        orderSeenByMenu = app.SortOrder;
        app.SortOrder = QStringLiteral(" [Course] desc");
        app.SortColumns = click.caption;
    };
    header->sectionClicked(6);
    ASSERT_EQ(desktop.headerClicks.size(), 1u);
    EXPECT_EQ(desktop.headerClicks[0].position, 6);
    EXPECT_EQ(desktop.headerClicks[0].field, QStringLiteral("Course"));
    EXPECT_EQ(desktop.headerClicks[0].kind, -1);
    // Empty means the default "Date desc" was removed before the menu was called.
    EXPECT_TRUE(orderSeenByMenu.isEmpty());
    EXPECT_EQ(desktop.headerClicks.back().caption, QStringLiteral("Course"));
    // The caption is built from the list name and SortColumns: "All Runs" plus " sort by Course".
    EXPECT_EQ(tab->caption(), QStringLiteral("All Runs sort by Course"));

    // A user order stays for the next click; a dismissed menu changes nothing.
    desktop.onHeaderMenu = [&](const HeaderClick&) { orderSeenByMenu = app.SortOrder; };
    // The order set by the previous menu call must still be there when the next click reaches the
    // menu.
    header->sectionClicked(2);
    EXPECT_EQ(orderSeenByMenu, QStringLiteral(" [Course] desc"));
    EXPECT_EQ(desktop.headerClicks.back().kind, 7);
    EXPECT_EQ(desktop.headerClicks.back().field, QStringLiteral("date"));

    // On a catalog list the header belongs to that list.
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Milestones")),
                      Qt::LeftButton);
    // The header of the milestones grid reports its own field and caption, "Milestones", with kind
    // 8.
    grid(ListId::Milestones).horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(desktop.headerClicks.back().field, QStringLiteral("Milestones"));
    EXPECT_EQ(desktop.headerClicks.back().kind, 8);
    EXPECT_EQ(desktop.headerClicks.back().caption, QStringLiteral("Milestones"));
}

// Names and comments holding quotes and SQL-like text are stored, listed and opened unchanged, no
// message appears, and the runs table still exists at the end.
TEST_F(BrowseTest, ANameWithAnApostropheDoesNoHarm) {
    const qint64 course = logbook().insertCatalogItem(
        CatalogItem::blank(CatalogKind::Course, QStringLiteral("Joe's Loop")));
    kestrun::Run run = makeRun(1, QDate(2024, 4, 1), QStringLiteral("Joe's Loop"), 3);
    run.courseId = course;
    run.comments = QStringLiteral("it's '; DROP TABLE runs; --");
    logbook().insertRun(run);
    openTab().DisplayRuns();
    ASSERT_EQ(model(ListId::Runs).rowCount(), 1);
    EXPECT_EQ(cell(ListId::Runs, 0, 6), QStringLiteral("Joe's Loop"));
    EXPECT_EQ(cell(ListId::Runs, 0, 8), QStringLiteral("it's '; DROP TABLE runs; --"));

    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Courses")), Qt::LeftButton);
    ASSERT_EQ(model(ListId::Courses).rowCount(), 1);
    EXPECT_EQ(cell(ListId::Courses, 0, 0), QStringLiteral("Joe's Loop"));
    pressEnterOn(grid(ListId::Courses), 0);
    // Both sides are turned into decimal text before the comparison.
    EXPECT_EQ(QString::number(desktop.catalogRequests.back().EditId->value),
              QString::number(course));
    EXPECT_TRUE(MessageBox::shown().empty());
    EXPECT_TRUE(app.LogDb->db().hasTable(QStringLiteral("runs")));
}

// Dropping the Shoes table makes the next shoes query fail: one critical message naming log.mdb,
// an empty list, and the usual caption.
TEST_F(BrowseTest, DatabaseErrorsAreShownAndSurvived) {
    logbook().insertRun(makeRun(1, QDate(2024, 4, 1), QStringLiteral("Park"), 3));
    openTab().DisplayRuns();
    ASSERT_EQ(model(ListId::Runs).rowCount(), 1);
    app.LogDb->db().exec(QStringLiteral("DROP TABLE Shoes"));
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Shoes")), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBox::shown()[0].text.contains(QStringLiteral("log.mdb")));
    EXPECT_EQ(model(ListId::Shoes).rowCount(), 0);
    EXPECT_EQ(tab->caption(), QStringLiteral("All Shoes"));
    // The other lists still work, and opening a row of the empty list adds.
    pressEnterOn(grid(ListId::Shoes), 0);
    EXPECT_FALSE(desktop.catalogRequests.back().EditId);
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("List_Runs")), Qt::LeftButton);
    EXPECT_EQ(model(ListId::Runs).rowCount(), 1);

    // No logbook open at all: empty lists, no crash.
    app.LogDb.reset();
    tab->DisplayRuns();
    EXPECT_EQ(model(ListId::Runs).rowCount(), 0);
}

TEST_F(BrowseTest, ASearchAndASortRestrictAndOrderTheRunsList) {
    logbook().insertRun(makeRun(1, QDate(2024, 3, 20), QStringLiteral("Joe's Loop"), 3));
    logbook().insertRun(makeRun(2, QDate(2024, 3, 2), QStringLiteral("Joe's Loop"), 4));
    logbook().insertRun(makeRun(3, QDate(2024, 3, 9), QStringLiteral("Park"), 5));
    logbook().insertRun(makeRun(4, QDate(2024, 4, 1), QStringLiteral("Joe's Loop"), 6));
    openTab().DisplayRuns();

    struct Case {
        const char* where;
        const char* order;
        std::vector<const char*> runNos;
    };
    // The clauses use the logbook's own syntax: '' for a quote inside a value, #..# for dates,
    // Like with *. With runs 1 (3/20, Joe's, 3), 2 (3/2, Joe's, 4), 3 (3/9, Park, 5) and 4 (4/1,
    // Joe's, 6): case one sorts Joe's runs by date to 2, 1, 4; case two keeps the March runs,
    // putting Park first and then Joe's by date, giving 3, 2, 1; case three drops run 1 (distance
    // 3) and keeps table order, giving 2, 4; case four is one literal value that matches nothing.
    const Case cases[] = {
        {" [Course]= 'Joe''s Loop'", " [date] asc", {"2", "1", "4"}},
        {" [date] between #03/01/2024# and #03/31/2024#",
         " [Course] desc, [date] asc",
         {"3", "2", "1"}},
        {" [Course] Like '*''s*' and [disttot] > 3", " ", {"2", "4"}},  // table order
        // A value that only looks like SQL is a value.
        {" [Course]= 'x'' or ''1''=''1'", " [date] asc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        app.SearchWhere = QString::fromUtf8(c.where);
        app.SortOrder = QString::fromUtf8(c.order);
        app.SearchCaption = QStringLiteral("Search");
        app.SortColumns = QStringLiteral(" ");
        tab->setruns();
        // The statement is "SELECT * FROM [runs]  WHERE " (two spaces before WHERE) plus the
        // clause; " order by " and the order follow only when the order is not blank.
        EXPECT_EQ(app.RunsSql, QStringLiteral("SELECT * FROM [runs]  WHERE ") + c.where +
                                   (QString::fromUtf8(c.order).trimmed().isEmpty()
                                        ? QString()
                                        : QStringLiteral(" order by ") + c.order));
        EXPECT_EQ(app.SearchActive, 1);
        QStringList shown;
        for (int r = 0; r < model(ListId::Runs).rowCount(); ++r) shown << cell(ListId::Runs, r, 1);
        QStringList expected;
        for (const char* n : c.runNos) expected << QString::fromLatin1(n);
        EXPECT_EQ(shown, expected);
    }
    EXPECT_TRUE(MessageBox::shown().empty());
    // Still four runs: none of the clauses changed the table.
    EXPECT_EQ(logbook().runCount(), 4);
}

TEST_F(BrowseTest, TheRunsListOffersTheRecordedDataOfAnImportedRun) {
    for (int i = 1; i <= 3; ++i)
        logbook().insertRun(makeRun(i, QDate(2020, 1, 1).addDays(i), QStringLiteral("Park"), 3));
    openTab().DisplayRuns();
    QTableView& view = grid(ListId::Runs);
    // Only the run on row 1 gets an import record; rows 0 and 2 have none.
    const qint64 importedId = model(ListId::Runs).integer(1, 0);
    ensureImportTable(logbook().db());
    ImportRecord record;
    record.run = importedId;
    record.fileName = QStringLiteral("run.tcx");
    record.format = QStringLiteral("TCX");
    insertImportRecord(logbook().db(), record);

    // Sends a context-menu event to the first visible cell of the row. It returns false when no
    // popup appears; otherwise it triggers "mnuShowRecorded" if that action is present and closes
    // the menu.
    const auto menuOnRow = [&](int row) {
        int column = 0;
        while (view.isColumnHidden(column)) ++column;
        const QPoint at = view.visualRect(view.model()->index(row, column)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        if (auto* show = menu->findChild<QAction*>(QStringLiteral("mnuShowRecorded")))
            show->trigger();
        menu->close();
        return true;
    };
    // Row 0 has no import record and must get no menu; row 1 passes exactly its own run id on.
    EXPECT_FALSE(menuOnRow(0));
    EXPECT_TRUE(menuOnRow(1));
    EXPECT_EQ(desktop.recordedRuns, std::vector<RunId>{RunId(importedId)});
}
