/*
 * These tests check the calendar computations. weekOfYear numbers weeks from 1 January. SetMon
 * builds a month view of day cells plus a weekly totals panel, and SetYr builds a year view of
 * dated styles plus a monthly panel. BuildTypeColors maps run types to colours, findDayItem picks
 * what a day opens, and shortenDayLine fits a day's text into a cell. Each fixture test starts
 * from an empty logbook, adds types, runs and events through CalendarLogbook, then reads the view.
 */
#include "CalendarFixture.h"

#include "logbook/Values.h"

using namespace kestrun;
using namespace kestrun::calendar;
using kestrun::test::CalendarLogbook;

TEST(CalendarWeeks, WeekOfYearStartsWithFirstJanuary) {
    struct Case {
        QDate date;
        bool monday;
        int week;
    } cases[] = {
        {QDate(2001, 3, 1), false, 9},    {QDate(2001, 3, 31), false, 13},
        {QDate(2000, 12, 1), false, 49},  {QDate(2000, 12, 31), false, 54},
        {QDate(2000, 12, 30), false, 53}, {QDate(2001, 1, 1), false, 1},
        {QDate(2001, 1, 6), false, 1},    {QDate(2001, 1, 7), false, 2},
        {QDate(2001, 1, 7), true, 1},     {QDate(2001, 1, 8), true, 2},
        {QDate(2000, 1, 1), true, 1},     {QDate(2000, 1, 3), true, 2},
    };
    // Week 1 runs from 1 January to the day before the first Sunday, or Monday when monday is
    // true. 1 January 2001 is a Monday, so with Sunday weeks the 7th starts week 2. 2000 begins on
    // a Saturday and is a leap year, so its 31 December is a Sunday that starts week 54.
    for (const Case& c : cases)
        EXPECT_EQ(weekOfYear(c.date, c.monday), c.week)
            << c.date.toString(Qt::ISODate).toStdString() << " monday " << c.monday;
}

// 1 March 2001 falls in week 9 and 31 March in week 13. The panel still fills six week rows, 9 to
// 14, then hides row 6, uses row 7 for the month and hides rows 8 to 11.
TEST_F(CalendarLogbook, MarchWithSundayWeeksShowsSixRowsFromWeekNine) {
    addRun(QDate(2001, 3, 1), 3, 0, 27, 0);
    addRun(QDate(2001, 3, 31), 5, 0, 45, 0);
    const MonthView v = month(2001, 3);
    EXPECT_EQ(v.firstWeek, 9);
    EXPECT_EQ(v.lastWeek, 13);
    EXPECT_EQ(v.panel.caption, QStringLiteral("Weekly Totals: 'March2001'"));
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(v.panel.rows[r].period, QString::number(9 + r));
        EXPECT_TRUE(v.panel.rows[r].visible);
    }
    EXPECT_EQ(v.panel.rows[0].count, QStringLiteral("1 "));
    EXPECT_EQ(v.panel.rows[0].distance, QStringLiteral("3.0 "));
    EXPECT_EQ(v.panel.rows[0].time, QStringLiteral("27:00 "));
    // 27:00 over 3 miles is 540 s, which is 9:00 a mile.
    EXPECT_EQ(v.panel.rows[0].pace, QStringLiteral("9:00"));
    EXPECT_EQ(v.panel.rows[4].count, QStringLiteral("1 "));
    EXPECT_EQ(v.panel.rows[4].distance, QStringLiteral("5.0 "));
    // Week 14 is a row of its own, empty.
    EXPECT_EQ(v.panel.rows[5].count.trimmed(), QString());
    EXPECT_EQ(v.panel.rows[5].distance, QStringLiteral("0.0 "));
    EXPECT_EQ(v.panel.rows[5].time, QStringLiteral(" "));
    EXPECT_FALSE(v.panel.rows[6].visible);
    EXPECT_TRUE(v.panel.rows[7].visible);
    EXPECT_EQ(v.panel.rows[7].period, QStringLiteral("wks"));
    EXPECT_EQ(v.panel.rows[7].count, QStringLiteral("2 "));
    EXPECT_EQ(v.panel.rows[7].distance, QStringLiteral("8.0 "));
    // 27:00 + 45:00 = 72:00, shown with its hour as 1:12:00.
    EXPECT_EQ(v.panel.rows[7].time, QStringLiteral("1:12:00 "));
    for (int r = 8; r < 12; ++r) EXPECT_FALSE(v.panel.rows[r].visible);
    EXPECT_FALSE(v.panel.totalVisible);
    EXPECT_TRUE(v.panel.weekColumn);
    EXPECT_EQ(v.panel.distanceHeader, QStringLiteral("Miles"));
    EXPECT_EQ(v.panel.totalDistCaption, QStringLiteral(" Total Miles:"));
}

