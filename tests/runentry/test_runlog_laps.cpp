// Laps, totals and the milestone split on the real run entry screen.
#include "RunEntryFixture.h"

#include <QScrollBar>

using namespace kestrun;
using namespace kestrun::test;

using Laps = RunEntryTest;

// Track has distance 0, so choosing it gives lap 1 no distance of its own.
TEST_F(Laps, TypingInTheFirstRowMakesLapOne) {
    addCourse(QStringLiteral("Track"), QStringLiteral("0"));
    open();
    ASSERT_TRUE(text("Where").isEmpty());
    // No course yet: the course picker takes the focus and no lap is made.
    type(row("RunDist", 0), QStringLiteral("3"));
    EXPECT_TRUE(w(QStringLiteral("Where"))->hasFocus());
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("0"));

    typeAndLeave(w(QStringLiteral("Where")), QStringLiteral("Track"));
    // The course's empty lap 1 is cleared by typing anew.
    type(row("RunDist", 0), QStringLiteral("3"));
    EXPECT_EQ(text("LapDisp_0"), QStringLiteral("1"));
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("1"));
    EXPECT_EQ(text("TotalDist"), QStringLiteral("3"));
    // The lap model holds the typed distance, not only the box.
    EXPECT_EQ(screen->laps().entries().front().distance, 3);
}

TEST_F(Laps, TwoLapsGiveTotalsPaceSpeedAndOtherUnit) {
    // Track is the default course, so the new run starts with lap 1 at its distance 1.
    addCourse(QStringLiteral("Track"), QStringLiteral("1"), true);
    open();
    // The default course filled lap 1 with its distance.
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("1"));
    typeAndLeave(row("Min", 0), QStringLiteral("7"));
    typeAndLeave(row("Sec", 0), QStringLiteral("29"));
    // typeLap types the distance into row 1, then finds the row now showing lap 2 by the lap count
    // and types its time there.
    typeLap(1, QStringLiteral("1.0"), QStringLiteral("7"), QStringLiteral("31"));
    EXPECT_EQ(text("RunPace_0"), QStringLiteral("7:29"));
    EXPECT_EQ(text("RunPace_1"), QStringLiteral("7:31"));
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("2"));
    // 7:29 plus 7:31 is 15:00 over 2, so the total pace is 7:30; zero hours show as a single
    // space.
    EXPECT_EQ(text("TotalDist"), QStringLiteral("2"));
    EXPECT_EQ(text("TotalHrs"), QStringLiteral(" "));
    EXPECT_EQ(text("TotalMin"), QStringLiteral("15"));
    EXPECT_EQ(text("totsec"), QStringLiteral("00"));
    EXPECT_EQ(text("TotalPace"), QStringLiteral(" 7:30"));
    // AltDist 3.22 is 2 miles in kilometres, and PerHr 8.00 is 2 over a quarter hour.
    EXPECT_EQ(text("AltDist"), QStringLiteral("3.22"));
    EXPECT_EQ(text("PerHr"), QStringLiteral("8.00"));
    // 150 lb for 15 minutes at 7:30 a mile: 15 x 150 x 0.105.
    EXPECT_EQ(text("calories"), QStringLiteral("236"));
}

// 59:45 plus 0:30 is 60:15, which carries to 1 hour, 0 minutes and 15 seconds.
TEST_F(Laps, SecondsAndMinutesCarry) {
    addCourse(QStringLiteral("Track"), QStringLiteral("3"), true);
    open();
    typeAndLeave(row("Min", 0), QStringLiteral("59"));
    typeAndLeave(row("Sec", 0), QStringLiteral("45"));
    typeLap(1, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("30"));
    EXPECT_EQ(text("TotalHrs"), QStringLiteral("1"));
    EXPECT_EQ(text("TotalMin"), QStringLiteral("0"));
    EXPECT_EQ(text("totsec"), QStringLiteral("15"));
    // 3615 seconds over 6 is 602.5 seconds a unit; the half second rounds up to 10:03.
    EXPECT_EQ(text("TotalPace"), QStringLiteral("10:03"));  // 602.5 s
}

