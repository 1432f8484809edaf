/*
 * These tests check the running calculator, whose state is a set of text boxes for pace, speed,
 * miles, kilometres and time, held in Boxes. The distanceLeft, paceLeft and timeLeft calls run
 * when the runner leaves a group of boxes; under the chosen Formula and Unit they fill the result
 * boxes and the speed, or leave them as they were when an input is empty, zero, negative or not a
 * number. unitChanged recomputes after a unit switch. role, nextBox and focusBox give each box's
 * part and the order Enter moves through them.
 */
#include "logbook/Calculator.h"

#include <gtest/gtest.h>

using namespace kestrun::calculator;
using kestrun::values::Unit;

namespace {

// Boxes as the runner sees them: {pace h, m, s}, speed, {miles, km}, {time h, m, s}.
Boxes boxes(const QString& pHr, const QString& pMin, const QString& pSec, const QString& miles,
            const QString& km, const QString& hrs, const QString& min, const QString& sec) {
    // Only the eight typed boxes are set; perHr keeps its default, so the speed a test expects
    // comes from the call.
    Boxes b;
    b.pHr = pHr;
    b.pMin = pMin;
    b.pSec = pSec;
    b.miles = miles;
    b.kilometers = km;
    b.hrs = hrs;
    b.min = min;
    b.sec = sec;
    return b;
}

// Joining with "|" lets one comparison check all three boxes, and empty boxes show as "||".
QString pace(const Boxes& b) {
    return b.pHr + "|" + b.pMin + "|" + b.pSec;
}
QString time(const Boxes& b) {
    return b.hrs + "|" + b.min + "|" + b.sec;
}

// ---------------------------------------------------------------- formulas

TEST(CalculatorArithmetic, PaceFromTimeAndDistance) {
    // 10 miles in 1:15:00.
    Boxes b = boxes("", "", "", "10", "", "1", "15", "00");
    // 1:15:00 is 4500 s, and 4500 / 10 = 450 s, or 7:30 per mile. The hours box stays empty. The
    // speed is 10 / 1.25 h = 8.00.
    timeLeft(b, Formula::Pace, Unit::Miles);
    EXPECT_EQ(pace(b), "|7|30");
    EXPECT_EQ(b.perHr, "8.00");

    // 65:30 per mile shows its hour in the pace hours box.
    b = boxes("", "", "", "1", "", "1", "5", "30");
    // 1:05:30 is 3930 s over one mile, so the pace is 1:05:30. The speed is 3600 / 3930 = 0.916,
    // shown as 0.92.
    timeLeft(b, Formula::Pace, Unit::Miles);
    EXPECT_EQ(pace(b), "1|5|30");
    EXPECT_EQ(b.perHr, "0.92");

    // A single typed seconds digit is shown with two.
    b = boxes("", "", "", "", "5", "", "25", "5");
    // 25:05 over 5 km is 1505 / 5 = 301 s, which is 5:01.
    timeLeft(b, Formula::Pace, Unit::Kilometres);
    EXPECT_EQ(b.sec, "05");
    EXPECT_EQ(pace(b), "|5|01");
}

TEST(CalculatorArithmetic, TimeFromPaceAndDistance) {
    // 8:00 per kilometre over 5 km: the hours box stays empty.
    Boxes b = boxes("", "8", "00", "", "5", "9", "9", "9");
    // 8:00 x 5 = 40:00, and the 9s first in the time boxes are overwritten. The speed is 60 / 8 =
    // 7.50.
    distanceLeft(b, Formula::Time, Unit::Kilometres);
    EXPECT_EQ(time(b), "|40|00");
    EXPECT_EQ(b.perHr, "7.50");
    EXPECT_EQ(b.miles, "3.11");  // 5 x 0.6214

    // 7:20 per mile over 3 miles is 22:00, never 21:60.
    b = boxes("", "7", "20", "3", "", "", "", "");
    // 440 s x 3 = 1320 s, which is 22:00 exactly.
    paceLeft(b, Formula::Time, Unit::Miles);
    EXPECT_EQ(time(b), "|22|00");

    // A marathon at 9:09 per mile.
    b = boxes("", "9", "09", "26.2", "", "", "", "");
    // 549 s x 26.2 = 14383.8 s, or 3:59:43.8, so seconds are rounded up to 44 rather than cut to
    // 43.
    paceLeft(b, Formula::Time, Unit::Miles);
    EXPECT_EQ(time(b), "3|59|44");
}

TEST(CalculatorArithmetic, DistanceFromTimeAndPace) {
    // 1:00:00 at 6:00: both units, with the exact factor.
    Boxes b = boxes("", "6", "00", "", "", "1", "0", "0");
    // 3600 / 360 = 10 miles, and 10 x 1.609344 = 16.09 km.
    paceLeft(b, Formula::Distance, Unit::Miles);
    EXPECT_EQ(b.miles, "10.00");
    EXPECT_EQ(b.kilometers, "16.09");
    EXPECT_EQ(b.perHr, "10.00");

    b = boxes("", "5", "00", "", "", "1", "0", "0");
    // 3600 / 300 = 12 km. The speed is given in the chosen unit, 12.00 per hour.
    timeLeft(b, Formula::Distance, Unit::Kilometres);
    EXPECT_EQ(b.kilometers, "12.00");
    EXPECT_EQ(b.miles, "7.46");  // 12.00 x 0.621371
    EXPECT_EQ(b.perHr, "12.00");
}

TEST(CalculatorArithmetic, TypedDistanceShowsTheOtherUnitAtOnce) {
    Boxes b = boxes("", "", "", "", "10", "", "", "");
    // Leaving a distance box converts it at once, even with no time and so no pace: 10 km shows as
    // 6.21 miles.
    distanceLeft(b, Formula::Pace, Unit::Kilometres);
    EXPECT_EQ(b.miles, "6.21");
    b = boxes("", "", "", "26.2", "", "", "", "");
    distanceLeft(b, Formula::Distance, Unit::Miles);
    EXPECT_EQ(b.kilometers, "42.16");  // 26.2 x 1.6093
}

TEST(CalculatorArithmetic, PaceBelowOneUnitWaitsForTheTime) {
    Boxes b = boxes("", "", "", "0.5", "", "", "4", "00");
    // Leaving 0.5 miles leaves the pace empty even though a time is there. Only leaving the time
    // box computes 240 / 0.5 = 480 s, or 8:00, at 7.50 miles per hour.
    distanceLeft(b, Formula::Pace, Unit::Miles);
    EXPECT_EQ(pace(b), "||");
    EXPECT_EQ(b.kilometers, "0.80");
    timeLeft(b, Formula::Pace, Unit::Miles);
    EXPECT_EQ(pace(b), "|8|00");
    EXPECT_EQ(b.perHr, "7.50");
}

TEST(CalculatorArithmetic, ZeroOrUnreadableInputsLeaveTheResults) {
    // Each case picks the box group that is left. The result boxes of the formula, and the earlier
    // speed of 8.00, must come out unchanged.
    struct Case {
        const char* what;
        Boxes before;
        Formula formula;
        int leave;  // 0 distance, 1 pace, 2 time
    };
    // This is a prior result of 7:30 at 8.00, so any write to the result boxes shows up as a
    // difference.
    const Boxes shown = [] {
        Boxes b = boxes("", "7", "30", "", "", "", "", "");
        b.perHr = "8.00";
        return b;
    }();
    // Each case starts from a copy of shown with its own inputs changed.
    auto with = [&](auto change) {
        Boxes b = shown;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"pace with no distance", with([](Boxes& b) { b.min = "30"; }), Formula::Pace, 2},
        {"pace with a letter distance", with([](Boxes& b) {
             b.miles = "abc";
             b.min = "30";
         }),
         Formula::Pace, 2},
        {"pace with no time", with([](Boxes& b) { b.miles = "5"; }), Formula::Pace, 0},
        {"distance with zero pace", with([](Boxes& b) {
             b.pMin = "0";
             b.pSec = "";
             b.hrs = "1";
             b.miles = "4.00";
         }),
         Formula::Distance, 2},
        {"distance with no time", with([](Boxes& b) { b.miles = "4.00"; }), Formula::Distance, 1},
        {"time with letters for pace", with([](Boxes& b) {
             b.pMin = "x";
             b.pSec = "y";
             b.miles = "3";
             b.min = "20";
         }),
         Formula::Time, 0},
        {"time with a zero distance", with([](Boxes& b) {
             b.miles = "0";
             b.min = "20";
         }),
         Formula::Time, 1},
        {"negative distance", with([](Boxes& b) {
             b.miles = "-3";
             b.min = "20";
         }),
         Formula::Pace, 2},
    };
    for (const Case& c : cases) {
        Boxes b = c.before;
        if (c.leave == 0) distanceLeft(b, c.formula, Unit::Miles);
        if (c.leave == 1) paceLeft(b, c.formula, Unit::Miles);
        if (c.leave == 2) timeLeft(b, c.formula, Unit::Miles);
        // Under Formula::Distance with miles chosen, the miles box is the result to check.
        if (c.formula == Formula::Pace) {
            EXPECT_EQ(pace(b), pace(c.before)) << c.what;
        } else if (c.formula == Formula::Time) {
            EXPECT_EQ(time(b), time(c.before)) << c.what;
        } else {
            EXPECT_EQ(b.miles, c.before.miles) << c.what;
        }
        EXPECT_EQ(b.perHr, "8.00") << c.what;
    }
}