TEST_F(CalendarLogbook, DecemberEndingInWeekFiftyFourShowsFiveRows) {
    addRun(QDate(2000, 12, 31), 4, 0, 36, 0);
    addRun(QDate(2000, 12, 30), 2, 0, 20, 0);
    // December 2000 starts in week 49, so five rows reach week 53. Row 4 holds only the run of the
    // 30th, 2.0 miles, while the month row counts both runs, 6.0 miles.
    const MonthView v = month(2000, 12);
    EXPECT_EQ(v.lastWeek, 54);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(v.panel.rows[r].period, QString::number(49 + r));
    // The sixth row stays blank; 31 December counts only in the month.
    EXPECT_EQ(v.panel.rows[5].period, QStringLiteral(" "));
    EXPECT_EQ(v.panel.rows[5].count, QStringLiteral(" "));
    EXPECT_EQ(v.panel.rows[4].count, QStringLiteral("1 "));
    EXPECT_EQ(v.panel.rows[4].distance, QStringLiteral("2.0 "));
    EXPECT_EQ(v.panel.rows[7].count, QStringLiteral("2 "));
    EXPECT_EQ(v.panel.rows[7].distance, QStringLiteral("6.0 "));
}

TEST_F(CalendarLogbook, DayTextsOfOneRunAndOfSeveralRuns) {
    const qint64 easy = addType(QStringLiteral("Easy"), QStringLiteral("Green/Easy run"));
    addRun(QDate(2001, 5, 3), 5.5, 0, 45, 30, easy, QStringLiteral("Easy"));
    addRun(QDate(2001, 5, 9), 5, 0, 25, 10, easy, QStringLiteral("Easy"));
    addRun(QDate(2001, 5, 9), 3, 0, 16, 0, easy, QStringLiteral("Easy"));
    addRun(QDate(2001, 5, 20), 10, 0, 50, 50, easy, QStringLiteral("Easy"));
    addRun(QDate(2001, 5, 20), 6, 0, 30, 20, easy, QStringLiteral("Easy"));

    // A single run shows its type name, then distance @ pace, then time. 45:30 is 2730 s, and 2730
    // / 5.5 = 496 s gives 08:16. The cell's colour is the leading colour word of the type's
    // display text.
    const MonthView miles = month(2001, 5);
    EXPECT_EQ(miles.days[3].line1, QStringLiteral("Easy"));
    EXPECT_EQ(miles.days[3].line2, QStringLiteral(" 5.5 mi @ 08:16 "));
    EXPECT_EQ(miles.days[3].line3, QStringLiteral("Time: 45:30"));
    EXPECT_EQ(miles.days[3].colour, namedColour(QStringLiteral("Green")));

    MonthOptions km;
    km.kilometres = true;
    const MonthView v = month(2001, 5, km);
    // Two runs on one day are summed. 25:10 + 16:00 = 41:10, or 2470 s, and 2470 / 8 = 309 s gives
    // 05:09. A whole distance is written without decimals.
    EXPECT_EQ(v.days[9].line1, QStringLiteral("2 runs = 8 KMs"));
    EXPECT_EQ(v.days[9].line2, QStringLiteral("Pace = 05:09 "));
    EXPECT_EQ(v.days[9].line3, QStringLiteral("Time = 41:10"));
    // Seconds carry into minutes and minutes into hours.
    EXPECT_EQ(v.days[20].line1, QStringLiteral("2 runs = 16 KMs"));
    // 50:50 + 30:20 = 81:10, shown as 1:21:10.
    EXPECT_EQ(v.days[20].line3, QStringLiteral("Time = 1:21:10"));
    // Switching to kilometres changes only the unit words; the figures stay as stored.
    EXPECT_EQ(v.days[3].line2, QStringLiteral(" 5.5 km @ 08:16 "));
    EXPECT_EQ(v.panel.distanceHeader, QStringLiteral("KMs"));
    EXPECT_EQ(v.panel.totalDistCaption, QStringLiteral(" Total KMs:"));
}