// Lap 1 takes its 0.5 from the default course and only its minutes are typed; each later lap is
// 0.5 in 4:00.
TEST_F(Laps, ASixthLapScrollsByOne) {
    addCourse(QStringLiteral("Track"), QStringLiteral("0.5"), true);
    open();
    typeAndLeave(row("Min", 0), QStringLiteral("4"));
    for (int lap = 2; lap <= 5; ++lap) {
        // Laps 2 to 4 go into rows 1 to 3 and lap 5 into row 4, the bottom row.
        const int r = std::min(lap - 1, 4);
        typeLap(r, QStringLiteral("0.5"), QStringLiteral("4"), QStringLiteral("0"));
    }
    // Five laps: the view moved so the blank row under lap 5 shows.
    EXPECT_EQ(text("LapDisp_0"), QStringLiteral("2"));
    EXPECT_EQ(text("LapDisp_3"), QStringLiteral("5"));
    EXPECT_TRUE(text("LapDisp_4").isEmpty());
    // The sixth lap is again typed into the bottom row, which moves the view one lap further, so
    // rows 0 to 3 show laps 3 to 6.
    typeLap(4, QStringLiteral("0.5"), QStringLiteral("4"), QStringLiteral("0"));
    EXPECT_EQ(text("LapDisp_0"), QStringLiteral("3"));
    EXPECT_EQ(text("LapDisp_3"), QStringLiteral("6"));
    EXPECT_EQ(text("RunDist_3"), QStringLiteral("0.5"));
    EXPECT_TRUE(text("LapDisp_4").isEmpty());
    EXPECT_TRUE(text("RunDist_4").isEmpty());
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("6"));
    // Six laps of 0.5 give 3, and six of 4 minutes give 24.
    EXPECT_EQ(text("TotalDist"), QStringLiteral("3"));
    EXPECT_EQ(text("TotalMin"), QStringLiteral("24"));
    auto* scroll = w<QScrollBar>(QStringLiteral("LapScroll"));
    // Six laps and a blank row make seven rows, five of them shown, so the scroll bar runs from 0
    // to 2 and stands at its end.
    EXPECT_EQ(scroll->maximum(), 2);
    EXPECT_EQ(scroll->value(), 2);
    // Scrolling back shows lap 1 on top again, as typed.
    scroll->setValue(0);
    EXPECT_EQ(text("LapDisp_0"), QStringLiteral("1"));
    EXPECT_EQ(text("Min_0"), QStringLiteral("4"));
    // 4 minutes over 0.5 is a pace of 8:00.
    EXPECT_EQ(text("RunPace_0"), QStringLiteral("8:00"));
}

// 16:10 over 2 gives the 8:05 pace checked before the distance is cleared.
TEST_F(Laps, AClearedDistanceBlanksItsRow) {
    addCourse(QStringLiteral("Track"), QStringLiteral("2"), true);
    open();
    typeAndLeave(row("Min", 0), QStringLiteral("16"));
    typeAndLeave(row("Sec", 0), QStringLiteral("10"));
    ASSERT_EQ(text("RunPace_0"), QStringLiteral("8:05"));
    // An empty string selects the box's text and sends no keys; the backspace then deletes the
    // selection.
    type(row("RunDist", 0), QString());
    QTest::keyClick(row("RunDist", 0), Qt::Key_Backspace);
    leave();
    for (const char* kind : {"Hrs", "Min", "Sec", "RunPace"})
        EXPECT_EQ(row(kind, 0)->text(), QStringLiteral(" ")) << kind;
    EXPECT_EQ(text("TotalDist"), QStringLiteral("0"));
    EXPECT_EQ(text("TotalPace"), QStringLiteral("   00:00"));
    EXPECT_TRUE(text("PerHr").isEmpty());
    EXPECT_TRUE(text("AltDist").isEmpty());
}

