/*
 * Checks the value helpers of kestrun::values against fixed expectations. They split and carry
 * time parts, work out paces and speeds, and write the padded text shapes for runs, laps, catalogs
 * and periods. They read stored texts back as numbers for comparing, pick calorie bands and read
 * and show time of day. Many tests use one helper as the reference for another, such as formatMask
 * and leadingNumber for the minute texts, so a change to a shared helper fails in several places.
 * The locale test swaps the process-wide default QLocale, and LocaleGuard puts it back.
 */
#include "logbook/Values.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cfloat>
#include <climits>
#include <limits>

using namespace kestrun::values;

namespace {

// Non-finite inputs, used across the tests to show that NaN and infinities never leak into numbers
// or texts.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Compares all three parts and tags each failure with what, so a failing table row can be found in
// the output.
void expectParts(const TimeParts& p, int h, int m, int s, const char* what) {
    EXPECT_EQ(p.hours, h) << what;
    EXPECT_EQ(p.minutes, m) << what;
    EXPECT_EQ(p.seconds, s) << what;
}

// ---------------------------------------------------------------- time parts

TEST(TimeParts, CarriesSecondsIntoMinutesAndMinutesIntoHours) {
    // 59 + 59 + 3 = 121 seconds carry to 2 minutes 1 second, and the hours stay 0.
    expectParts(carryTimeParts(0, 0, 59 + 59 + 3), 0, 2, 1, "three seconds parts");
    expectParts(carryTimeParts(0, 7 + 7, 29 + 31), 0, 15, 0, "7:29 + 7:31");
    expectParts(carryTimeParts(0, 59, 45 + 30), 1, 0, 15, "minutes reach an hour");
    // Minutes over 59 carry as well: 125 minutes are 2 hours 5 minutes, which with the 1 hour
    // given makes 3:05:00.
    expectParts(carryTimeParts(1, 125, 0), 3, 5, 0, "typed minutes over 59");
    expectParts(carryTimeParts(0, 0, 0), 0, 0, 0, "nothing");
    // Non-finite parts count as zero; they are not passed on.
    expectParts(carryTimeParts(kNaN, kInf, -kInf), 0, 0, 0, "not numbers");
    // Hours beyond the int range clamp to INT_MAX instead of overflowing.
    expectParts(carryTimeParts(1e300, 0, 0), INT_MAX, 0, 0, "absurd hours saturate");
}

TEST(TimeParts, SplitsSecondsIntoWholeParts) {
    // 3909 = 3600 + 5 × 60 + 9.
    expectParts(splitSeconds(3909), 1, 5, 9, "1:05:09");
    expectParts(splitSeconds(2109), 0, 35, 9, "35:09");
    // 6600 + 2109 = 8709 s = 2 × 3600 + 25 × 60 + 9.
    expectParts(splitSeconds(6600 + 2109), 2, 25, 9, "1:50:00 + 35:09");
    expectParts(splitSeconds(3909.9), 1, 5, 9, "fractions are cut, not rounded");
    expectParts(splitSeconds(0), 0, 0, 0, "zero");
    expectParts(splitSeconds(kNaN), 0, 0, 0, "not a number");
    // A total too large to split saturates to INT_MAX hours and 59 for both minutes and seconds.
    expectParts(splitSeconds(1e300), INT_MAX, 59, 59, "absurd");
    // Each part of a negative total keeps the sign: -65 s becomes 0 h, -1 min, -5 s, not -2 min
    // plus 55 s.
    expectParts(splitSeconds(-65), 0, -1, -5, "negative");
    // totalSeconds reverses splitSeconds.
    EXPECT_EQ(splitSeconds(3909).totalSeconds(), 3909);
}

// ---------------------------------------------------------------- paces

TEST(Pace, NoPaceWithoutADistance) {
    // 1350 s over 3 units is 450 s a unit. A zero time gives a pace of 0, but a zero, negative or
    // NaN distance gives no pace at all.
    EXPECT_EQ(paceSeconds(1350, 3), 450);
    EXPECT_EQ(paceSeconds(0, 3), 0);
    EXPECT_FALSE(paceSeconds(1350, 0).has_value());
    EXPECT_FALSE(paceSeconds(1350, -3).has_value());
    EXPECT_FALSE(paceSeconds(1350, kNaN).has_value());
    EXPECT_FALSE(paceSeconds(kNaN, 3).has_value());
    // A quotient that would overflow to infinity also gives no value.
    EXPECT_FALSE(paceSeconds(1e308, 1e-308).has_value());
}

// One pace with its three expected shapes: lap text unpadded, run text padded to five characters,
// stored text padded to seven.
struct PaceCase {
    double pace;
    const char* lap;
    const char* run;
    const char* stored;
};

TEST(Pace, TextShapesRoundSecondsAndCarryIntoMinutes) {
    // Rounding to whole seconds comes before the split into minutes: 419.6 rounds to 420 and reads
    // 7:00, never 6:60. Halves round up: 599.5 becomes 600, which is 10:00. Texts wider than the
    // pad are kept whole, as 1000:00 shows. 1349 / 3 ≈ 449.67 rounds to 450, which is 7:30.
    const PaceCase cases[] = {
        {449, "7:29", " 7:29", "   7:29"},     {450, "7:30", " 7:30", "   7:30"},
        {400, "6:40", " 6:40", "   6:40"},     {399.6, "6:40", " 6:40", "   6:40"},
        {419.6, "7:00", " 7:00", "   7:00"},   {419.4, "6:59", " 6:59", "   6:59"},
        {725, "12:05", "12:05", "  12:05"},    {599.5, "10:00", "10:00", "  10:00"},
        {29.5, "0:30", " 0:30", "   0:30"},    {0, "0:00", " 0:00", "   0:00"},
        {6000, "100:00", "100:00", " 100:00"}, {60000, "1000:00", "1000:00", "1000:00"},
        {kNaN, "0:00", " 0:00", "   0:00"},    {1349.0 / 3, "7:30", " 7:30", "   7:30"},
    };
    for (const PaceCase& c : cases) {
        EXPECT_EQ(lapPaceText(c.pace), c.lap) << c.pace;
        EXPECT_EQ(runPaceText(c.pace), c.run) << c.pace;
        EXPECT_EQ(storedPaceText(c.pace), c.stored) << c.pace;
        // Padding the run shape must give the stored shape, so both ways of writing a stored pace
        // agree.
        EXPECT_EQ(padPaceText(runPaceText(c.pace)), c.stored) << c.pace;
    }
    // paceParts uses the same rounding, so 419.6 gives 7 minutes and 0 seconds.
    EXPECT_EQ(paceParts(419.6).minutes, 7);
    EXPECT_EQ(paceParts(419.6).seconds, 0);
}

TEST(Pace, StoredTextRebuiltFromItsParts) {
    // rebuildPaceText reads a pace text and writes it again in the seven-wide stored shape. Stored
    // input comes back unchanged, a one-digit seconds part gains its zero, and "00" minutes shrink
    // to "0".
    EXPECT_EQ(rebuildPaceText(" 7:30"), "   7:30");
    EXPECT_EQ(rebuildPaceText("   7:30"), "   7:30");
    EXPECT_EQ(rebuildPaceText("12:05"), "  12:05");
    EXPECT_EQ(rebuildPaceText("7:5"), "   7:05");
    EXPECT_EQ(rebuildPaceText("   00:00"), "   0:00");
    EXPECT_EQ(rebuildPaceText(""), "");  // runs without a pace stay without one
    EXPECT_EQ(padPaceText(""), "");
}

TEST(Pace, SpeedAndConvertedDistance) {
    // Three laps totalling 22:30 over 3.0 miles.
    const double p = *paceSeconds(22 * 60 + 30, 3.0);
    EXPECT_EQ(runPaceText(p), " 7:30");
    // The speed is 3600 / pace: 3600 / 450 = 8.00, and 3600 / 400 = 9.00.
    EXPECT_EQ(speedText(p), "8.00");
    EXPECT_EQ(speedText(400), "9.00");
    // A pace that is zero, NaN or negative has no speed and gives an empty text.
    EXPECT_EQ(speedText(0), "");
    EXPECT_EQ(speedText(kNaN), "");
    EXPECT_EQ(speedText(-5), "");
    // The result is in the other unit with two decimals: 2 miles are 3.22 km, and 10 km are 6.21
    // miles.
    EXPECT_EQ(convertedDistanceText(2, Unit::Miles), "3.22");
    EXPECT_EQ(convertedDistanceText(10, Unit::Kilometres), "6.21");
    EXPECT_EQ(convertedDistanceText(0, Unit::Miles), "0.00");
}

// ---------------------------------------------------------------- time texts

struct TimeCase {
    int h, m, s;
    const char* run;
    const char* catalog;
    const char* wide;
};

TEST(TimeTexts, RunAndCatalogShapes) {
    // The run shape is right-aligned to eight characters and leaves out hours when they are zero.
    // The catalog shape is eleven wide with hours and eight without. The wide catalog shape is
    // always eleven. Three-digit hours are not cut.
    const TimeCase cases[] = {
        {1, 5, 9, " 1:05:09", "    1:05:09", "    1:05:09"},
        {12, 0, 0, "12:00:00", "   12:00:00", "   12:00:00"},
        {0, 5, 9, "    5:09", "    5:09", "       5:09"},
        {0, 35, 9, "   35:09", "   35:09", "      35:09"},
        {0, 0, 0, "    0:00", "    0:00", "       0:00"},
        {2, 25, 9, " 2:25:09", "    2:25:09", "    2:25:09"},
        {12, 7, 3, "12:07:03", "   12:07:03", "   12:07:03"},
        {123, 4, 5, "123:04:05", "  123:04:05", "  123:04:05"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(runTimeText(c.h, c.m, c.s), c.run) << c.run;
        EXPECT_EQ(catalogTimeText(c.h, c.m, c.s), c.catalog) << c.run;
        EXPECT_EQ(wideCatalogTimeText(c.h, c.m, c.s), c.wide) << c.run;
    }
    // With hours below 100, the run shape is always exactly eight characters, whatever the width
    // of the minutes.
    for (int h : {0, 1, 99})
        for (int m : {0, 9, 10, 59}) EXPECT_EQ(runTimeText(h, m, 7).size(), 8) << h << ":" << m;
    EXPECT_EQ(kBlankTime, "   00:00");
}

TEST(TimeTexts, SplitTextHasHoursOnlyWhenEntered) {
    // An hours text that is empty, blank or "0" leaves hours out; any other hours text gives
    // h:mm:ss with two-digit minutes.
    EXPECT_EQ(splitText("", 5, 9), "5:09");
    EXPECT_EQ(splitText(" ", 12, 30), "12:30");
    EXPECT_EQ(splitText("0", 12, 30), "12:30");
    EXPECT_EQ(splitText("1", 5, 9), "1:05:09");
    EXPECT_EQ(splitText("10", 0, 0), "10:00:00");
}

TEST(TimeTexts, LifetimeAndAveragePace) {
    // Lifetime totals always show hours and group them with thousands separators; NaN reads as
    // zero.
    EXPECT_EQ(lifetimeTimeText(1234 * 3600.0 + 5 * 60 + 9), "1,234:05:09");
    EXPECT_EQ(lifetimeTimeText(35 * 60 + 9), "0:35:09");
    EXPECT_EQ(lifetimeTimeText(0), "0:00:00");
    EXPECT_EQ(lifetimeTimeText(kNaN), "0:00:00");
    EXPECT_EQ(lifetimeTimeText(1e7 * 3600), "10,000,000:00:00");
    EXPECT_EQ(lifetimePaceText(485), "8:05");
    // Paces of 7:59 and 8:00: a mean of 479.5 s reads 7 minutes "60" seconds.
    EXPECT_EQ(averagePaceText(479 + 480, 2), "8:00");
    // 905 / 2 = 452.5 rounds to 453, which is 7:33.
    EXPECT_EQ(averagePaceText(450 + 455, 2), "7:33");
    // A count of zero shows the sum undivided, and an infinite sum shows 0:00.
    EXPECT_EQ(averagePaceText(450, 0), "7:30");
    EXPECT_EQ(averagePaceText(kInf, 3), "0:00");
}

TEST(TimeTexts, PeriodClockTexts) {
    // 5 km in 25:10 and 3 km in 16:00 on one day.
    EXPECT_EQ(clockText(2470.0 / 8), "05:09");
    EXPECT_EQ(clockText(2470), "41:10");
    // 45:30 over 5.5 miles is 8 minutes 16.4 seconds.
    EXPECT_EQ(clockText(2730 / 5.5), "08:16");
    EXPECT_EQ(clockText(3909), "1:05:09");
    // 3599.6 rounds to 3600 and carries into the hour.
    EXPECT_EQ(clockText(3599.6), "1:00:00");
    EXPECT_EQ(clockText(59.5), "01:00");
    // longClockText always shows hours and does not wrap them at 24.
    EXPECT_EQ(longClockText(2730), "0:45:30");
    EXPECT_EQ(longClockText(3600 * 25 + 1), "25:00:01");
    // periodPaceText rounds like clockText but does not pad the minutes.
    EXPECT_EQ(periodPaceText(2470.0 / 8), "5:09");
    EXPECT_EQ(periodPaceText(479.6), "8:00");
    EXPECT_EQ(clockText(kNaN), "00:00");
    EXPECT_EQ(longClockText(-kInf), "0:00:00");
}

TEST(TimeTexts, MinuteTextsAndValuesFollowTheGeneralReaderAndMasks) {
    const QString two = QStringLiteral("00");
    // Sweeps minutes 0 to 130 and seconds 0 to 59. A colon text must read with minutesValue as the
    // same number that leadingNumber gives for the same digits with a dot, so 7:30 reads 7.30.
    // minutesValueOf, runTimeText and rebuildPaceText are checked against references built with
    // formatMask.
    for (int m = 0; m <= 130; ++m) {
        // The mask loses one leading space at ten minutes so the total width of the text stays the
        // same.
        const QString spaced =
            formatMask(m, m < 10 ? QStringLiteral("    0") : QStringLiteral("   00"));
        const QString paced =
            formatMask(m, m < 10 ? QStringLiteral("   0") : QStringLiteral("  00"));
        for (int s = 0; s < 60; ++s) {
            const QString colon = QString::number(m) + u':' + formatMask(s, two);
            const double read = leadingNumber(QString::number(m) + u'.' + formatMask(s, two));
            ASSERT_EQ(minutesValue(colon), read) << m << ' ' << s;
            ASSERT_EQ(minutesValue(QStringLiteral("   ") + colon), read) << m << ' ' << s;
            ASSERT_EQ(minutesValueOf(m, s), read) << m << ' ' << s;
            ASSERT_EQ(runTimeText(0, m, s), spaced + u':' + formatMask(s, two)) << m << ' ' << s;
            ASSERT_EQ(rebuildPaceText(colon), paced + u':' + formatMask(s, two)) << m << ' ' << s;
        }
    }
    // Other shapes read as before.
    EXPECT_DOUBLE_EQ(minutesValue(QStringLiteral(" 1:05:09")), 65.09);
    EXPECT_DOUBLE_EQ(minutesValue(QStringLiteral("7:3x")), 7.3);
    EXPECT_DOUBLE_EQ(minutesValue(QStringLiteral(":45")), 0.45);
    EXPECT_DOUBLE_EQ(minutesValue(QStringLiteral("\t7:30 ")), 7.3);
    EXPECT_DOUBLE_EQ(minutesValue(QStringLiteral("12")), 12);
    EXPECT_DOUBLE_EQ(minutesValue(QStringLiteral("-7:30")), -7.3);
    // Seconds over 59 are not carried when read: 5:120 reads the same as minutesValueOf(5, 120).
    EXPECT_DOUBLE_EQ(minutesValueOf(5, 120), minutesValue(QStringLiteral("5:120")));
    // A fractional minutes part goes through the "   0" mask as it is.
    EXPECT_EQ(rebuildPaceText(QStringLiteral("7.5:30")),
              formatMask(7.5, QStringLiteral("   0")) + u':' + formatMask(30, two));
}

TEST(TimeTexts, ClockTextsOfEveryWholeSecondOfTwoHoursFollowTheirMasks) {
    const QString two = QStringLiteral("00");
    // Every whole second of two hours must give the text built from masks: no hours below one
    // hour, hours unpadded after it.
    for (int t = 0; t < 7200; ++t) {
        const int h = t / 3600, m = t / 60 % 60, s = t % 60;
        const QString expected = h > 0 ? formatMask(h, QStringLiteral("0")) + u':' +
                                             formatMask(m, two) + u':' + formatMask(s, two)
                                       : formatMask(m, two) + u':' + formatMask(s, two);
        ASSERT_EQ(clockText(t), expected) << t;
        // A quarter second more must not change the text, so fractions below a half round down.
        ASSERT_EQ(clockText(t + 0.25), expected) << t;
    }
}

// ---------------------------------------------------------------- comparing

TEST(Comparing, DigitsAndMinutesValues) {
    // digits is the number formed by all digits of the text; minutes is the minutesValue reading.
    struct Case {
        const char* text;
        double digits;
        double minutes;
    };
    // "1:2:3:4" gives digits 1234 and minutes 62.3: the first two parts fold into 62 minutes and
    // the third becomes the decimal. Empty and non-numeric texts read 0.
    const Case cases[] = {
        {"7:30", 730, 7.30},
        {"   35:09", 3509, 35.09},
        {" 1:05:09", 10509, 65.09},
        {"   00:00", 0, 0},
        {"", 0, 0},
        {"   7:30", 730, 7.30},
        {"  12:07:03", 120703, 727.03},
        {"65:09", 6509, 65.09},
        {"junk", 0, 0},
        {"1:2:3:4", 1234, 62.3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(digitsValue(c.text), c.digits) << c.text;
        EXPECT_DOUBLE_EQ(minutesValue(c.text), c.minutes) << c.text;
    }
}

TEST(Comparing, StoredTextsKeepTheOrderOfTheirTimes) {
    // Every shape written for a time compares like the time itself.
    const int times[] = {0, 9, 59, 60, 309, 599, 600, 2109, 3599, 3600, 3909, 35999, 36000, 359999};
    for (int a : times) {
        for (int b : times) {
            const TimeParts pa = splitSeconds(a), pb = splitSeconds(b);
            const QString ra = runTimeText(pa.hours, pa.minutes, pa.seconds);
            const QString rb = runTimeText(pb.hours, pb.minutes, pb.seconds);
            const QString sa = splitText(QString::number(pa.hours), pa.minutes, pa.seconds);
            const QString sb = splitText(QString::number(pb.hours), pb.minutes, pb.seconds);
            EXPECT_EQ(a < b, digitsValue(ra) < digitsValue(rb))
                << ra.toStdString() << rb.toStdString();
            EXPECT_EQ(a < b, minutesValue(ra) < minutesValue(rb))
                << ra.toStdString() << rb.toStdString();
            EXPECT_EQ(a < b, digitsValue(sa) < digitsValue(sb))
                << sa.toStdString() << sb.toStdString();
            EXPECT_EQ(a < b, digitsValue(ra) < digitsValue(sb))
                << ra.toStdString() << sb.toStdString();
        }
    }
    // 3509 < 10509, so a longer time with an hours part reads larger.
    EXPECT_LT(digitsValue("   35:09"), digitsValue(" 1:05:09"));
}

// ---------------------------------------------------------------- personal fields

TEST(Calories, MinutesTimesWeightTimesFactorOfThePaceBand) {
    // 150 lb × 30 min × 0.095 for the 8:00 band is 427.5, cut to 427.
    EXPECT_EQ(calories(150, 0, 30, 0, " 8:00", Unit::Miles), 427);
    // 68 kg at 5:00 per km: pace 804.6 per mile (band 8), 149.9 lb.
    EXPECT_EQ(calories(68, 0, 30, 0, " 5:00", Unit::Kilometres), 427);
    struct Band {
        const char* pace;
        int expected;  // 100 lb for an hour
    };
    // For 100 lb over 60 minutes, the expected value over 6000 gives each band's factor: 0.125
    // below 6:00, 0.115 from 6:00 to 6:59, and down to 0.04 from 13:00. A band starts on its whole
    // minute, so 6:00 falls with 6:59. A pace that is missing or all zeros uses 0.03.
    const Band bands[] = {
        {"", 180},      {"   00:00", 180}, {" 5:59", 750},   {" 6:00", 690}, {" 6:59", 690},
        {" 7:30", 630}, {" 8:00", 570},    {" 9:15", 516},   {"10:00", 432}, {"11:59", 366},
        {"12:00", 330}, {"13:00", 240},    {"  25:00", 240},
    };
    for (const Band& b : bands)
        EXPECT_EQ(calories(100, 1, 0, 0, b.pace, Unit::Miles), b.expected) << b.pace;
    // 0.5 × 100 × 0.03 = 1.5, cut to 1.
    EXPECT_EQ(calories(100, 0, 0, 30, "", Unit::Miles), 1);  // 0.5 min x 100 x 0.03
    EXPECT_EQ(calories(0, 1, 0, 0, " 8:00", Unit::Miles), 0);
    // A NaN weight gives 0, and inputs too large for an int saturate to INT_MAX.
    EXPECT_EQ(calories(kNaN, 1, 0, 0, " 8:00", Unit::Miles), 0);
    EXPECT_EQ(calories(1e300, INT_MAX, INT_MAX, INT_MAX, " 8:00", Unit::Miles), INT_MAX);
}

TEST(PersonalFields, PedometerDistance) {
    // 5000 steps × 2.8 = 14000, and 14000 / 5280 ≈ 2.65 miles. 1000 × 0.8 = 800, shown as .80 km.
    // Values below one have no leading zero.
    EXPECT_EQ(pedometerDistanceText(5000, 2.8, Unit::Miles), "2.65");
    EXPECT_EQ(pedometerDistanceText(1000, 0.8, Unit::Kilometres), ".80");
    EXPECT_EQ(pedometerDistanceText(0, 2.8, Unit::Miles), ".00");
    EXPECT_EQ(pedometerDistanceText(100000, 1, Unit::Kilometres), "100.00");
}

TEST(PersonalFields, Temperature) {
    // Empty, blank or non-numeric input shows 70. Decimals round (98.6 gives 99), and trailing
    // letters after the number are ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"", "70"}, {"   ", "70"}, {"abc", "70"}, {"98.6", "99"},
        {"0", "0"}, {"-5", "-5"},  {"72F", "72"}, {"101", "101"},
    };
    for (const auto& [typed, shown] : cases) EXPECT_EQ(temperatureText(typed), shown) << typed;
}

TEST(Captions, FollowTheUnit) {
    EXPECT_EQ(distanceCaption(Unit::Miles), "Miles");
    EXPECT_EQ(distanceCaption(Unit::Kilometres), "Kilometers");
    EXPECT_EQ(speedCaption(Unit::Miles), "Miles/hr");
    EXPECT_EQ(speedCaption(Unit::Kilometres), "KMs/hr");
    EXPECT_EQ(otherUnitCaption(Unit::Miles), "KMs");
    EXPECT_EQ(otherUnitCaption(Unit::Kilometres), "Miles");
    EXPECT_EQ(shortUnitCaption(Unit::Miles), "Miles");
    EXPECT_EQ(shortUnitCaption(Unit::Kilometres), "KMs");
}

// ---------------------------------------------------------------- time of day

TEST(TimeOfDay, TypedTextIsRead) {
    // Accepts one or two digits as an hour, three or four digits as HMM or HHMM, colon forms with
    // optional seconds, and AM/PM in several spellings. 12 AM maps to 0:00 and 12 PM to noon.
    const std::pair<const char*, QTime> cases[] = {
        {"7", QTime(7, 0)},          {"12", QTime(12, 0)},         {"730", QTime(7, 30)},
        {"0730", QTime(7, 30)},      {"1845", QTime(18, 45)},      {"18:45", QTime(18, 45)},
        {" 6:45 PM", QTime(18, 45)}, {"6:45pm", QTime(18, 45)},    {"6:45 p.m.", QTime(18, 45)},
        {"12:00 AM", QTime(0, 0)},   {"12:30 PM", QTime(12, 30)},  {"7 PM", QTime(19, 0)},
        {"730pm", QTime(19, 30)},    {"6:05:30", QTime(6, 5, 30)}, {"0", QTime(0, 0)},
    };
    for (const auto& [typed, time] : cases) EXPECT_EQ(parseTimeOfDay(typed), time) << typed;

    // Rejected input includes hours or minutes out of range, PM after hour 12, five digits, signs,
    // decimals, unknown suffixes, a missing hour and more than three parts.
    const char* invalid[] = {"",      "abc", "2500", "25:00",   "7:60", "13:00 PM",
                             "99999", "-5",  "7.5",  "6:45 XM", ":30",  "1:2:3:4"};
    for (const char* typed : invalid) EXPECT_FALSE(parseTimeOfDay(typed).isValid()) << typed;
}

// saved_ is built before the constructor body runs, so it holds the default locale as it was
// before setDefault; the destructor restores it. Guards nest and undo in reverse order.
class LocaleGuard {
  public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(saved_); }

  private:
    QLocale saved_;
};

TEST(TimeOfDay, ShownInTwentyFourOrTwelveHours) {
    // In 24-hour form the hour has no leading zero. In 12-hour form AM or PM is added. An invalid
    // time shows as empty.
    EXPECT_EQ(timeOfDayText(QTime(18, 45), true), "18:45");
    EXPECT_EQ(timeOfDayText(QTime(18, 45), false), "6:45 PM");
    EXPECT_EQ(timeOfDayText(QTime(7, 0), true), "7:00");
    EXPECT_EQ(timeOfDayText(QTime(0, 5), false), "12:05 AM");
    EXPECT_EQ(timeOfDayText(QTime(), false), "");
    EXPECT_EQ(timeOfDayText(parseTimeOfDay("1845"), true), "18:45");
    EXPECT_EQ(timeOfDayText(parseTimeOfDay("1845"), false), "6:45 PM");
}

TEST(TimeOfDay, OtherLocalesKeepTheirOwnShapeAndReadBack) {
    const QLocale locales[] = {QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Korean, QLocale::SouthKorea),
                               QLocale(QLocale::French, QLocale::Canada),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    // For each locale and both clock forms, the text shown must read back as the same time. Each
    // guard restores the locale at the end of its loop pass.
    for (const QLocale& locale : locales) {
        LocaleGuard guard(locale);
        for (bool use24 : {true, false}) {
            const QString shown = timeOfDayText(QTime(18, 45), use24);
            EXPECT_EQ(parseTimeOfDay(shown), QTime(18, 45))
                << locale.name().toStdString() << " " << shown.toStdString();
        }
    }
    // Under a German default the shapes stay 18:45 and 6:45 PM, so the shown text does not follow
    // the locale.
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(timeOfDayText(QTime(18, 45), true), "18:45");
    EXPECT_EQ(timeOfDayText(QTime(18, 45), false), "6:45 PM");
}

// ---------------------------------------------------------------- stored examples

TEST(StoredTexts, LifetimeFigures) {
    // Runs of 3.0, 5.0 and 0 miles.
    EXPECT_EQ(formatMask(8, "###,###,###.#0"), "8.00");
    // In these masks '#' is a digit that is dropped when not needed, '0' is a digit always shown,
    // and ',' groups thousands.
    EXPECT_EQ(formatMask(2, "###,###,##0"), "2");
    EXPECT_EQ(formatMask(8.0 / 2, "##0.00"), "4.00");
    EXPECT_EQ(formatMask(3, "##0.00"), "3.00");
    // The same total computed fresh and shown from the cached row.
    EXPECT_EQ(formatMask(1234.5, "###,###,###.#0"), "1,234.50");
    // A trailing '#' after the point drops a trailing zero: 1234.5 shows as 1,234.5.
    EXPECT_EQ(formatMask(leadingNumber(QStringLiteral("1234.5")), "###,###,###.##"), "1,234.5");
    // Zero with a mask of only '#' gives an empty text.
    EXPECT_EQ(formatMask(0, "###,###,###"), "");
}

TEST(StoredTexts, SavedRunAndCatalogs) {
    EXPECT_EQ(runTimeText(1, 5, 9), " 1:05:09");
    EXPECT_EQ(runTimeText(0, 35, 9), "   35:09");
    EXPECT_EQ(padPaceText(" 7:30"), "   7:30");
    // A type at 10 runs, 1:50:00 and 40.5 gains a 35:09 run of 5 miles.
    const TimeParts t = splitSeconds(1 * 3600 + 50 * 60 + (35 * 60 + 9));
    expectParts(t, 2, 25, 9, "type total");
    EXPECT_EQ(catalogTimeText(t.hours, t.minutes, t.seconds), "    2:25:09");
    EXPECT_EQ(formatMask(leadingNumber(QStringLiteral("40.5")) + 5, "#####0.##"), "45.5");
    // A run without a milestone.
    EXPECT_EQ(runTimeText(0, 0, 0), "    0:00");
    // A milestone split of 0:12:30 beats a best of 13:00 and a worst of 12:00.
    const QString split = splitText("0", 12, 30);
    EXPECT_LT(digitsValue(split), digitsValue("13:00"));
    EXPECT_GE(digitsValue(split), digitsValue("12:00"));
}

TEST(StoredTexts, RebuiltTotals) {
    const TimeParts type = splitSeconds(40 * 60 + 35 * 60 + 9);
    EXPECT_EQ(catalogTimeText(type.hours, type.minutes, type.seconds), "    1:15:09");
    const TimeParts shoe = splitSeconds(20 * 60 + 15 * 60);
    EXPECT_EQ(catalogTimeText(shoe.hours, shoe.minutes, shoe.seconds), "   35:00");
    EXPECT_EQ(wideCatalogTimeText(shoe.hours, shoe.minutes, shoe.seconds), "      35:00");
    // Courses keep the best and worst by minutes value.
    EXPECT_LT(minutesValue(runTimeText(0, 28, 0)), minutesValue(runTimeText(0, 30, 0)));
    EXPECT_DOUBLE_EQ(minutesValue(QString::number(1 * 60 + 5) + ":" + formatMask(9, "00")),
                     minutesValue(" 1:05:09"));
}

TEST(StoredTexts, PeriodRows) {
    // Literal characters in a mask, such as the trailing space, are kept even when the digits
    // vanish.
    EXPECT_EQ(formatMask(0, "## "), " ");
    EXPECT_EQ(formatMask(0, "###0.0 "), "0.0 ");
    EXPECT_EQ(formatMask(12.35, "###0.0 "), "12.4 ");
    // signSpacedNumberText puts a space before a positive number; 2730 / 5.5 gives 08:16 as above.
    EXPECT_EQ(signSpacedNumberText(5.5) + " mi @ " + clockText(2730 / 5.5) + " ",
              " 5.5 mi @ 08:16 ");
    EXPECT_EQ(plainNumberText(5 + 3), "8");
}

// ---------------------------------------------------------------- robustness

TEST(Robustness, ExtremeInputsGiveSaneTexts) {
    // The list covers NaN, both infinities, the largest and smallest normal and subnormal values,
    // negative zero, and values at and beyond the int range.
    const double extremes[] = {
        kNaN,         kInf, -kInf, DBL_MAX, -DBL_MAX,        DBL_MIN,        -DBL_MIN,
        DBL_TRUE_MIN, -0.0, 1e15,  -1e15,   double(INT_MAX), double(INT_MIN)};
    for (double v : extremes) {
        QStringList texts = {lapPaceText(v),
                             runPaceText(v),
                             storedPaceText(v),
                             speedText(v),
                             lifetimeTimeText(v),
                             lifetimePaceText(v),
                             averagePaceText(v, 1),
                             clockText(v),
                             longClockText(v),
                             periodPaceText(v),
                             convertedDistanceText(v, Unit::Miles),
                             pedometerDistanceText(v, v, Unit::Kilometres),
                             formatMask(v, "###,###,###.#0"),
                             plainNumberText(v)};
        // Carried and split parts of each extreme are fed on into the time texts, so clamping must
        // hold all the way to the text.
        const TimeParts c = carryTimeParts(v, v, v);
        const TimeParts s = splitSeconds(v);
        texts << runTimeText(c.hours, c.minutes, c.seconds)
              << catalogTimeText(s.hours, s.minutes, s.seconds)
              << splitText(QString::number(v), s.minutes, s.seconds);
        // No text may spell out a non-finite value, and none may grow without bound.
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive)) << v << text.toStdString();
            EXPECT_FALSE(text.contains("inf", Qt::CaseInsensitive)) << v << text.toStdString();
            EXPECT_LT(text.size(), 500) << v;
        }
        (void)calories(v, c.hours, c.minutes, c.seconds, QString::number(v), Unit::Kilometres);
    }
    // Extreme int parts and counts must still give some text.
    for (int n : {INT_MIN, -1, 0, INT_MAX}) {
        EXPECT_FALSE(runTimeText(n, n, n).isEmpty());
        EXPECT_FALSE(wideCatalogTimeText(n, n, n).isEmpty());
        EXPECT_FALSE(averagePaceText(100, n).isEmpty());
    }
}

}  // namespace