TEST_F(CalendarLogbook, EventsTheirTextsAndTheirYears) {
    addEvent(QDate(1999, 6, 12), 1, true, QStringLiteral("Birthday"), QStringLiteral("Ann"));
    addEvent(QDate(1999, 6, 14), 2, false, QStringLiteral("Holiday"));
    addEvent(QDate(2001, 6, 20), 4, false, QStringLiteral("10K"), QStringLiteral("7:30"),
             QStringLiteral("46:30"));
    addEvent(QDate(2001, 6, 24), 3, false, QStringLiteral("Park Run"), QStringLiteral("6:00"),
             QStringLiteral("18:40"));
    // The repeating birthday from 1999 shows in 2001, while the one-off 1999 holiday does not.
    // Goal and race events get a prefix on their first line, goal pace gets "(goal)", and each
    // kind has its own colour value.
    const MonthView v = month(2001, 6);
    EXPECT_EQ(v.days[12].line1, QStringLiteral("Birthday"));
    EXPECT_EQ(v.days[12].line2, QStringLiteral("Ann"));
    EXPECT_EQ(v.days[12].colour, eventColour(1));
    EXPECT_FALSE(v.days[14].hasText());
    EXPECT_EQ(v.days[14].colour, kNoColour);
    EXPECT_EQ(v.days[20].line1, QStringLiteral("Goal: 10K"));
    EXPECT_EQ(v.days[20].line2, QStringLiteral("Pace: 7:30 (goal)"));
    EXPECT_EQ(v.days[20].line3, QStringLiteral("Time: 46:30"));
    EXPECT_EQ(v.days[20].colour, 0x00FFFFu);
    EXPECT_EQ(v.days[24].line1, QStringLiteral("Race: Park Run"));
    EXPECT_EQ(v.days[24].colour, 0x00FF00u);
    // In its own year the one-off event shows.
    EXPECT_EQ(month(1999, 6).days[14].line1, QStringLiteral("Holiday"));
    EXPECT_EQ(month(1999, 6).days[14].colour, 0xFF8000u);
}