// Each box keeps the number its text starts with: "2mi" gives 2, and "zz" gives 0, shown as "00".
TEST_F(Laps, LettersReadAsTheirNumericPrefix) {
    addCourse(QStringLiteral("Track"), QStringLiteral("1"), true);
    open();
    type(row("RunDist", 0), QStringLiteral("2mi"));
    typeAndLeave(row("Min", 0), QStringLiteral("1x"));
    typeAndLeave(row("Min", 0), QStringLiteral("16"));
    typeAndLeave(row("Sec", 0), QStringLiteral("zz"));
    EXPECT_EQ(screen->laps().entries().front().distance, 2);
    EXPECT_EQ(text("TotalMin"), QStringLiteral("16"));
    EXPECT_EQ(text("totsec"), QStringLiteral("00"));
    // 16:00 over 2 gives 8:00.
    EXPECT_EQ(text("TotalPace"), QStringLiteral(" 8:00"));
    typeAndLeave(box(QStringLiteral("Weight")), QStringLiteral("151.5lb"));
    EXPECT_EQ(text("Weight"), QStringLiteral("151.5"));
    typeAndLeave(box(QStringLiteral("txtTemp")), QStringLiteral("hot"));
    // "hot" starts with no number, and the box is expected to show 70, neither 0 nor the runner's
    // last temperature 65.
    EXPECT_EQ(text("txtTemp"), QStringLiteral("70"));
}

// The default milestone fills its time from its minutes and seconds; a time under the best of
// 13:00 replaces the best, and one over the worst of 14:00 replaces the worst, without touching
// the other.
TEST_F(Laps, MilestoneSplitKeepsBestAndWorst) {
    addCourse(QStringLiteral("Track"), QStringLiteral("5"), true);
    addItem(CatalogKind::Milestone, QStringLiteral("Bridge"), [](CatalogItem& m) {
        m.isDefault = true;
        m.distance = QStringLiteral("2");
        m.bestTime = QStringLiteral("13:00");
        m.worstTime = QStringLiteral("14:00");
        m.mins = QStringLiteral("13");
        m.secs = QStringLiteral("40");
    });
    open();
    EXPECT_EQ(text("MsTimeMin"), QStringLiteral("13"));
    EXPECT_EQ(text("MsTimeSec"), QStringLiteral("40"));
    EXPECT_EQ(text("MsDist"), QStringLiteral("2"));
    typeAndLeave(box(QStringLiteral("MsTimeHr")), QStringLiteral("0"));
    typeAndLeave(box(QStringLiteral("MsTimeMin")), QStringLiteral("12"));
    typeAndLeave(box(QStringLiteral("MsTimeSec")), QStringLiteral("30"));
    EXPECT_EQ(text("MSBest"), QStringLiteral("12:30"));
    EXPECT_EQ(text("MSWorst"), QStringLiteral("14:00"));
    typeAndLeave(box(QStringLiteral("MsTimeMin")), QStringLiteral("15"));
    typeAndLeave(box(QStringLiteral("MsTimeSec")), QStringLiteral("5"));
    // A single typed second is padded to two digits.
    EXPECT_EQ(text("MsTimeSec"), QStringLiteral("05"));
    EXPECT_EQ(text("MSWorst"), QStringLiteral("15:05"));
    EXPECT_EQ(text("MSBest"), QStringLiteral("12:30"));
}

// With no milestone chosen, focus sent to a milestone time box goes on to the first lap distance,
// and a typed milestone distance is shown as one space.
TEST_F(Laps, MilestoneTimesWaitForAMilestone) {
    addCourse(QStringLiteral("Track"), QStringLiteral("5"), true);
    open();
    box(QStringLiteral("MsTimeMin"))->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(row("RunDist", 0)->hasFocus());
    typeAndLeave(box(QStringLiteral("MsDist")), QStringLiteral("3"));
    EXPECT_EQ(text("MsDist"), QStringLiteral(" "));
}

