/*
 * Tests the month and year calendar pages on a plain window, laid out as the main window holds
 * them, and MonthCalendar on its own. The fixture makes a fresh logbook with one "Easy" type. It
 * links the month page's dayOpened to the year page's clearDay and collects every PeriodPanel
 * either page emits in panels, so a test reads the latest totals from panels.back(). Tests add
 * rows, call build() to make the type colours and year styles, draw with SetMon or SetYr, and then
 * drive the widgets with QTest input. FakeDesktop records the screens, requests and change notices
 * the pages send instead of opening anything.
 */
#include "BrowseFixture.h"

#include "browse/CalendarPages.h"
#include "browse/MonthCalendar.h"
#include "browse/YearCalendar.h"
#include "logbook/ImportRecord.h"
#include "logbook/Values.h"
#include "ui/BusyDialog.h"
#include "ui/MessageBox.h"
#include "ui/PdfOutput.h"

#include <QApplication>

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>
#include <set>

using namespace kestrun;
using kestrun::test::FakeDesktop;

namespace {

// The two calendar pages on a plain window, as the main window holds them.
class CalendarPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(path);
        state.LogDb = std::make_unique<Logbook>(path);
        state.RunnerName = QStringLiteral("Pat O'Neill");
        // The type id is used by addRun and is what the year calendar stores as a day's style.
        easy = addType(QStringLiteral("Easy"), QStringLiteral("Green"));

        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QFrame(&window);
        auto* barLayout = new QHBoxLayout(bar);
        // The combo's index is the filter the month page reads: 1 Runs Only, 2 Events Only.
        display = new QComboBox(bar);
        display->addItems({QStringLiteral("Runs, Events, Other"), QStringLiteral("Runs Only"),
                           QStringLiteral("Events Only"), QStringLiteral("Non-Running Only")});
        barLayout->addWidget(display);
        barLayout->addStretch(1);
        layout->addWidget(bar);
        auto* monthHost = new QWidget(&window);
        auto* monthLayout = new QVBoxLayout(monthHost);
        layout->addWidget(monthHost, 1);
        auto* yearHost = new QWidget(&window);
        auto* yearLayout = new QVBoxLayout(yearHost);
        layout->addWidget(yearHost, 1);
        // The month page is given the bar's layout to place its buttons beside the filter combo.
        month = new MonthPage(state, state, state, desktop, colors, barLayout, display, monthLayout,
                              &window);
        year = new YearPage(state, state, state, desktop, yearLayout, &window);
        // Opening a day on the month page clears that day's style on the year calendar.
        QObject::connect(month, &MonthPage::dayOpened, year, &YearPage::clearDay);
        QObject::connect(month, &MonthPage::periodShown,
                         [this](const PeriodPanel& p) { panels.push_back(p); });
        QObject::connect(year, &YearPage::periodShown,
                         [this](const PeriodPanel& p) { panels.push_back(p); });
        window.resize(900, 1100);
        window.show();
    }
    void TearDown() override {}

    qint64 addType(const QString& name, const QString& display) {
        CatalogItem item = CatalogItem::blank(CatalogKind::Type, name);
        item.display = display;
        return state.LogDb->insertCatalogItem(item);
    }
    // Each run gets the next runNo. totalTime pads minutes with spaces and seconds with zeros, so
    // 45:30 becomes "   45:30" and 5:00 becomes "    5:00".
    qint64 addRun(const QDate& date, double dist, int minutes, int seconds) {
        kestrun::Run r;
        r.runNo = ++runNo;
        r.date = date;
        r.disttot = dist;
        r.mintot = minutes;
        r.sectot = seconds;
        r.totalTime =
            QStringLiteral("   %1:%2").arg(minutes, 2).arg(seconds, 2, 10, QLatin1Char('0'));
        r.type = QStringLiteral("Easy");
        r.typeId = easy;
        r.imageNo = 1;
        return state.LogDb->insertRun(r);
    }
    // An event shown on the calendar with colour 1; when repeat is set it also shows on the same
    // day in other years.
    qint64 addEvent(const QDate& date, const QString& line1, bool repeat = false) {
        SpecialEvent e;
        e.date = date;
        e.month = date.month();
        e.repeat = repeat;
        e.specialEvent = line1;
        e.display = QStringLiteral("Calendar");
        e.color = 1;
        e.line1 = line1;
        return state.LogDb->insertEvent(e);
    }
    // Type colours come from the logbook, so build() must run after types are added and before the
    // pages draw.
    void build() {
        calendar::BuildTypeColors(*state.LogDb, colors);
        year->applyStyles(colors);
    }
    // The calendars are found by object name inside the window.
    MonthCalendar* monthCalendar() const {
        return window.findChild<MonthCalendar*>(QStringLiteral("ctMonth1"));
    }
    YearCalendar* yearCalendar() const {
        return window.findChild<YearCalendar*>(QStringLiteral("SSYear1"));
    }
    void doubleClickDay(int day) {
        QTest::mouseDClick(monthCalendar(), Qt::LeftButton, {},
                           monthCalendar()->dayRect(day).center());
    }
    void doubleClickDate(const QDate& date) {
        QTest::mouseDClick(yearCalendar(), Qt::LeftButton, {},
                           yearCalendar()->dayRect(date).center());
    }

    QTemporaryDir dir;
    QString path;
    AppState state;
    FakeDesktop desktop;
    calendar::TypeColors colors;
    QWidget window;
    QComboBox* display = nullptr;
    MonthPage* month = nullptr;
    YearPage* year = nullptr;
    std::vector<PeriodPanel> panels;
    qint64 easy = 0;
    int runNo = 0;
};

}  // namespace

