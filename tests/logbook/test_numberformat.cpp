/*
 * Checks the number-text helpers of the values module against fixed expected texts. formatMask
 * turns a double into text by a digit mask, and leadingNumber reads a number from the start of
 * free text. roundHalfAway and roundToInt round halves away from zero, and plainNumberText prints
 * the shortest decimal. The mask cases run as one parameterised suite in which each row is a
 * value, a mask and the exact text expected. The separate tests push the same functions past the
 * ranges a mask is written for: the largest and smallest doubles, hundreds of places, NaN and
 * infinity.
 */
#include "logbook/Values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

using namespace kestrun::values;

namespace {

// One row of the mask suite. The mask and the expected text are UTF-8 literals, turned into
// QString only inside the test body.
struct MaskCase {
    double value;
    const char* mask;
    const char* expected;
};

// Google Test finds this overload by argument lookup and uses it to name a failing row, so a
// failure shows the value and the mask instead of raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.value << " with \"" << c.mask << "\"";
}

class FormatMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatMaskTest, Formats) {
    const MaskCase& c = GetParam();
    // The whole text is compared, so padding spaces, a lone point and a missing leading zero all
    // count.
    EXPECT_EQ(formatMask(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected));
}

// Used in the rows for values no mask was made for. Those rows expect such values to print as 0
// would: NaN with "0.00" gives "0.00", and -infinity with "###,###,###.#0" gives ".00".
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatMaskTest,
    ::testing::Values(
        // Counts with grouping; "0" keeps one digit, "#" alone shows nothing for 0.
        MaskCase{0, "###,###,##0", "0"}, MaskCase{2, "###,###,##0", "2"},
        MaskCase{1234567, "###,###,##0", "1,234,567"}, MaskCase{999.5, "###,###,##0", "1,000"},
        MaskCase{-1234, "###,###,##0", "-1,234"}, MaskCase{0, "###,###,###", ""},
        MaskCase{427, "###,###,###", "427"}, MaskCase{1234, "###,###,###", "1,234"},
        MaskCase{1234, "###,##0", "1,234"}, MaskCase{0, "###,##0", "0"},
        // Lifetime distances: "#0" keeps two decimals, "##" drops trailing zeros.
        MaskCase{1234.5, "###,###,###.#0", "1,234.50"}, MaskCase{8, "###,###,###.#0", "8.00"},
        MaskCase{0, "###,###,###.#0", ".00"},
        MaskCase{1234567.891, "###,###,###.#0", "1,234,567.89"},
        MaskCase{1234.5, "###,###,###.##", "1,234.5"}, MaskCase{8, "###,###,###.##", "8."},
        MaskCase{0, "###,###,###.##", "."}, MaskCase{1234.5, "#,###,###.00", "1,234.50"},
        MaskCase{0.5, "#,###,###.00", ".50"}, MaskCase{4, "##0.00", "4.00"},
        MaskCase{0, "##0.00", "0.00"}, MaskCase{1234.5, "##0.00", "1234.50"},
        // Catalog distances keep a trailing point on whole numbers.
        MaskCase{12, "#####0.##", "12."}, MaskCase{45.5, "#####0.##", "45.5"},
        MaskCase{0, "#####0.##", "0."}, MaskCase{1.234, "#####0.##", "1.23"},
        MaskCase{40.5 + 5, "####0.##", "45.5"}, MaskCase{7.125, "####0.##", "7.13"},
        // Pedometer: no leading zero below 1.
        MaskCase{0.45, "##.00", ".45"}, MaskCase{0.8, "##.00", ".80"},
        MaskCase{2.6515, "##.00", "2.65"}, MaskCase{123.4, "##.00", "123.40"},
        MaskCase{0, "##.00", ".00"},
        // Two-digit parts and the space-padded minutes.
        MaskCase{5, "00", "05"}, MaskCase{0, "00", "00"}, MaskCase{123, "00", "123"},
        MaskCase{59.5, "00", "60"}, MaskCase{9.4, "00", "09"}, MaskCase{7, " 0", " 7"},
        MaskCase{12, " 0", " 12"}, MaskCase{5, "#0", "5"}, MaskCase{12, "#0", "12"},
        MaskCase{0, "#0", "0"}, MaskCase{5, "    0", "    5"}, MaskCase{0, "    0", "    0"},
        MaskCase{35, "   00", "   35"}, MaskCase{5, "   00", "   05"},
        MaskCase{150, "   00", "   150"}, MaskCase{7, "   0", "   7"}, MaskCase{12, "  00", "  12"},
        MaskCase{5, "       0", "       5"}, MaskCase{35, "      00", "      35"},
        // Period rows: trailing spaces are literal.
        MaskCase{8.5, "###0.0 ", "8.5 "}, MaskCase{0, "###0.0 ", "0.0 "},
        MaskCase{1234.56, "###0.0 ", "1234.6 "}, MaskCase{3, "## ", "3 "}, MaskCase{0, "## ", " "},
        MaskCase{12, "## ", "12 "},
        // Speeds, converted distances, chart values.
        MaskCase{8, "0.00", "8.00"}, MaskCase{3.2186, "0.00", "3.22"},
        MaskCase{0.005, "0.00", "0.01"}, MaskCase{0.0049, "0.00", "0.00"},
        MaskCase{7.083, "00.0", "07.1"}, MaskCase{1.5, "00.00", "01.50"},
        // Temperature.
        MaskCase{98.6, "##0", "99"}, MaskCase{0, "##0", "0"}, MaskCase{-5, "##0", "-5"},
        MaskCase{1000, "##0", "1000"},
        // Time of day: the colon sits among the digit places.
        MaskCase{730, "#:00", "7:30"}, MaskCase{1845, "#:00", "18:45"}, MaskCase{5, "#:00", ":05"},
        MaskCase{0, "#:00", ":00"},
        // Halves go away from zero, judged on the decimal digits the number shows.
        MaskCase{2.5, "0", "3"}, MaskCase{-2.5, "0", "-3"}, MaskCase{0.125, "0.00", "0.13"},
        MaskCase{1.005, "0.00", "1.01"}, MaskCase{0.15, "0.0", "0.2"},
        MaskCase{0.285, "0.00", "0.29"}, MaskCase{59.49999999999999, "00", "60"},
        // Negative values: a leading minus, none for a value that rounds to 0.
        MaskCase{-0.004, "0.00", "0.00"}, MaskCase{-0.45, "##.00", "-.45"},
        MaskCase{-7, " 0", "- 7"},
        // Values no mask was made for.
        MaskCase{1e20, "###,###,##0", "100,000,000,000,000,000,000"},
        MaskCase{kNaN, "0.00", "0.00"}, MaskCase{kInf, "##0", "0"},
        MaskCase{-kInf, "###,###,###.#0", ".00"}, MaskCase{1e-300, "0.00", "0.00"},
        // Masks without digit places or without a mask at all.
        MaskCase{3.3, "", "3.3"}, MaskCase{5, "x", "x5"}, MaskCase{5, ".", "5."}));