TEST_F(Laps, TwoHundredLapsPageAndRecompute) {
    addCourse(QStringLiteral("Track"), QStringLiteral("0.25"));
    // The course id is taken as 1 rather than from what addCourse returned.
    const qint64 track = 1;
    kestrun::Run run;
    run.runNo = 1;
    run.date = QDate(2024, 7, 1);
    run.course = QStringLiteral("Track");
    run.courseId = track;
    run.disttot = 50;
    run.hrstot = 6;
    run.mintot = 16;
    run.sectot = 40;
    run.paceTot = QStringLiteral("   7:32");
    const qint64 id = log->insertRun(run);
    std::vector<Lap> laps;
    // 200 laps of 0.25 in 1:53 make 50 in 22600 seconds, 6:16:40, at 1:53 per quarter, a 7:32
    // pace.
    for (int i = 0; i < 200; ++i) {
        Lap l;
        l.run = id;
        l.lap = i;
        l.dist = 0.25;
        l.min = 1;
        l.sec = 53;
        l.pace = QStringLiteral("7:32");
        laps.push_back(l);
    }
    log->replaceLaps(id, laps);
    open(id);
    EXPECT_EQ(text("TotalLaps"), QStringLiteral("200"));
    auto* scroll = w<QScrollBar>(QStringLiteral("LapScroll"));
    // 200 laps and a blank row, five shown, give a scroll maximum of 201 − 5 = 196.
    EXPECT_EQ(scroll->maximum(), 196);
    scroll->setValue(196);
    // At the end of the scroll, rows 0 to 3 show laps 197 to 200 and row 4 is the blank row.
    EXPECT_EQ(text("LapDisp_3"), QStringLiteral("200"));
    EXPECT_TRUE(text("LapDisp_4").isEmpty());
    // Lap 200 made slower by a minute: the totals follow.
    typeAndLeave(row("Min", 3), QStringLiteral("2"));
    typeAndLeave(row("Sec", 3), QStringLiteral("53"));
    // One minute more on lap 200 gives 6:17:40, and 2:53 over 0.25 is 692 seconds, an 11:32 pace.
    EXPECT_EQ(text("TotalHrs"), QStringLiteral("6"));
    EXPECT_EQ(text("TotalMin"), QStringLiteral("17"));
    EXPECT_EQ(text("totsec"), QStringLiteral("40"));
    EXPECT_EQ(text("RunPace_3"), QStringLiteral("11:32"));
}

// Typed key by key, with the events of each key handled before the next, as
// a runner types. The fifth row pages the view and moves the new lap up a
// row; the first key must stay there with the cursor after it.
TEST_F(Laps, KeysTypedIntoTheFifthRowAllArrive) {
    addCourse(QStringLiteral("Track"), QStringLiteral("1"), true);
    open();
    // Unlike type(), each key is sent to the widget that has focus at that moment and the events
    // are handled before the next key; nothing is selected first.
    const auto typeKeys = [this](QLineEdit* start, const QString& keys) {
        start->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (QChar ch : keys) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QApplication::processEvents();
        }
    };
    // Rows 0 to 4 get 1, 12, 1, 1 and 12, totalling 27; row 0 starts from the course's default
    // distance 1.
    const char* typed[] = {"1", "12", "1", "1", "12"};
    for (int r = 0; r < 5; ++r) typeKeys(row("RunDist", r), QString::fromLatin1(typed[r]));
    // The fifth lap has moved up to row 3 and both of its keys are there.
    EXPECT_EQ(text("RunDist_3"), QStringLiteral("12"));
    EXPECT_EQ(text("LapDisp_3"), QStringLiteral("5"));
    EXPECT_EQ(text("TotalDist"), QStringLiteral("27"));
    ASSERT_EQ(screen->laps().lapCount(), 5);
    EXPECT_EQ(screen->laps().entries()[4].distance, 12);

    // A sixth lap the same way, with a decimal point.
    typeKeys(row("RunDist", 4), QStringLiteral("1.5"));
    EXPECT_EQ(text("RunDist_3"), QStringLiteral("1.5"));
    EXPECT_EQ(text("TotalDist"), QStringLiteral("28.5"));
}