TEST_F(CalendarPagesTest, MonthDaysAreReadAloudDayByDay) {
    addRun(QDate(2001, 3, 3), 5.5, 45, 30);
    addEvent(QDate(2001, 3, 17), QStringLiteral("St Patrick"));
    build();
    month->SetMon(QDate(2001, 3, 17));
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels.back().caption, QStringLiteral("Weekly Totals: 'March2001'"));

    QAccessibleInterface* cal = QAccessible::queryAccessibleInterface(monthCalendar());
    ASSERT_NE(cal, nullptr);
    // One accessible child per day of March, with child index day minus one, so child(2) is 3
    // March.
    ASSERT_EQ(cal->childCount(), 31);
    QAccessibleInterface* third = cal->child(2);
    EXPECT_EQ(third->role(), QAccessible::Cell);
    EXPECT_TRUE(third->text(QAccessible::Name).contains(QStringLiteral("March 3, 2001")));
    // Pace is total time over distance: 45:30 over 5.5 mi is about 8.27 minutes, shown as 08:16
    // per mile.
    EXPECT_EQ(third->text(QAccessible::Description),
              QStringLiteral("Easy\n 5.5 mi @ 08:16 \nTime: 45:30"));
    EXPECT_FALSE(third->state().selected);
    // SetMon selects the day of the date it is given, here the 17th.
    EXPECT_TRUE(cal->child(16)->state().selected);
    EXPECT_EQ(cal->child(16)->text(QAccessible::Description), QStringLiteral("St Patrick"));
    EXPECT_EQ(cal->child(17)->text(QAccessible::Description), QString());
    // Child rects are in global coordinates, so the calendar's point for day 3 is mapped to global
    // before the check.
    EXPECT_TRUE(cal->child(2)->rect().intersects(
        QRect(monthCalendar()->mapToGlobal(monthCalendar()->dayRect(3).center()), QSize(1, 1))));

    // Another month, another number of days.
    month->SetMon(QDate(2001, 2, 1));
    // February 2001 has 28 days, and the children follow the month shown.
    EXPECT_EQ(cal->childCount(), 28);
}