// DBL_MAX has 309 integer digits, and all of them are printed with no switch to an exponent. With
// "#,##0" the negative value adds one minus sign and a comma between each pair of its 103
// three-digit groups, hence 1 + 309 + 102 characters.
TEST(FormatMask, HugeValuesKeepEveryDigit) {
    const QString text = formatMask(DBL_MAX, QStringLiteral("0"));
    EXPECT_EQ(text.size(), 309);
    EXPECT_TRUE(text.startsWith(QStringLiteral("179769313486232")));
    EXPECT_EQ(formatMask(-DBL_MAX, QStringLiteral("#,##0")).size(), 1 + 309 + 102);
}

// All five hundred "0" places are filled: the 5 of 1.5 takes the first decimal place and zeros
// fill the other 499. With "#" places the trailing zeros are dropped, leaving "1.5".
TEST(FormatMask, MoreDecimalPlacesThanADoubleHas) {
    const QString zeros(500, u'0');
    EXPECT_EQ(formatMask(1.5, QStringLiteral("0.") + zeros),
              QStringLiteral("1.5") + zeros.left(499));
    EXPECT_EQ(formatMask(1.5, QStringLiteral("0.") + QString(500, u'#')), "1.5");
    // The smallest doubles still show their digits: 1e-320 is 9.99988867182683e-321.
    const QString tiny = formatMask(1e-320, QStringLiteral("0.") + zeros);
    // "0." plus 500 places gives 502 characters. Decimal place k sits at index k + 1, so places 1
    // to 320 are zeros and the first nonzero digit, at place 321, starts at index 322.
    EXPECT_EQ(tiny.size(), 502);
    EXPECT_EQ(tiny.mid(2, 320), zeros.left(320));
    EXPECT_EQ(tiny.mid(322, 15), "999988867182683");
}

struct ReadCase {
    const char* text;
    double expected;
};