TEST_F(CalendarLogbook, ARunOverAnEventKeepsTheEventsSecondLineWithoutDistance) {
    const qint64 walk = addType(QStringLiteral("Walk"), QStringLiteral("Blue"));
    addEvent(QDate(2001, 7, 4), 2, false, QStringLiteral("Fourth"), QStringLiteral("Parade"));
    addRun(QDate(2001, 7, 4), 0, 1, 0, 0, walk, QStringLiteral("Walk"));
    addEvent(QDate(2001, 7, 8), 3, false, QStringLiteral("5K"), QStringLiteral("6:00"));
    addRun(QDate(2001, 7, 8), 3.1, 0, 19, 0, walk, QStringLiteral("Walk"));
    // On the 4th the walk has no distance, so the event's second line stays in place of a pace
    // line. On the 8th the run has a distance, so its line replaces the event's: 1140 s / 3.1 =
    // 368 s, or 06:08.
    const MonthView v = month(2001, 7);
    EXPECT_EQ(v.days[4].line1, QStringLiteral("Walk"));
    EXPECT_EQ(v.days[4].line2, QStringLiteral("Parade"));
    EXPECT_EQ(v.days[4].line3, QStringLiteral("Time: 1:00:00"));
    EXPECT_EQ(v.days[4].colour, namedColour(QStringLiteral("Blue")));
    EXPECT_EQ(v.days[8].line2, QStringLiteral(" 3.1 mi @ 06:08 "));
    EXPECT_EQ(v.days[8].colour, namedColour(QStringLiteral("Blue")));

    // Several runs: the pace line is written only while the sums have a
    // distance, so two walks keep the event's line and a later run with a
    // distance replaces it.
    addEvent(QDate(2001, 7, 12), 2, false, QStringLiteral("Fair"), QStringLiteral("Rides"));
    addRun(QDate(2001, 7, 12), 0, 0, 30, 0, walk, QStringLiteral("Walk"));
    addRun(QDate(2001, 7, 12), 0, 0, 20, 0, walk, QStringLiteral("Walk"));
    addEvent(QDate(2001, 7, 13), 2, false, QStringLiteral("Fair"), QStringLiteral("Rides"));
    addRun(QDate(2001, 7, 13), 0, 0, 30, 0, walk, QStringLiteral("Walk"));
    addRun(QDate(2001, 7, 13), 2, 0, 16, 0, walk, QStringLiteral("Walk"));
    addRun(QDate(2001, 7, 13), 0, 0, 10, 0, walk, QStringLiteral("Walk"));
    // On the 13th, 30:00 + 16:00 + 10:00 = 56:00 over 2 miles, which gives a pace of 28:00.
    const MonthView later = month(2001, 7);
    EXPECT_EQ(later.days[12].line2, QStringLiteral("Rides"));
    EXPECT_EQ(later.days[12].line3, QStringLiteral("Time = 50:00"));
    EXPECT_EQ(later.days[13].line2, QStringLiteral("Pace = 28:00 "));
    EXPECT_EQ(later.days[13].line3, QStringLiteral("Time = 56:00"));
}

TEST_F(CalendarLogbook, DisplayFilterChoosesWhatIsDrawnAndCounted) {
    // These are an event on the 1st, a 4-mile Easy run on the 2nd and a zero-distance Bike entry
    // on the 3rd. Only the Easy run is counted in the totals, and under NonRunningOnly nothing is
    // counted, even though the Bike cell is drawn.
    addEvent(QDate(2001, 8, 1), 1, false, QStringLiteral("Vacation"));
    addRun(QDate(2001, 8, 2), 4, 0, 40, 0, 0, QStringLiteral("Easy"));
    addRun(QDate(2001, 8, 3), 0, 0, 50, 0, 0, QStringLiteral("Bike"));
    struct Case {
        DisplayFilter filter;
        bool event, run, activity;
        const char* count;
        const char* distance;
    } cases[] = {
        {DisplayFilter::All, true, true, true, "1 ", "4.0 "},
        {DisplayFilter::RunsOnly, false, true, false, "1 ", "4.0 "},
        {DisplayFilter::EventsOnly, true, false, false, "1 ", "4.0 "},
        {DisplayFilter::NonRunningOnly, false, false, true, " ", "0.0 "},
    };
    for (const Case& c : cases) {
        MonthOptions o;
        o.filter = c.filter;
        const MonthView v = month(2001, 8, o);
        SCOPED_TRACE(int(c.filter));
        EXPECT_EQ(v.days[1].hasText(), c.event);
        EXPECT_EQ(v.days[2].hasText(), c.run);
        EXPECT_EQ(v.days[3].hasText(), c.activity);
        EXPECT_EQ(v.panel.rows[0].count, QString::fromLatin1(c.count));
        EXPECT_EQ(v.panel.rows[0].distance, QString::fromLatin1(c.distance));
        EXPECT_EQ(v.panel.rows[7].count, QString::fromLatin1(c.count));
    }
}

