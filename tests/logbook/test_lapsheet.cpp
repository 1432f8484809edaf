/*
 * Checks the lap entry sheet behind the run screen and the milestone split rule. Laps are typed in
 * with addLap followed by edits through entry(i), and the tests then read back per-lap pace, run
 * totals in either unit, the scroll window over the laps, and the row texts. Stored Lap records go
 * in through load and come back out through toLaps. isNoDistance and enterMilestoneSplit are also
 * checked case by case against tables of typed input.
 */
#include "logbook/LapSheet.h"

#include <gtest/gtest.h>

using namespace kestrun;
using values::Unit;

namespace {

// Types laps into a fresh sheet the way the screen does: a lap is started,
// then its distance and time are set.
LapSheet sheetOf(std::initializer_list<LapEntry> laps) {
    LapSheet sheet;
    int i = 0;
    for (const LapEntry& lap : laps) {
        // entry(i) exists only once addLap has made lap i, so each lap is added before its fields
        // are set. Pace is not copied, so any test that checks a lap's pace calls recomputePace
        // first.
        sheet.addLap();
        LapEntry& e = sheet.entry(i++);
        e.distance = lap.distance;
        e.hours = lap.hours;
        e.minutes = lap.minutes;
        e.seconds = lap.seconds;
    }
    return sheet;
}

// Sets only the four fields that sheetOf copies into the sheet.
LapEntry lap(double distance, int h, int m, int s) {
    LapEntry e;
    e.distance = distance;
    e.hours = h;
    e.minutes = m;
    e.seconds = s;
    return e;
}

}  // namespace

// A new sheet has no laps but still keeps its blank entry, which is why the scroll maximum is 1
// and not 0. The empty sheet already has a pace text, while speed and the other unit stay empty.
TEST(LapSheet, NewRunHoldsOnlyTheBlankEntry) {
    LapSheet sheet;
    EXPECT_EQ(sheet.lapCount(), 0);
    EXPECT_EQ(sheet.scrollMaximum(), 1);
    for (const LapRowText& row : sheet.rows()) EXPECT_TRUE(row.lap.isEmpty());
    const RunTotals t = sheet.totals(Unit::Miles);
    EXPECT_EQ(t.paceText, QStringLiteral("   00:00"));
    EXPECT_EQ(t.speedText, QString());
    EXPECT_EQ(t.otherUnitText, QString());
    EXPECT_EQ(t.hoursText, QStringLiteral(" "));
}

TEST(LapSheet, TwoLapsGiveTotalsPaceSpeedAndOtherUnit) {
    LapSheet sheet = sheetOf({lap(1.0, 0, 7, 29), lap(1.0, 0, 7, 31)});
    EXPECT_EQ(sheet.recomputePace(0), QStringLiteral("7:29"));
    EXPECT_EQ(sheet.recomputePace(1), QStringLiteral("7:31"));
    const RunTotals miles = sheet.totals(Unit::Miles);
    EXPECT_EQ(miles.distanceText, QStringLiteral("2"));
    EXPECT_EQ(miles.hoursText, QStringLiteral(" "));
    EXPECT_EQ(miles.minutesText, QStringLiteral("15"));
    EXPECT_EQ(miles.secondsText, QStringLiteral("00"));
    EXPECT_EQ(miles.seconds, 900);
    EXPECT_EQ(miles.paceText, QStringLiteral(" 7:30"));
    EXPECT_EQ(miles.otherUnitText, QStringLiteral("3.22"));
    EXPECT_EQ(miles.speedText, QStringLiteral("8.00"));
    EXPECT_EQ(sheet.totals(Unit::Kilometres).otherUnitText, QStringLiteral("1.24"));
}

// 59:45 + 0:30 = 3585 + 30 = 3615 s, which shows as 1:00:15. The minutes show unpadded as "0",
// while seconds show with two digits.
TEST(LapSheet, TimePartsCarry) {
    // 45 + 30 seconds carry a minute; 59 + 1 minutes carry an hour.
    const RunTotals t = sheetOf({lap(3, 0, 59, 45), lap(3, 0, 0, 30)}).totals(Unit::Miles);
    EXPECT_EQ(t.hoursText, QStringLiteral("1"));
    EXPECT_EQ(t.minutesText, QStringLiteral("0"));
    EXPECT_EQ(t.secondsText, QStringLiteral("15"));
    EXPECT_EQ(t.seconds, 3615);
}