// A pace that is a half in decimal but a hair below it in binary rounds up,
// as on paper: 1617 s over 4.4 miles is 367.5 s a mile.
TEST(Pace, HalvesRoundOnTheDecimalValue) {
    // 1617 / 4.4 is 367.5 in decimal but a hair less as a double, and it must still round up to
    // 368, which is 6:08. Likewise 407 / 4.4 = 92.5 gives 1:33, 429 / 4.4 = 97.5 gives 1:38, and
    // 418 / 8.8 = 47.5 gives 0:48. 1605 / 4.4 ≈ 364.77 rounds to 365, which is 6:05.
    const struct {
        double seconds;
        double distance;
        const char* lap;
    } cases[] = {
        {1617, 4.4, "6:08"}, {407, 4.4, "1:33"},  {429, 4.4, "1:38"},
        {418, 8.8, "0:48"},  {1605, 4.4, "6:05"},  // 364.77...: no half, no change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const double pace = *paceSeconds(c.seconds, c.distance);
        EXPECT_EQ(lapPaceText(pace), c.lap);
        // The run shape adds one leading space when the lap text is shorter than five characters.
        EXPECT_EQ(runPaceText(pace), (QString(c.lap).size() < 5 ? " " : "") + QString(c.lap));
        EXPECT_EQ(lifetimePaceText(pace), c.lap);
        EXPECT_EQ(periodPaceText(pace), c.lap);
    }
    EXPECT_EQ(storedPaceText(1617 / 4.4), "   6:08");
    // The mean of two such paces, too.
    EXPECT_EQ(averagePaceText(1617 / 4.4 + 1617 / 4.4, 2), "6:08");
    // (92.5 + 97.5) / 2 = 95 s, which is 1:35.
    EXPECT_EQ(averagePaceText(407 / 4.4 + 429 / 4.4, 2), "1:35");
}
