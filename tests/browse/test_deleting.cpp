// The Data tab's Delete: runs with their laps, catalog items after the
// in-use check, events always.
#include "BrowseFixture.h"

#include "browse/Deleting.h"
#include "logbook/Values.h"
#include "support/PlainLabels.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Adds helpers to the browse fixture: choosing a list and a row, pressing ListDel, and reading the
// "Can't Delete" window.
class Deleting : public BrowseTest {
  protected:
    // Selects through column 1, as pressEnterOn does in the open tests.
    void selectRow(ListId list, int row) {
        grid(list).setCurrentIndex(grid(list).model()->index(row, 1));
    }
    void showList(const char* button) {
        QTest::mouseClick(tab->findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }
    void clickDelete() {
        QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("ListDel")), Qt::LeftButton);
    }
    // What the "Can't Delete" window showed, read while it is open.
    struct Shown {
        QString title, label1, item, label2;
        QStringList lines;
    };
    // clickDelete blocks while the modal window is open, so a zero timer set beforehand runs
    // inside that window's event loop. It copies the labels and list lines, then presses Command1
    // to close the window. If no modal named "nodelete" is active, the fields stay empty.
    Shown answerNoDelete() {
        // Shared so that the timer callback can fill in the result after this function has already
        // set the timer.
        auto shown = std::make_shared<Shown>();
        QTimer::singleShot(0, [shown] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("nodelete")) return;
            shown->title = w->windowTitle();
            shown->label1 = w->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            shown->item = w->findChild<QLabel*>(QStringLiteral("itemname"))->text();
            shown->label2 = w->findChild<QLabel*>(QStringLiteral("Label2"))->text();
            auto* list = w->findChild<QListWidget*>(QStringLiteral("List1"));
            for (int i = 0; i < list->count(); ++i) shown->lines << list->item(i)->text();
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        });
        clickDelete();
        return *shown;
    }
};