// With zero distance no pace can be divided out. The lap pace is empty, and the totals keep the
// same texts a new sheet shows.
TEST(LapSheet, NoDistanceGivesTheBlankPace) {
    LapSheet sheet = sheetOf({lap(0, 0, 20, 0)});
    EXPECT_EQ(sheet.recomputePace(0), QString());
    const RunTotals t = sheet.totals(Unit::Miles);
    EXPECT_EQ(t.paceText, QStringLiteral("   00:00"));
    EXPECT_TRUE(t.speedText.isEmpty());
    EXPECT_TRUE(t.otherUnitText.isEmpty());
}

// Clearing a lap's time zeroes its hours, minutes and seconds. Its pace becomes a single space,
// not an empty string.
TEST(LapSheet, ClearingALapsTimeBlanksItsPace) {
    LapSheet sheet = sheetOf({lap(1, 0, 8, 0)});
    sheet.recomputePace(0);
    sheet.clearTime(0);
    const LapEntry& e = sheet.entries().front();
    EXPECT_EQ(e.minutes + e.seconds + e.hours, 0);
    EXPECT_EQ(e.pace, QStringLiteral(" "));
}

// From the fifth lap on, firstShown is the lap count minus 4 (5 laps give 1, 7 laps give 3), so
// the newest laps stay in view. scrollTo clamps 99 down to the maximum of 3 and -4 up to 0.
TEST(LapSheet, FromTheFifthLapTheViewFollowsTheBlankRow) {
    LapSheet sheet;
    std::vector<int> firstShown;
    for (int n = 1; n <= 7; ++n) {
        sheet.addLap();
        firstShown.push_back(sheet.firstShown());
    }
    EXPECT_EQ(firstShown, (std::vector<int>{0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(sheet.scrollMaximum(), 3);
    const auto rows = sheet.rows();
    EXPECT_EQ(rows[0].lap, QStringLiteral("4"));
    EXPECT_EQ(rows[3].lap, QStringLiteral("7"));
    EXPECT_TRUE(rows[4].lap.isEmpty()) << "the blank entry is never shown";
    sheet.scrollTo(99);
    EXPECT_EQ(sheet.firstShown(), 3);
    sheet.scrollTo(-4);
    EXPECT_EQ(sheet.firstShown(), 0);
}

// 9:05 is 545 s, and 545 / 1.25 = 436 s, or 7:16. Zero hours show as a space and seconds are
// padded to two digits. Rows past the typed laps are blank.
TEST(LapSheet, RowsShowTheirTexts) {
    LapSheet sheet = sheetOf({lap(1.25, 0, 9, 5), lap(13.1, 1, 45, 0)});
    sheet.recomputePace(0);
    const auto rows = sheet.rows();
    EXPECT_EQ(rows[0].lap, QStringLiteral("1"));
    EXPECT_EQ(rows[0].distance, QStringLiteral("1.25"));
    EXPECT_EQ(rows[0].hours, QStringLiteral(" "));
    EXPECT_EQ(rows[0].minutes, QStringLiteral("9"));
    EXPECT_EQ(rows[0].seconds, QStringLiteral("05"));
    EXPECT_EQ(rows[0].pace, QStringLiteral("7:16"));
    EXPECT_EQ(rows[1].hours, QStringLiteral("1"));
    EXPECT_EQ(rows[1].seconds, QStringLiteral("00"));
    for (int r = 2; r < 5; ++r) EXPECT_TRUE(rows[size_t(r)].distance.isEmpty());
}

// 200 laps of 0.25 make 50 miles. 200 x 113 s = 22600 s, and 22600 / 50 = 452 s, so the pace is
// 7:32. The view sits at 200 - 4 = 196, so the fourth row shows lap 200, and scrolling to 100
// starts the rows at lap 101.
TEST(LapSheet, TwoHundredLapsPageAndSum) {
    LapSheet sheet;
    for (int i = 0; i < 200; ++i) {
        sheet.addLap();
        LapEntry& e = sheet.entry(i);
        e.distance = 0.25;
        e.minutes = 1;
        e.seconds = 53;
    }
    EXPECT_EQ(sheet.lapCount(), 200);
    EXPECT_EQ(sheet.scrollMaximum(), 196);
    EXPECT_EQ(sheet.firstShown(), 196);
    EXPECT_EQ(sheet.rows()[3].lap, QStringLiteral("200"));
    sheet.scrollTo(100);
    EXPECT_EQ(sheet.rows()[0].lap, QStringLiteral("101"));
    const RunTotals t = sheet.totals(Unit::Miles);
    EXPECT_EQ(t.distanceText, QStringLiteral("50"));
    // 200 x 113 s = 22600 s = 6:16:40
    EXPECT_EQ(t.hoursText, QStringLiteral("6"));
    EXPECT_EQ(t.minutesText, QStringLiteral("16"));
    EXPECT_EQ(t.secondsText, QStringLiteral("40"));
    EXPECT_EQ(t.paceText, QStringLiteral(" 7:32"));
}

// Stored lap numbers count from 0, while the row texts count from 1, so lap 2 shows as "3". toLaps
// stamps each lap with run 9 and gives back the distance, seconds and stored pace as they were
// loaded.
TEST(LapSheet, LoadsStoredLapsAndGivesThemBack) {
    std::vector<Lap> stored;
    for (int i = 0; i < 3; ++i) {
        Lap l;
        l.run = 9;
        l.lap = i;
        l.dist = 1 + i;
        l.min = 8;
        l.sec = 10 * i;
        l.pace = QStringLiteral("8:00");
        stored.push_back(l);
    }
    LapSheet sheet;
    sheet.load(stored);
    EXPECT_EQ(sheet.lapCount(), 3);
    EXPECT_EQ(sheet.rows()[2].lap, QStringLiteral("3"));
    const std::vector<Lap> back = sheet.toLaps(9);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].lap, 2);
    EXPECT_EQ(back[2].dist, 3);
    EXPECT_EQ(back[2].sec, 20);
    EXPECT_EQ(back[1].pace, QStringLiteral("8:00"));
}

TEST(LapSheet, ReadsTypedDistances) {
    // Each pair holds typed text and whether isNoDistance should take it as no distance. A digit
    // with a dot on either side counts as a distance, but a lone dot does not. A leading space or
    // trailing letters still leave a distance.
    const std::pair<const char*, bool> noDistance[] = {
        {"", true},   {" ", true},    {"*0", true},  {"abc", true}, {".", true},
        {"3", false}, {"12.", false}, {".5", false}, {"3a", false}, {" 2", false},
    };
    for (const auto& [text, none] : noDistance)
        EXPECT_EQ(isNoDistance(QString::fromLatin1(text)), none) << text;
}

TEST(MilestoneSplit, KeepsBestAndWorst) {
    struct Case {
        const char* hours;
        int minutes, seconds;
        const char* best;
        const char* worst;
        const char* split;
        const char* newBest;
        const char* newWorst;
    };
    // Each case gives the typed hours, minutes and seconds, the old best and worst, and then the
    // expected split, new best and new worst. A split beats the best when it is faster and the
    // worst when it is slower. Old values of "   00:00" are both replaced by the first split. An
    // hours field of "1" makes the split 1:05:09, and an equal split leaves both unchanged.
    const Case cases[] = {
        {"0", 12, 30, "13:00", "14:00", "12:30", "12:30", "14:00"},
        {"0", 12, 30, "11:00", "12:00", "12:30", "11:00", "12:30"},
        {"", 12, 30, "   00:00", "   00:00", "12:30", "12:30", "12:30"},
        {"1", 5, 9, "58:00", "59:59", "1:05:09", "58:00", "1:05:09"},
        {"0", 13, 0, "13:00", "13:00", "13:00", "13:00", "13:00"},
    };
    for (const Case& c : cases) {
        const MilestoneSplit s =
            enterMilestoneSplit(QString::fromLatin1(c.hours), c.minutes, c.seconds,
                                QString::fromLatin1(c.best), QString::fromLatin1(c.worst));
        EXPECT_EQ(s.split, QString::fromLatin1(c.split));
        EXPECT_EQ(s.best, QString::fromLatin1(c.newBest)) << c.split << " vs " << c.best;
        EXPECT_EQ(s.worst, QString::fromLatin1(c.newWorst)) << c.split << " vs " << c.worst;
    }
}