TEST(CalculatorArithmetic, UnitChangeRecomputesFromTheFormulasInput) {
    // Pace: from the distance now chosen (the converted kilometres).
    Boxes b = boxes("", "", "", "10", "16.09", "1", "15", "00");
    // 4500 s over 16.09 km is 279.7 s, which rounds to 4:40 per km. The miles box is reformatted
    // from "10" to "10.00".
    unitChanged(b, Formula::Pace, Unit::Kilometres);
    EXPECT_EQ(b.miles, "10.00");
    EXPECT_EQ(pace(b), "|4|40");
    // Distance: from the time, now into kilometres.
    b = boxes("", "6", "00", "", "", "1", "0", "0");
    // 3600 / 360 s per km gives 10 km, and that converts to 6.21 miles.
    unitChanged(b, Formula::Distance, Unit::Kilometres);
    EXPECT_EQ(b.kilometers, "10.00");
    EXPECT_EQ(b.miles, "6.21");
    // Time: from the pace over the kilometres box.
    b = boxes("", "5", "00", "9", "2", "", "", "");
    // The time comes from the kilometres box alone: 300 s x 2 = 10:00. The 9 in the miles box is
    // ignored.
    unitChanged(b, Formula::Time, Unit::Kilometres);
    EXPECT_EQ(time(b), "|10|00");
}