TEST_F(CalendarLogbook, TotalsAndAverages) {
    addRun(QDate(2001, 9, 3), 3, 0, 20, 0);
    addRun(QDate(2001, 9, 4), 2, 0, 25, 30);
    MonthOptions ave;
    ave.average = true;
    // In average mode each figure is divided by the count of runs. (3 + 2) / 2 = 2.5 miles, and
    // (20:00 + 25:30) / 2 = 22:45. The pace is 2730 s / 5 = 546 s, or 9:06.
    const MonthView a = month(2001, 9, ave);
    EXPECT_EQ(a.panel.rows[1].count, QStringLiteral("2 "));
    EXPECT_EQ(a.panel.rows[1].distance, QStringLiteral("2.5 "));
    EXPECT_EQ(a.panel.rows[1].time, QStringLiteral("22:45 "));
    EXPECT_EQ(a.panel.rows[1].pace, QStringLiteral("9:06"));
    EXPECT_EQ(a.panel.rows[7].time, QStringLiteral("22:45 "));
    // A month total under an hour still shows its hours in Totals mode.
    const MonthView t = month(2001, 9);
    EXPECT_EQ(t.panel.rows[1].time, QStringLiteral("45:30 "));
    // The week row drops zero hours, while the month total keeps them as 0:45:30.
    EXPECT_EQ(t.panel.rows[7].time, QStringLiteral("0:45:30 "));
    EXPECT_EQ(t.panel.rows[7].distance, QStringLiteral("5.0 "));

    // The year panel has one row per month, so September is row 8.
    const YearView y = SetYr(*log, 2001, {});
    EXPECT_EQ(y.panel.total.time, QStringLiteral("0:45:30 "));
    EXPECT_EQ(y.panel.rows[8].time, QStringLiteral("45:30 "));
    EXPECT_EQ(y.panel.rows[8].period, QStringLiteral("Sep"));
    EXPECT_EQ(y.panel.total.count, QStringLiteral("2 "));
    EXPECT_EQ(y.panel.total.distance, QStringLiteral("5.0 "));
    YearOptions yave;
    yave.average = true;
    const YearView ya = SetYr(*log, 2001, yave);
    EXPECT_EQ(ya.panel.total.time, QStringLiteral("22:45 "));
    EXPECT_EQ(ya.panel.total.distance, QStringLiteral("2.5 "));
}

TEST_F(CalendarLogbook, TypeColoursAndPictures) {
    const qint64 red = addType(QStringLiteral("Tempo"), QStringLiteral("Red/fast"));
    const qint64 odd = addType(QStringLiteral("Old"), QStringLiteral("Magenta"));
    addRun(QDate(2001, 10, 1), 5, 0, 40, 0, red, QStringLiteral("Tempo"), 12);
    addRun(QDate(2001, 10, 2), 5, 0, 40, 0, odd, QStringLiteral("Old"), 48);
    addRun(QDate(2001, 10, 3), 5, 0, 40, 0, 0, QString(), 47);
    addRun(QDate(2001, 10, 4), 5, 0, 40, 0, odd + 7, QStringLiteral("Gone"));
    const TypeColors c = colours();
    // Types are ordered by id: the first id inserted is firstTypeId and the last is maxTypeId.
    // yearStyles is keyed by the type id as text, and "G" has its own colour value.
    EXPECT_EQ(c.firstTypeId, red);
    EXPECT_EQ(c.maxTypeId, odd);
    EXPECT_EQ(c.yearStyles.at(QString::number(red)), namedColour(QStringLiteral("Red")));
    EXPECT_EQ(c.yearStyles.at(QString::number(odd)), kNoColour);
    // Type 1's style set is also the one of runs without a type.
    ASSERT_EQ(red, 1);
    EXPECT_EQ(c.yearStyles.at(QStringLiteral("1")), namedColour(QStringLiteral("Red")));
    EXPECT_EQ(c.yearStyles.at(QStringLiteral("G")), 0x00FF00u);

    const MonthView v = month(2001, 10);
    // A run's picture number is kept up to 47, so 12 and 47 show.
    EXPECT_EQ(v.days[1].colour, namedColour(QStringLiteral("Red")));
    EXPECT_EQ(v.days[1].picture, 12);
    EXPECT_EQ(v.days[2].colour, kNoColour);  // a colour name of none of the six
    EXPECT_EQ(v.days[2].picture, 0);         // above 47: no picture
    // No type, or one past the last: the first type's colour.
    EXPECT_EQ(v.days[3].colour, namedColour(QStringLiteral("Red")));
    EXPECT_EQ(v.days[3].picture, 47);
    EXPECT_EQ(v.days[4].colour, namedColour(QStringLiteral("Red")));
}