// Reading stops at the first character that cannot continue a plain decimal. "1e3" gives 1 because
// exponents are not read, "12,5" gives 12 because a comma is no decimal point, and "1.2.3" stops
// at the second point. Leading whitespace, tabs and newlines included, is skipped and one sign is
// allowed. Text with no digits, such as "-", "." or "--5", reads as 0.
TEST(LeadingNumber, ReadsTheLeadingNumberLeniently) {
    const ReadCase cases[] = {
        {"", 0},       {"   ", 0}, {"12abc", 12}, {"  12abc", 12}, {"-3.5x", -3.5}, {".5", 0.5},
        {"-.5", -0.5}, {"+4", 4},  {"abc", 0},    {"1.2.3", 1.2},  {"5.", 5},       {"-", 0},
        {".", 0},      {"1e3", 1}, {" 7:30", 7},  {"12 34", 12},   {"0.8", 0.8},    {"2.8ft", 2.8},
        {"*0", 0},     {"--5", 0}, {"\t\n9", 9},  {"007", 7},      {"12,5", 12},
    };
    for (const ReadCase& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Only ASCII digits count, so full-width digits read as 0. A run of 400 nines, too large for a
// double, gives 0 rather than infinity. A 1 placed five thousand decimals after "1." leaves 1.0,
// and a 1 placed 401 places after the point reads as 0.0.
TEST(LeadingNumber, OnlyAsciiDigitsAndSaneForHugeInput) {
    EXPECT_EQ(leadingNumber(QStringLiteral("\uFF11\uFF12")), 0);  // full-width digits
    EXPECT_EQ(leadingNumber(QString(400, u'9')), 0);              // beyond a double
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("1.") + QString(5000, u'0') + u'1'), 1.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("0.") + QString(400, u'0') + u'1'), 0.0);
}

// Rounding is judged on the value's shown decimal digits. 59.49999999999999 counts as 59.5 and
// becomes 60, and 0.285, stored a little below that value, still rounds to 0.29 at two places. NaN
// and infinity give 0, a value too large to have decimals comes back unchanged, and -0.0 comes
// back without its sign bit.
TEST(Rounding, HalfAwayFromZeroOnShownDigits) {
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(2.4999), 2);
    EXPECT_EQ(roundHalfAway(59.49999999999999), 60);
    EXPECT_DOUBLE_EQ(roundHalfAway(0.285, 2), 0.29);
    EXPECT_DOUBLE_EQ(roundHalfAway(804.6332, 1), 804.6);
    EXPECT_EQ(roundHalfAway(kNaN), 0);
    EXPECT_EQ(roundHalfAway(kInf, 2), 0);
    EXPECT_EQ(roundHalfAway(1e300, 2), 1e300);
    // Whole numbers stay as they are up to 15 digits; beyond, 15 digits are kept.
    EXPECT_EQ(roundHalfAway(-7, 2), -7);
    EXPECT_EQ(roundHalfAway(999999999999999.0), 999999999999999.0);
    // Beyond 15 significant digits only 15 are kept: 12345678901234567 keeps 123456789012345, and
    // the next digit, 6, rounds that up to 12345678901234600.
    EXPECT_EQ(roundHalfAway(12345678901234567.0), 12345678901234600.0);
    EXPECT_FALSE(std::signbit(roundHalfAway(-0.0)));

    // roundToInt rounds the same way and then clamps into int. Values beyond the range become
    // INT_MAX or INT_MIN, and NaN becomes 0.
    EXPECT_EQ(roundToInt(2.5), 3);
    EXPECT_EQ(roundToInt(-2.5), -3);
    EXPECT_EQ(roundToInt(1e300), INT_MAX);
    EXPECT_EQ(roundToInt(-kInf), INT_MIN);
    EXPECT_EQ(roundToInt(kInf), INT_MAX);
    EXPECT_EQ(roundToInt(kNaN), 0);
}

// 1.1 + 2.2 is stored as slightly more than 3.3, yet prints as "3.3", so the text carries no
// binary noise. Fifteen-digit whole numbers print in full, while 1e15, with sixteen digits,
// switches to exponent form. NaN and -0.0 print as "0".
TEST(PlainNumberText, ShortestDecimalWithoutNoise) {
    EXPECT_EQ(plainNumberText(1.1 + 2.2), "3.3");
    EXPECT_EQ(plainNumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(plainNumberText(12), "12");
    EXPECT_EQ(plainNumberText(-0.5), "-0.5");
    EXPECT_EQ(plainNumberText(0), "0");
    EXPECT_EQ(plainNumberText(-0.0), "0");
    EXPECT_EQ(plainNumberText(123456.789), "123456.789");
    EXPECT_EQ(plainNumberText(999999999999999), "999999999999999");
    EXPECT_EQ(plainNumberText(1e15), "1e+15");
    EXPECT_EQ(plainNumberText(kNaN), "0");
    // signSpacedNumberText puts a space in the sign position for a non-negative value and the
    // minus sign for a negative one.
    EXPECT_EQ(signSpacedNumberText(5.5), " 5.5");
    EXPECT_EQ(signSpacedNumberText(-2), "-2");
}

}  // namespace