// ---------------------------------------------------------------- boxes

TEST(CalculatorBoxes, RolesFollowFormulaAndUnit) {
    // The boxes a formula computes are Result, the inputs are Open, and the distance in the unit
    // not chosen is OtherUnit. The speed box is a result under every formula.
    EXPECT_EQ(role(Box::PMin, Formula::Pace, Unit::Miles), Role::Result);
    EXPECT_EQ(role(Box::Min, Formula::Pace, Unit::Miles), Role::Open);
    EXPECT_EQ(role(Box::Miles, Formula::Pace, Unit::Miles), Role::Open);
    EXPECT_EQ(role(Box::Kilometers, Formula::Pace, Unit::Miles), Role::OtherUnit);
    EXPECT_EQ(role(Box::Kilometers, Formula::Distance, Unit::Kilometres), Role::Result);
    EXPECT_EQ(role(Box::Miles, Formula::Distance, Unit::Kilometres), Role::OtherUnit);
    EXPECT_EQ(role(Box::PSec, Formula::Distance, Unit::Kilometres), Role::Open);
    EXPECT_EQ(role(Box::Hrs, Formula::Time, Unit::Kilometres), Role::Result);
    EXPECT_EQ(role(Box::Kilometers, Formula::Time, Unit::Kilometres), Role::Open);
    for (Formula f : {Formula::Pace, Formula::Distance, Formula::Time}) {
        EXPECT_EQ(role(Box::PerHr, f, Unit::Miles), Role::Result);
    }
}

// nextBox gives the box Enter moves to, or nullopt when Enter ends input. focusBox gives the first
// box for a formula and unit.
TEST(CalculatorBoxes, EnterMovesByTheTable) {
    struct Case {
        Box left;
        Formula formula;
        Unit unit;
        std::optional<Box> next;
    };
    const Case cases[] = {
        {Box::Hrs, Formula::Pace, Unit::Miles, Box::Min},
        {Box::Min, Formula::Distance, Unit::Miles, Box::Sec},
        {Box::Sec, Formula::Pace, Unit::Kilometres, Box::Kilometers},
        {Box::Sec, Formula::Distance, Unit::Miles, Box::PMin},
        {Box::PHr, Formula::Time, Unit::Miles, Box::PMin},
        {Box::PMin, Formula::Time, Unit::Miles, Box::PSec},
        {Box::PSec, Formula::Distance, Unit::Miles, Box::Min},
        {Box::PSec, Formula::Time, Unit::Miles, Box::Miles},
        {Box::Miles, Formula::Pace, Unit::Miles, Box::Min},
        {Box::Kilometers, Formula::Time, Unit::Kilometres, Box::PMin},
        {Box::PSec, Formula::Pace, Unit::Miles, std::nullopt},
        {Box::Kilometers, Formula::Distance, Unit::Kilometres, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextBox(c.left, c.formula, c.unit), c.next)
            << int(c.left) << " formula " << int(c.formula);
    }
    EXPECT_EQ(focusBox(Formula::Pace, Unit::Kilometres), Box::Kilometers);
    EXPECT_EQ(focusBox(Formula::Time, Unit::Kilometres), Box::PMin);
}

}  // namespace