TEST_F(CalendarPagesTest, DoubleClickOpensTheDaysRunEventOrANewRun) {
    const qint64 run = addRun(QDate(2001, 3, 3), 5, 40, 0);
    const qint64 event = addEvent(QDate(2001, 3, 17), QStringLiteral("Party"));
    const qint64 yearly = addEvent(QDate(1990, 3, 20), QStringLiteral("Birthday"), true);
    build();
    year->SetYr(2001);
    month->SetMon(QDate(2001, 3, 1));
    // A run's day carries its type id as the style on the year calendar.
    EXPECT_EQ(yearCalendar()->dayStyle(QDate(2001, 3, 3)), QString::number(easy));

    doubleClickDay(3);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened.back(), Screen::RunEntry);
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId(run));
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate),
              values::shortDateText(QDate(2001, 3, 3)));
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{false});
    // Opening the run clears its day on the year calendar.
    EXPECT_EQ(yearCalendar()->dayStyle(QDate(2001, 3, 3)), QString());

    // The event editor is not there: the user is told, nothing opens.
    desktop.missing.insert(Screen::EventEditor);
    // With the event editor missing, the double-click shows a message and no screen opens.
    doubleClickDay(17);
    EXPECT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().back().text.contains(QStringLiteral("not available")));
    desktop.missing.clear();
    doubleClickDay(17);
    EXPECT_EQ(desktop.opened.back(), Screen::EventEditor);
    EXPECT_EQ(desktop.eventRequests.back().EditEventId, EventId(event));
    EXPECT_EQ(state.ListMode, QStringLiteral("Events"));
    // Three Right presses move from the 17th to the 20th, the yearly birthday entered in 1990;
    // Return opens it as a double-click would.
    QTest::keyClick(monthCalendar(), Qt::Key_Right);
    QTest::keyClick(monthCalendar(), Qt::Key_Right);
    QTest::keyClick(monthCalendar(), Qt::Key_Right);
    QTest::keyClick(monthCalendar(), Qt::Key_Return);
    EXPECT_EQ(desktop.eventRequests.back().EditEventId, EventId(yearly));

    // An empty day starts a new run there without reading the logbook: a
    // run added after the drawing is not found.
    addRun(QDate(2001, 3, 25), 3, 30, 0);
    doubleClickDay(25);
    EXPECT_EQ(desktop.opened.back(), Screen::RunEntry);
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId());
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate),
              values::shortDateText(QDate(2001, 3, 25)));
    // The new run is not tied to any event.
    EXPECT_TRUE(!desktop.runRequests.back().EditEventId);
}

