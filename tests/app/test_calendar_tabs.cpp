/*
 * Starts the real desktop on the Month tab, checks the month calendar and the summary panel it
 * fills, switches between the Average and Total views, then moves to the Year tab and checks the
 * panel again. The panel's labels are looked up by object name. text returns a marker string when
 * a label is absent, so a wrong name shows up as a readable mismatch. shown reads the label
 * without a null check. Screenshots are written only when KESTRUN_SHOTS names a folder.
 */
#include "AppFixture.h"

#include "browse/MonthCalendar.h"
#include "browse/YearCalendar.h"
#include "ui/SummaryPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

QString text(DeskTop& desk, const char* name) {
    QLabel* label = desk.summaryPanel()->label(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

bool shown(DeskTop& desk, const char* name) {
    return !desk.summaryPanel()->label(QString::fromLatin1(name))->isHidden();
}

// Screenshots for a person to look at, when asked for.
void saveShot(QWidget* widget, const QString& name) {
    // An unset or empty variable skips the grab, so ordinary runs write no files; a folder of
    // /tmp/s and the name month.png give /tmp/s/month.png.
    const QString folder = qEnvironmentVariable("KESTRUN_SHOTS");
    if (!folder.isEmpty()) widget->grab().save(folder + QLatin1Char('/') + name);
}

}  // namespace

// The sample logbook through the real desktop: the calendars paint, the
// summary panel shows the period, and Totals/Average redraw what is shown.
TEST_F(AppFixture, CalendarTabsFillThePeriodPanel) {
    editRunner(1, [](Runner& r) {
        r.starttab = 1;
        r.defaultLast = true;
        r.defaultToday = false;
    });
    ASSERT_TRUE(start());
    // A fixed window size gives the screenshots the same layout from run to run.
    desk->resize(1400, 950);
    ShowRuns* main = desk->mainWindow();
    auto* month = main->findChild<MonthCalendar*>(QStringLiteral("ctMonth1"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->year(), state.MonthDate.year());
    EXPECT_EQ(month->month(), state.MonthDate.month());
    EXPECT_TRUE(month->day(state.MonthDate.day()).hasText());
    // The month name and the year are joined with no space between them; March 2001 gives Weekly
    // Totals: 'March2001'.
    const QString monthCaption = QStringLiteral("Weekly Totals: '") +
                                 QLocale().monthName(state.MonthDate.month()) +
                                 QString::number(state.MonthDate.year()) + QLatin1Char('\'');
    EXPECT_EQ(text(*desk, "PicCaption"), monthCaption);
    // On the month view, Period_7 holds the weeks label and LblWeek is shown, while Period_6 and
    // NoTotal stay hidden; the year view below reverses LblWeek and NoTotal.
    EXPECT_EQ(text(*desk, "Period_7"), QStringLiteral("wks"));
    EXPECT_TRUE(shown(*desk, "LblWeek"));
    EXPECT_FALSE(shown(*desk, "Period_6"));
    EXPECT_FALSE(shown(*desk, "NoTotal"));
    // The total text is kept so the Average view can be shown to differ from it, and the Total
    // button to restore exactly the same text.
    const QString totalTime = text(*desk, "PeriodHrs_7");
    EXPECT_FALSE(totalTime.trimmed().isEmpty());
    saveShot(desk.get(), QStringLiteral("month.png"));

    QTest::mouseClick(desk->findChild<QPushButton*>(QStringLiteral("Sum_Ave")), Qt::LeftButton);
    EXPECT_EQ(state.SummaryMode, SummaryMode::Ave);
    // The caption stays the same between the two modes; only the figures in the rows change.
    EXPECT_NE(text(*desk, "PeriodHrs_7"), totalTime);
    EXPECT_EQ(text(*desk, "PicCaption"), monthCaption);
    QTest::mouseClick(desk->findChild<QPushButton*>(QStringLiteral("Sum_Total")), Qt::LeftButton);
    EXPECT_EQ(text(*desk, "PeriodHrs_7"), totalTime);

    main->selectTab(ShowRuns::Year);
    auto* year = main->findChild<YearCalendar*>(QStringLiteral("SSYear1"));
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->year(), state.YearDate.year());
    // A non-empty style for the month's date shows that the day chosen on the month calendar is
    // marked on the year calendar.
    EXPECT_FALSE(year->dayStyle(state.MonthDate).isEmpty());
    EXPECT_EQ(text(*desk, "PicCaption"),
              QStringLiteral("Monthly Totals: '%1'").arg(state.YearDate.year()));
    // Period_0 holds Jan and Period_11 is shown, so the twelve months occupy Period_0 through
    // Period_11.
    EXPECT_EQ(text(*desk, "Period_0"), QStringLiteral("Jan"));
    EXPECT_TRUE(shown(*desk, "NoTotal"));
    EXPECT_TRUE(shown(*desk, "Period_11"));
    EXPECT_FALSE(shown(*desk, "LblWeek"));
    EXPECT_FALSE(text(*desk, "HrsTotal").trimmed().isEmpty());
    saveShot(desk.get(), QStringLiteral("year.png"));
    // Neither view may have raised a message box along the way.
    EXPECT_TRUE(MessageBox::shown().empty());
}