// Runs 12 and 15 both use the shoe "Racers", so deleting it is refused, each run is listed as "Run
// #N on date = <short date>", and the shoe stays.
TEST_F(Deleting, ShoeInUseIsRefusedWithItsRuns) {
    const qint64 racers = logbook().insertCatalogItem(
        CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Racers")));
    for (int no : {12, 15}) {
        kestrun::Run r = makeRun(no, QDate(2001, 3, no), QStringLiteral("Park"), 3);
        r.shoeId = racers;
        r.shoe = QStringLiteral("Racers");
        logbook().insertRun(r);
    }
    openTab().DisplayRuns();
    showList("List_Shoes");
    selectRow(ListId::Shoes, 0);
    const Shown shown = answerNoDelete();
    EXPECT_EQ(shown.title, QStringLiteral("Can't Delete"));
    EXPECT_EQ(shown.label1, QStringLiteral("Kestrun is unable to delete the following item:"));
    // The item appears as "' Racers' from 'Shoes'", with a space before the name inside the
    // quotes.
    EXPECT_EQ(shown.item, QStringLiteral("' Racers' from 'Shoes'"));
    EXPECT_TRUE(shown.label2.startsWith(QStringLiteral("This item is currently being used")));
    EXPECT_EQ(
        shown.lines,
        QStringList(
            {QStringLiteral("Run #12 on date = ") + values::shortDateText(QDate(2001, 3, 12)),
             QStringLiteral("Run #15 on date = ") + values::shortDateText(QDate(2001, 3, 15))}));
    EXPECT_TRUE(app.LogDb->catalogItem(CatalogKind::Shoe, racers).has_value());
}

// A name written as HTML must reach the label unchanged and be displayed as text rather than
// rendered as a heading.
TEST_F(Deleting, AnItemNameWithMarkupIsShownAsWritten) {
    const QString name = QStringLiteral("<h1 style='color:red'>Hill</h1>");
    const qint64 hill = logbook().insertCatalogItem(CatalogItem::blank(CatalogKind::Course, name));
    kestrun::Run r = makeRun(3, QDate(2001, 3, 3), name, 3);
    r.courseId = hill;
    logbook().insertRun(r);
    openTab().DisplayRuns();
    showList("List_Courses");
    selectRow(ListId::Courses, 0);
    auto written = std::make_shared<bool>(false);
    QTimer::singleShot(0, [written] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("nodelete")) return;
        auto* item = w->findChild<QLabel*>(QStringLiteral("itemname"));
        *written = item->text().contains(QLatin1String("<h1")) && showsTextAsWritten(item);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    clickDelete();
    EXPECT_TRUE(*written);
}

// An unused course is deleted and the list is queried again, leaving "Alpha". An event is deleted
// without any usage check, and no screen opens for either.
TEST_F(Deleting, UnusedCourseAndAnyEventGo) {
    logbook().insertCatalogItem(CatalogItem::blank(CatalogKind::Course, QStringLiteral("Alpha")));
    const qint64 beta = logbook().insertCatalogItem(
        CatalogItem::blank(CatalogKind::Course, QStringLiteral("Beta")));
    SpecialEvent e;
    e.date = QDate(2002, 1, 1);
    e.display = QStringLiteral("Calendar");
    e.specialEvent = QStringLiteral("New Year");
    const qint64 event = logbook().insertEvent(e);
    openTab().DisplayRuns();
    showList("List_Courses");
    ASSERT_EQ(model(ListId::Courses).rowCount(), 2);
    selectRow(ListId::Courses, 1);
    clickDelete();
    EXPECT_FALSE(app.LogDb->catalogItem(CatalogKind::Course, beta).has_value());
    ASSERT_EQ(model(ListId::Courses).rowCount(), 1);  // shown again
    EXPECT_EQ(cell(ListId::Courses, 0, 0), QStringLiteral("Alpha"));

    showList("List_Events");
    selectRow(ListId::Events, 0);
    clickDelete();
    EXPECT_FALSE(app.LogDb->event(event).has_value());
    EXPECT_EQ(model(ListId::Events).rowCount(), 0);
    EXPECT_TRUE(desktop.opened.empty());
}

// Deleting the newest run removes its two laps, keeps the other run's lap, reports one change with
// the runs flag set and 4/2/2003 cleared, hides and then shows the main window, and opens Reset
// Totals.
TEST_F(Deleting, RunTakesItsLapsClearsItsDayAndOpensResetTotals) {
    const qint64 keep = logbook().insertRun(makeRun(1, QDate(2003, 4, 1), "Park", 3));
    const qint64 gone = logbook().insertRun(makeRun(2, QDate(2003, 4, 2), "Park", 5));
    kestrun::Lap lap;
    lap.dist = 2.5;
    logbook().replaceLaps(keep, {lap});
    logbook().replaceLaps(gone, {lap, lap});
    openTab().DisplayRuns();
    selectRow(ListId::Runs, 0);  // the newest first
    ASSERT_EQ(model(ListId::Runs).integer(0, 0), gone);
    clickDelete();
    EXPECT_FALSE(app.LogDb->run(gone).has_value());
    EXPECT_TRUE(app.LogDb->laps(gone).empty());
    EXPECT_EQ(app.LogDb->laps(keep).size(), 1u);
    ASSERT_EQ(desktop.changes.size(), 1u);
    EXPECT_TRUE(desktop.changes[0].runs);
    EXPECT_EQ(desktop.changes[0].daysCleared, std::vector<QDate>{QDate(2003, 4, 2)});
    EXPECT_EQ(desktop.mainWindow, (std::vector<bool>{false, true}));
    EXPECT_EQ(desktop.opened, std::vector<Screen>{Screen::ResetTotals});

    // Without the Reset Totals window the run still goes, and nothing opens.
    desktop.missing.insert(Screen::ResetTotals);
    desktop.opened.clear();
    tab->DisplayRuns();
    selectRow(ListId::Runs, 0);
    clickDelete();
    EXPECT_FALSE(app.LogDb->run(keep).has_value());
    EXPECT_TRUE(desktop.opened.empty());
}

}  // namespace