TEST_F(CalendarPagesTest, MonthNavigationFilterAndToolbar) {
    addRun(QDate(2001, 4, 10), 4, 36, 0);
    addEvent(QDate(2001, 4, 11), QStringLiteral("Dentist"));
    build();
    state.MonthDate = QDate(2001, 3, 15);
    month->SetMon(state.MonthDate);
    monthCalendar()->setFocus();
    // PageDown goes to the next month and selects its first day; state.MonthDate follows.
    QTest::keyClick(monthCalendar(), Qt::Key_PageDown);
    EXPECT_EQ(state.MonthDate, QDate(2001, 4, 1));
    EXPECT_EQ(monthCalendar()->selectedDay(), 1);
    EXPECT_EQ(panels.back().caption, QStringLiteral("Weekly Totals: 'April2001'"));
    EXPECT_EQ(monthCalendar()->day(10).line1, QStringLiteral("Easy"));
    // With Ctrl the page is a year; the arrows move the day.
    QTest::keyClick(monthCalendar(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(state.MonthDate, QDate(2000, 4, 1));
    QTest::keyClick(monthCalendar(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(state.MonthDate, QDate(2001, 4, 1));
    // Down moves a week and Right a day: from day 1, 1 + 7 + 1 = 9.
    QTest::keyClick(monthCalendar(), Qt::Key_Down);
    QTest::keyClick(monthCalendar(), Qt::Key_Right);
    EXPECT_EQ(monthCalendar()->selectedDay(), 9);

    display->setCurrentIndex(2);  // Events Only
    EXPECT_FALSE(monthCalendar()->day(10).hasText());
    EXPECT_EQ(monthCalendar()->day(11).line1, QStringLiteral("Dentist"));
    // Under Events Only, the totals panel's second row counts the one event, shown as "1 ".
    EXPECT_EQ(panels.back().rows[1].count, QStringLiteral("1 "));
    display->setCurrentIndex(1);  // Runs Only
    EXPECT_FALSE(monthCalendar()->day(11).hasText());
    EXPECT_TRUE(monthCalendar()->day(10).hasText());

    auto* newRun = window.findChild<QPushButton*>(QStringLiteral("btNewRun"));
    auto* delRun = window.findChild<QPushButton*>(QStringLiteral("btDelRun"));
    auto* addEvent = window.findChild<QPushButton*>(QStringLiteral("btAddEvent"));
    auto* calc = window.findChild<QPushButton*>(QStringLiteral("bt1Calc"));
    ASSERT_TRUE(newRun && delRun && addEvent && calc);
    EXPECT_EQ(newRun->text(), QStringLiteral("Ne&w Run"));
    EXPECT_TRUE(delRun->isEnabled());
    // Buttons whose screens are missing are disabled once updateCommands runs; New Run stays
    // enabled.
    desktop.missing = {Screen::EventEditor, Screen::Calculator};
    month->updateCommands();
    EXPECT_FALSE(addEvent->isEnabled());
    EXPECT_FALSE(calc->isEnabled());
    EXPECT_TRUE(newRun->isEnabled());
    monthCalendar()->setSelectedDay(20);
    // A new run is dated on the selected day, 20 April.
    QTest::mouseClick(newRun, Qt::LeftButton);
    EXPECT_EQ(desktop.opened.back(), Screen::RunEntry);
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId());
    EXPECT_TRUE(!desktop.runRequests.back().EditEventId) << "a new run is not made from that race";
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate),
              values::shortDateText(QDate(2001, 4, 20)));
}

TEST_F(CalendarPagesTest, ACancelledFillKeepsTheMonthOrYearDrawnBefore) {
    addRun(QDate(2001, 3, 10), 4, 36, 0);
    {
        // A busy April: enough runs that its read asks whether to go on.
        Transaction tx(state.LogDb->db());
        // 1500 runs over days 1 to 30 of April, in one transaction.
        for (int i = 0; i < 1500; ++i) addRun(QDate(2001, 4, 1 + i % 30), 3, 27, 0);
        tx.commit();
    }
    build();
    state.MonthDate = QDate(2001, 3, 1);
    month->SetMon(QDate(2001, 3, 15));
    // The captions are kept to show that a cancelled fill leaves the panel as it was.
    const QString march = panels.back().caption;
    year->SetYr(2000);
    state.YearDate = QDate(2000, 1, 1);
    const QString yearCaption = panels.back().caption;

    // With no delay the busy dialog shows at once, so the queued click finds it; the delay is set
    // back to 500 afterwards.
    BusyDialog::setDelayMs(0);
    // Queues a zero-time timer that runs inside the fill's event loop and clicks Cancel on the
    // visible busy dialog.
    const auto cancelTheFill = [] {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("BusyDialog") && w->isVisible())
                    w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
    };
    monthCalendar()->setFocus();
    cancelTheFill();
    QTest::keyClick(monthCalendar(), Qt::Key_PageDown);
    // After the cancel the month date, month, selected day and drawn days are still March's.
    EXPECT_EQ(state.MonthDate, QDate(2001, 3, 1));
    EXPECT_EQ(monthCalendar()->month(), 3);
    EXPECT_EQ(monthCalendar()->selectedDay(), 15);
    EXPECT_EQ(monthCalendar()->day(10).line1, QStringLiteral("Easy"));
    EXPECT_EQ(panels.back().caption, march);

    yearCalendar()->setFocus();
    cancelTheFill();
    QTest::keyClick(yearCalendar(), Qt::Key_PageDown);  // to 2001, April's year
    EXPECT_EQ(yearCalendar()->year(), 2000);
    EXPECT_EQ(state.YearDate, QDate(2000, 1, 1));
    EXPECT_EQ(panels.back().caption, yearCaption);
    BusyDialog::setDelayMs(500);
    // Cancelling shows no message.
    EXPECT_TRUE(MessageBox::shown().empty());

    // Without a cancel the same key moves the year to 2001.
    QTest::keyClick(yearCalendar(), Qt::Key_PageDown);
    EXPECT_EQ(yearCalendar()->year(), 2001);
    EXPECT_EQ(state.YearDate, QDate(2001, 1, 1));
}