TEST_F(CalendarLogbook, WithoutTypesRunsAreYellowAndColoursSurviveAnEmptyTable) {
    // With no types in the catalog, a run is coloured yellow() and its picture number 3 is not
    // shown.
    addRun(QDate(2001, 11, 5), 5, 0, 40, 0, 0, QString(), 3);
    MonthView v = month(2001, 11);
    EXPECT_EQ(v.days[5].colour, yellow());
    EXPECT_EQ(v.days[5].picture, 0);

    EXPECT_EQ(colours().yearStyles.at(QStringLiteral("1")), yellow());

    // Building the colours from an empty type table leaves an existing mapping, here id 4 in
    // Purple, as it was.
    TypeColors kept;
    kept.colours[4] = namedColour(QStringLiteral("Purple"));
    kept.maxTypeId = 4;
    kept.firstTypeId = 4;
    kept.anyType = true;
    BuildTypeColors(*log, kept);
    EXPECT_EQ(kept.colourOf(4), namedColour(QStringLiteral("Purple")));
    EXPECT_EQ(kept.maxTypeId, 4);
}

TEST_F(CalendarLogbook, YearStylesOfRunsAndEvents) {
    const qint64 easy = addType(QStringLiteral("Easy"), QStringLiteral("Green"));
    addEvent(QDate(1999, 4, 10), 1, true, QStringLiteral("Birthday"));
    addEvent(QDate(2000, 2, 29), 2, true, QStringLiteral("Leap day"));
    addEvent(QDate(2005, 5, 5), 3, false, QStringLiteral("Race"));
    addEvent(QDate(2004, 5, 6), 4, false, QStringLiteral("Last year's goal"));
    addRun(QDate(2005, 5, 5), 6.2, 0, 50, 0, easy, QStringLiteral("Easy"));
    addRun(QDate(2005, 5, 7), 3, 0, 30, 0);
    addRun(QDate(2005, 6, 1), 0, 0, 45, 0, easy, QStringLiteral("Easy"));

    // In 2005 the yearly birthday from 1999 is styled "Y". The 29 February event lands on neither
    // 28 February nor 1 March. The race of 5 May takes the type of the run over it, the untyped
    // run takes "1", and the 2004 goal does not appear, for four dates in all.
    const YearView y = SetYr(*log, 2005, {});
    std::map<QDate, QString> styles;
    for (const auto& [date, style] : y.styles) styles[date] = style;
    EXPECT_EQ(styles[QDate(2005, 4, 10)], QStringLiteral("Y"));
    EXPECT_EQ(styles.count(QDate(2005, 2, 28)), 0u);
    EXPECT_EQ(styles.count(QDate(2005, 3, 1)), 0u);
    EXPECT_EQ(styles[QDate(2005, 5, 5)], QString::number(easy));  // the run over the race
    EXPECT_EQ(styles[QDate(2005, 5, 7)], QStringLiteral("1"));    // a run without a type
    EXPECT_EQ(styles[QDate(2005, 6, 1)], QString::number(easy));
    EXPECT_EQ(styles.count(QDate(2005, 5, 6)), 0u);
    EXPECT_EQ(styles.size(), 4u);
    // A month of activities only: painted, not counted.
    EXPECT_EQ(y.panel.rows[5].count, QStringLiteral(" "));
    EXPECT_EQ(y.panel.rows[5].time, QStringLiteral(" "));
    EXPECT_EQ(y.panel.rows[5].pace, QStringLiteral(" "));
    EXPECT_EQ(y.panel.rows[4].count, QStringLiteral("2 "));
    EXPECT_EQ(y.panel.caption, QStringLiteral("Monthly Totals: '2005'"));
    EXPECT_FALSE(y.panel.weekColumn);
    EXPECT_TRUE(y.panel.totalVisible);

    // 2008 is a leap year, so both the birthday and the leap-day event appear, giving two styles.
    const YearView leap = SetYr(*log, 2008, {});
    EXPECT_EQ(leap.styles.size(), 2u);
    const YearView empty = SetYr(*log, 2003, {});
    // A year with no runs leaves the totals blank, but each month row still shows "0.0 ".
    EXPECT_EQ(empty.panel.total.count, QStringLiteral(" "));
    EXPECT_EQ(empty.panel.total.distance, QStringLiteral(" "));
    EXPECT_EQ(empty.panel.rows[0].distance, QStringLiteral("0.0 "));
}