// Offscreen test machines have no printer: "Print Month" says so and offers
// the PDF; "Save as PDF..." writes the same page.
TEST_F(CalendarPagesTest, PrintedMonthCarriesTheRunnersNameAndTheDays) {
    // Without a printer, Print Month offers the PDF instead of printing.
    if (pdf::printerInstalled()) GTEST_SKIP() << "a printer is installed here";
    addRun(QDate(2001, 3, 3), 5.5, 45, 30);
    addEvent(QDate(2001, 3, 17), QStringLiteral("St Patrick"));
    build();
    month->SetMon(QDate(2001, 3, 1));
    const auto click = [&](const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };
    // pdftotext with -layout writes the PDF's text to standard output.
    const auto pdfText = [](const QString& pdf) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };

    // The count of file names suggested so far, taken before the two clicks.
    const qsizetype asked = pdf::suggestedFiles().size();
    pdf::setNextFile(QString());
    click("btPrtCal");  // answered Yes, then the file dialog is cancelled
    pdf::setNextFile(QString());
    click("btPdfCal");
    // Both clicks suggested a name, the latest being "March 2001.pdf"; both dialogs were
    // cancelled, so no PDF was written.
    EXPECT_EQ(pdf::suggestedFiles().size(), asked + 2);
    EXPECT_EQ(pdf::suggestedFiles().back(), QStringLiteral("March 2001.pdf"));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
    // Only Print shows the no-printer notice; Save as PDF shows no message.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.startsWith(
        QStringLiteral("No printer is installed on this computer, so the month")));

    const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
    pdf::setNextFile(pdf);
    click("btPrtCal");
    // A copy for a person to look at, when asked for.
    if (const QString shots = qEnvironmentVariable("KESTRUN_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, shots + QStringLiteral("/month.pdf"));
    const QString out = pdfText(pdf);
    EXPECT_TRUE(out.contains(QStringLiteral("Pat O'Neill - March 2001"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("5.5 mi @ 08:16")));
    EXPECT_TRUE(out.contains(QStringLiteral("Time: 45:30")));
    EXPECT_TRUE(out.contains(QStringLiteral("St Patrick")));
    EXPECT_TRUE(out.contains(QStringLiteral("Thursday")));

    pdf::setNextFile(dir.filePath(QStringLiteral("saved.pdf")));
    click("btPdfCal");
    // The saved PDF carries the same text as the printed one.
    EXPECT_EQ(pdfText(dir.filePath(QStringLiteral("saved.pdf"))), out);
    EXPECT_EQ(MessageBox::shown().size(), 2u);  // only the two offers
}

TEST_F(CalendarPagesTest, YearCalendarPaintsOpensAndReadsItsDays) {
    const qint64 run = addRun(QDate(2003, 5, 5), 5, 40, 0);
    addEvent(QDate(1999, 8, 1), QStringLiteral("Birthday"), true);
    build();
    year->SetYr(2003);
    EXPECT_EQ(panels.back().caption, QStringLiteral("Monthly Totals: '2003'"));
    // The yearly event from 1999 shows in 2003 with style "Y".
    EXPECT_EQ(yearCalendar()->dayStyle(QDate(2003, 8, 1)), QStringLiteral("Y"));
    // The type's "Green" display is painted as this colour.
    EXPECT_EQ(yearCalendar()->styleColour(QString::number(easy)), QColor(192, 255, 192));

    QAccessibleInterface* cal = QAccessible::queryAccessibleInterface(yearCalendar());
    // 2003 has 365 days, with the child index counted in days from 1 January; 5 May is index 31 +
    // 28 + 31 + 30 + 4 = 124.
    ASSERT_EQ(cal->childCount(), 365);
    QAccessibleInterface* may5 = cal->child(QDate(2003, 1, 1).daysTo(QDate(2003, 5, 5)));
    EXPECT_TRUE(may5->text(QAccessible::Name).contains(QStringLiteral("May 5, 2003")));
    EXPECT_EQ(may5->text(QAccessible::Description), QString::number(easy));

    // Unpainted: a new run, without reading the logbook.
    addRun(QDate(2003, 5, 6), 3, 30, 0);
    // The day has no style because the run was added after painting, so a new run is started
    // there.
    doubleClickDate(QDate(2003, 5, 6));
    EXPECT_EQ(desktop.opened.back(), Screen::RunEntry);
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId());
    EXPECT_EQ(values::shortDateText(desktop.runRequests.back().NewRunDate),
              values::shortDateText(QDate(2003, 5, 6)));
    EXPECT_TRUE(yearCalendar()->selectedDate() == QDate(2003, 5, 6));

    // Opening the run clears its day's style, as on the month page.
    doubleClickDate(QDate(2003, 5, 5));
    EXPECT_EQ(desktop.runRequests.back().CurrentRunId, RunId(run));
    EXPECT_EQ(yearCalendar()->dayStyle(QDate(2003, 5, 5)), QString());
    EXPECT_EQ(desktop.mainWindow.back(), false);
    // Styles stay until cleared: painting again brings back the run's day.
    year->SetYr(2003);
    EXPECT_EQ(yearCalendar()->dayStyle(QDate(2003, 5, 5)), QString::number(easy));

    // Another year shown by the user: painted and remembered.
    yearCalendar()->setFocus();
    QTest::keyClick(yearCalendar(), Qt::Key_PageDown);
    // Moving to another year records it in state.YearDate and paints it, repeat events included.
    EXPECT_EQ(state.YearDate, QDate(2004, 1, 1));
    EXPECT_EQ(panels.back().caption, QStringLiteral("Monthly Totals: '2004'"));
    EXPECT_EQ(yearCalendar()->dayStyle(QDate(2004, 8, 1)), QStringLiteral("Y"));
}

TEST_F(CalendarPagesTest, YearCalendarStaysInItsRange) {
    build();
    // The year calendar is held to its range: 31 December 2050 becomes 30 December, PageDown stays
    // at 2050, and 5 January 1949 becomes 31 December 1949.
    year->SetYr(2050);
    yearCalendar()->setSelectedDate(QDate(2050, 12, 31));
    EXPECT_EQ(yearCalendar()->selectedDate(), QDate(2050, 12, 30));
    QTest::keyClick(yearCalendar(), Qt::Key_PageDown);
    EXPECT_EQ(yearCalendar()->year(), 2050);
    yearCalendar()->setSelectedDate(QDate(1949, 1, 5));
    EXPECT_EQ(yearCalendar()->selectedDate(), QDate(1949, 12, 31));
    EXPECT_EQ(yearCalendar()->year(), 1949);
}

TEST_F(CalendarPagesTest, ADatabaseFailureIsToldAndTheCalendarsStay) {
    addRun(QDate(2001, 3, 3), 5, 40, 0);
    build();
    // Dropping the runs table makes every read fail.
    state.LogDb->db().exec(QStringLiteral("DROP TABLE runs"));
    month->SetMon(QDate(2001, 3, 1));
    // Each failed draw shows one warning, leaves the days empty and emits no totals panel, while
    // the year still changes to 2001.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().icon, QMessageBox::Warning);
    EXPECT_FALSE(monthCalendar()->day(3).hasText());
    year->SetYr(2001);
    EXPECT_EQ(MessageBox::shown().size(), 2u);
    EXPECT_TRUE(panels.empty());
    EXPECT_EQ(yearCalendar()->year(), 2001);
}

TEST_F(CalendarPagesTest, WeeksStartOnTheRunnersDay) {
    build();
    for (int monday : {0, 1}) {
        state.WeekStartsMonday = monday;
        month->SetMon(QDate(2001, 3, 1));  // 1 March 2001 is a Thursday
        MonthCalendar* cal = monthCalendar();
        // The first column is Monday 5 March when weeks start on Monday, Sunday 4 March otherwise;
        // no day sits left of it.
        const int firstColumn = cal->dayRect(monday ? 5 : 4).left();  // Monday 5, Sunday 4
        for (int d = 1; d <= 31; ++d) EXPECT_GE(cal->dayRect(d).left(), firstColumn) << d;
        // The last day of the first week lines up with the same weekday a week later and sits
        // right of day 1.
        EXPECT_EQ(cal->dayRect(monday ? 4 : 3).left(), cal->dayRect(monday ? 11 : 10).left());
        EXPECT_GT(cal->dayRect(monday ? 4 : 3).left(), cal->dayRect(1).left());
    }
}

TEST_F(CalendarPagesTest, MonthDeleteTakesTheDaysRunOrStoredEvent) {
    const qint64 run = addRun(QDate(2001, 3, 3), 5.5, 45, 30);
    kestrun::Lap lap;
    lap.dist = 5.5;
    state.LogDb->replaceLaps(run, {lap});
    // The walk has no distance, and Delete on its day removes nothing.
    const qint64 walk = addRun(QDate(2001, 3, 5), 0, 30, 0);  // no distance: no second line
    SpecialEvent race;
    race.date = QDate(2001, 3, 10);
    race.month = 3;
    race.display = QStringLiteral("Race");
    race.color = 3;
    race.line1 = QStringLiteral("Spring 5K");
    race.line2 = QStringLiteral("7:00");
    const qint64 raceId = state.LogDb->insertEvent(race);
    race.date = QDate(2000, 3, 12);
    race.repeat = true;
    const qint64 yearly = state.LogDb->insertEvent(race);
    build();
    month->SetMon(QDate(2001, 3, 1));
    monthCalendar()->setFocus();

    monthCalendar()->setSelectedDay(5);
    QTest::keyClick(monthCalendar(), Qt::Key_Delete);
    EXPECT_TRUE(state.LogDb->run(walk).has_value());
    // The 12th shows the race entered for 2000 with repeat; Delete leaves that stored event in
    // place.
    monthCalendar()->setSelectedDay(12);  // shown from 2000 by its yearly repeat
    ASSERT_FALSE(monthCalendar()->day(12).line2.isEmpty());
    QTest::keyClick(monthCalendar(), Qt::Key_Delete);
    EXPECT_TRUE(state.LogDb->event(yearly).has_value());
    EXPECT_TRUE(desktop.opened.empty());

    monthCalendar()->setSelectedDay(3);
    QTest::keyClick(monthCalendar(), Qt::Key_Delete);
    // Deleting the day's run removes its laps too, redraws the day and reports the cleared day as
    // a runs change.
    EXPECT_FALSE(state.LogDb->run(run).has_value());
    EXPECT_TRUE(state.LogDb->laps(run).empty());
    EXPECT_FALSE(monthCalendar()->day(3).hasText());  // drawn again
    ASSERT_EQ(desktop.changes.size(), 1u);
    EXPECT_TRUE(desktop.changes[0].runs);
    EXPECT_EQ(desktop.changes[0].daysCleared, std::vector<QDate>{QDate(2001, 3, 3)});
    // A run delete is followed by opening Reset Totals.
    EXPECT_EQ(desktop.opened, std::vector<Screen>{Screen::ResetTotals});

    // "Delete Run" deletes an event too, and no Reset Totals follows.
    monthCalendar()->setSelectedDay(10);
    // An event delete is reported as a catalog change, not a runs change, and opens nothing.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btDelRun")), Qt::LeftButton);
    EXPECT_FALSE(state.LogDb->event(raceId).has_value());
    EXPECT_EQ(desktop.opened.size(), 1u);
    ASSERT_EQ(desktop.changes.size(), 2u);
    EXPECT_FALSE(desktop.changes[1].runs);
    EXPECT_TRUE(desktop.changes[1].catalogs);
    EXPECT_EQ(desktop.changes[1].daysCleared, std::vector<QDate>{QDate(2001, 3, 10)});
}

TEST_F(CalendarPagesTest, YearDeleteTakesOnlyTheFirstRunOfTheDay) {
    const qint64 first = addRun(QDate(2001, 6, 9), 3, 24, 0);
    // Two runs on one day; Delete on the year calendar takes the first and leaves the second.
    const qint64 second = addRun(QDate(2001, 6, 9), 5, 40, 0);
    build();
    year->SetYr(2001);
    yearCalendar()->setFocus();
    yearCalendar()->setSelectedDate(QDate(2001, 6, 8));  // nothing there
    QTest::keyClick(yearCalendar(), Qt::Key_Delete);
    EXPECT_TRUE(desktop.opened.empty());
    yearCalendar()->setSelectedDate(QDate(2001, 6, 9));
    QTest::keyClick(yearCalendar(), Qt::Key_Delete);
    EXPECT_FALSE(state.LogDb->run(first).has_value());
    EXPECT_TRUE(state.LogDb->run(second).has_value());
    // The day keeps a style because the second run is still there.
    EXPECT_FALSE(yearCalendar()->dayStyle(QDate(2001, 6, 9)).isEmpty());  // the second run
    EXPECT_EQ(desktop.opened, std::vector<Screen>{Screen::ResetTotals});
}

// The weekday header is all long names, all short or all narrow whatever the
// width; never "Wed" beside "Thursday".
TEST(MonthCalendarFit, WeekdayNamesAreAllOfOneLength) {
    MonthCalendar cal;
    // December 2026 is shown while the width is swept from the minimum to 1400 in steps of 10.
    cal.setMonth(2026, 12, 1);
    const QLocale locale;
    const std::pair<QLocale::FormatType, const char*> formats[] = {
        {QLocale::LongFormat, "long"},
        {QLocale::ShortFormat, "short"},
        {QLocale::NarrowFormat, "narrow"}};
    std::set<std::string> seen;
    for (int width = cal.minimumWidth(); width <= 1400; width += 10) {
        cal.resize(width, 500);
        const QStringList names = cal.weekdayHeaders();
        ASSERT_EQ(names.size(), 7);
        const char* kind = nullptr;
        for (const auto& [format, name] : formats)
            if (names[1] == locale.dayName(1, format) && names[3] == locale.dayName(3, format))
                kind = name;
        ASSERT_NE(kind, nullptr) << width;
        seen.insert(kind);
        for (int c = 0; c < 7; ++c) {
            // Column 0 is Sunday, weekday 7 in Qt; columns 1 to 6 are Monday to Saturday.
            const int weekday = c == 0 ? 7 : c;
            for (const auto& [format, name] : formats) {
                if (name == std::string(kind)) {
                    EXPECT_EQ(names[c], locale.dayName(weekday, format)) << width << " " << c;
                }
            }
        }
    }
    // The range of widths crossed from short to long names.
    EXPECT_TRUE(seen.count("long") && seen.count("short"));
}

// A run's texts in a narrow cell: shortened in whole words on the day, and
// whole in the day's tooltip; a day that shows all of its texts keeps the
// calendar's own tooltip.
TEST(MonthCalendarFit, ShortenedDayTextsAreWholeInTheTooltip) {
    MonthCalendar cal;
    cal.setMonth(2026, 12, 1);
    // Indexed by day of the month, so days[9] is the 9th.
    std::array<calendar::DayCell, 32> days{};
    days[9] = {QStringLiteral("Long Run"), QStringLiteral("13.1 mi @ 8:21"),
               QStringLiteral("Time: 1:49:23"), calendar::kNoColour, 0};
    days[10] = {QStringLiteral("Easy"), {}, {}, calendar::kNoColour, 0};
    cal.setDays(days);
    // The minimum size forces the long texts to be shortened.
    cal.resize(cal.minimumSize());
    cal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
    const auto hover = [&](int day) {
        QToolTip::hideText();
        const QPoint at = cal.dayRect(day).center();
        QHelpEvent help(QEvent::ToolTip, at, cal.mapToGlobal(at));
        QApplication::sendEvent(&cal, &help);
        // An empty string when no tooltip showed.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover(9), QStringLiteral("Long Run\n13.1 mi @ 8:21\nTime: 1:49:23"));
    // Day 10 shows all of its text, so it gets the calendar's own tooltip.
    EXPECT_EQ(hover(10), cal.toolTip());
    QToolTip::hideText();
}

// The menu of the right mouse button on a day whose run came from a watch
// file shows what the watch recorded; other days have no menu.
TEST_F(CalendarPagesTest, AnImportedRunsDayOffersItsRecordedData) {
    const qint64 typed = addRun(QDate(2001, 3, 3), 5, 40, 0);
    const qint64 imported = addRun(QDate(2001, 3, 4), 6, 48, 0);
    // The import table is made before a record is stored in it.
    ensureImportTable(state.LogDb->db());
    ImportRecord record;
    record.run = imported;
    record.fileName = QStringLiteral("sunday.fit");
    record.format = QStringLiteral("FIT");
    insertImportRecord(state.LogDb->db(), record);
    build();
    year->SetYr(2001);
    month->SetMon(QDate(2001, 3, 1));
    ASSERT_NE(typed, imported);

    // Chooses the menu's item on the day the calendar's menu opens for;
    // false when no menu opened.
    const auto menuOn = [](QWidget* calendar, const QPoint& at, QContextMenuEvent::Reason how) {
        QContextMenuEvent event(how, at, calendar->mapToGlobal(at));
        QApplication::sendEvent(calendar, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup means the day offered no menu.
        if (!menu) return false;
        QAction* show = menu->findChild<QAction*>(QStringLiteral("mnuShowRecorded"));
        EXPECT_NE(show, nullptr);
        EXPECT_EQ(show ? show->text() : QString(), QStringLiteral("Show &Recorded Data..."));
        // Triggering the item adds the run to desktop.recordedRuns.
        if (show) show->trigger();
        menu->close();
        return true;
    };
    monthCalendar()->setSelectedDay(3);
    // A keyboard menu opens for the selected day; the typed run on the 3rd gets none.
    EXPECT_FALSE(menuOn(monthCalendar(), {}, QContextMenuEvent::Keyboard));
    monthCalendar()->setSelectedDay(4);
    EXPECT_TRUE(menuOn(monthCalendar(), {}, QContextMenuEvent::Keyboard));
    EXPECT_EQ(desktop.recordedRuns, std::vector<RunId>{RunId(imported)});

    // On the year calendar, by the mouse at the day.
    EXPECT_FALSE(menuOn(yearCalendar(), yearCalendar()->dayRect(QDate(2001, 3, 3)).center(),
                        QContextMenuEvent::Mouse));
    EXPECT_TRUE(menuOn(yearCalendar(), yearCalendar()->dayRect(QDate(2001, 3, 4)).center(),
                       QContextMenuEvent::Mouse));
    EXPECT_EQ(desktop.recordedRuns, (std::vector<RunId>{RunId(imported), RunId(imported)}));
}