// The events are set up so that a run wins over an event on the same day and the first run's id is
// returned. A repeating event from 1998 is found in 2002, while a one-off 1998 event and an empty
// day give None with id 0.
TEST_F(CalendarLogbook, WhatADayOpens) {
    const qint64 first = addRun(QDate(2002, 3, 3), 3, 0, 30, 0);
    addRun(QDate(2002, 3, 3), 2, 0, 20, 0);
    addEvent(QDate(2002, 3, 3), 1, false, QStringLiteral("Under the run"));
    const qint64 event = addEvent(QDate(2002, 3, 4), 2, false, QStringLiteral("Party"));
    const qint64 yearly = addEvent(QDate(1998, 3, 5), 1, true, QStringLiteral("Birthday"));
    addEvent(QDate(1998, 3, 6), 1, false, QStringLiteral("Once"));
    struct Case {
        QDate date;
        DayItem::Kind kind;
        qint64 id;
    } cases[] = {
        {QDate(2002, 3, 3), DayItem::Run, first},    {QDate(2002, 3, 4), DayItem::Event, event},
        {QDate(2002, 3, 5), DayItem::Event, yearly}, {QDate(2002, 3, 6), DayItem::None, 0},
        {QDate(2002, 3, 7), DayItem::None, 0},
    };
    for (const Case& c : cases) {
        const DayItem item = findDayItem(*log, c.date);
        EXPECT_EQ(item.kind, c.kind) << c.date.day();
        EXPECT_EQ(item.id, c.id) << c.date.day();
    }
}

// A day's line in a narrow cell: whole words, the label of a figure first,
// no dangling "@" before the ellipsis. Room is counted in characters here.
TEST(CalendarDayLines, ShortenedInWholeWords) {
    // Each case takes the full line, the room in characters and the text expected. Words are
    // dropped from the end, and a trailing "@" too, before the ellipsis. A label such as "Time:"
    // or "Race:" goes first when the line is too long, so "Time: 1:05:09" in 12 becomes "1:05:09".
    // A single word that does not fit leaves only the ellipsis, and an empty line stays empty.
    struct Case {
        const char* line;
        int room;
        const char* shown;
    };
    const Case cases[] = {
        {"5 mi @ 8:00", 11, "5 mi @ 8:00"},
        {"5 mi @ 8:00", 10, "5 mi\u2026"},
        {"5 mi @ 8:00", 4, "5\u2026"},
        {"10.5 km @ 5:12", 9, "10.5 km\u2026"},
        {"Time: 1:05:09", 12, "1:05:09"},
        {"Time: 1:05:09", 6, "\u2026"},
        {"Pace = 7:54", 6, "7:54"},
        {"Time = 1:05:09 (2 runs)", 10, "1:05:09\u2026"},
        {"Race: Park Loop 10K", 10, "Park Loop\u2026"},
        {"Long Run", 6, "Long\u2026"},
        {"Intervals", 5, "\u2026"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(shortenDayLine(line, [&](const QString& t) { return t.size() <= c.room; }),
                  QString::fromUtf8(c.shown))
            << c.line << " in " << c.room;
    }
}
