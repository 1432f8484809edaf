#include "logbook/Quantities.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kestrun::Conversion;
using kestrun::Distance;
using kestrun::Duration;
using kestrun::Pace;
using kestrun::values::Unit;

TEST(Quantities, DistancesGoToMetresAndBack) {
    EXPECT_EQ(Distance({1, Unit::Miles}).metres(), 1609.344);
    EXPECT_EQ(Distance({1, Unit::Kilometres}).metres(), 1000);
    for (const Unit unit : {Unit::Miles, Unit::Kilometres}) {
        for (const double value : {0.0, 0.01, 1.0, 3.1, 13.1094, 26.2188, 42.195, 1234.56}) {
            const Distance d{value, unit};
            const Distance back = Distance::ofMetres(d.metres(), unit);
            EXPECT_EQ(back.unit, unit);
            EXPECT_DOUBLE_EQ(back.value, value) << value;
        }
    }
    // The standard distances read in either unit.
    EXPECT_DOUBLE_EQ(Distance::ofMetres(5000, Unit::Kilometres).value, 5);
    EXPECT_NEAR(Distance::ofMetres(42195, Unit::Miles).value, 26.2188, 1e-4);
}

// The two conversions between the units keep their own factors: the texts
// runners have seen come from each.
TEST(Quantities, EachConversionKeepsItsFactors) {
    struct Case {
        Unit from;
        Conversion conversion;
        double factor;
        const char* thousand;  // 1000 of `from` as the other unit's text
    };
    const Case cases[] = {
        {Unit::Miles, Conversion::Shown, 1.6093, "1609.30"},
        {Unit::Kilometres, Conversion::Shown, 0.6214, "621.40"},
        {Unit::Miles, Conversion::Fine, 1.609344, "1609.34"},
        {Unit::Kilometres, Conversion::Fine, 0.621371, "621.37"},
    };
    for (const Case& c : cases) {
        const Distance other = Distance{1, c.from}.converted(c.conversion);
        EXPECT_NE(other.unit, c.from);
        EXPECT_EQ(other.value, c.factor);
        const Distance thousand = Distance{1000, c.from}.converted(c.conversion);
        EXPECT_EQ(kestrun::values::formatMask(thousand.value, QStringLiteral("0.00")),
                  QString::fromLatin1(c.thousand))
            << c.factor;
    }
    // The text beside a run's distance is the shown conversion.
    EXPECT_EQ(kestrun::values::convertedDistanceText(1000, Unit::Kilometres), "621.40");
    EXPECT_EQ(kestrun::values::convertedDistanceText(1000, Unit::Miles), "1609.30");

    // There and back: the fine factors within a millionth, the shown ones
    // off by two hundred-thousandths.
    for (const Unit unit : {Unit::Miles, Unit::Kilometres}) {
        const Distance d{26.2, unit};
        const Distance fine = d.converted(Conversion::Fine).converted(Conversion::Fine);
        const Distance shown = d.converted(Conversion::Shown).converted(Conversion::Shown);
        EXPECT_EQ(fine.unit, unit);
        EXPECT_NEAR(fine.value, 26.2, 26.2 * 1e-6);
        EXPECT_NEAR(shown.value / 26.2, 1.6093 * 0.6214, 1e-12);
    }
}

TEST(Quantities, PaceOfATimeOverADistance) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double seconds;
        double distance;
        std::optional<double> pace;
    };
    const Case cases[] = {
        {1350, 3, 450},                // 22:30 over 3: 7:30
        {0, 3, 0},                     // no time yet: a pace of 0
        {1617, 4.4, 1617 / 4.4},       // not a whole second
        {1350, 0, std::nullopt},       // no distance
        {1350, -3, std::nullopt},      // a negative distance
        {-60, 3, std::nullopt},        // a negative time
        {1350, nan, std::nullopt},     // not a number
        {1e308, 1e-308, std::nullopt}  // too large to be a pace
    };
    for (const Case& c : cases) {
        const std::optional<Pace> p = Pace::of(Duration{c.seconds}, c.distance);
        ASSERT_EQ(p.has_value(), c.pace.has_value()) << c.seconds << " over " << c.distance;
        if (p) {
            EXPECT_EQ(p->seconds, *c.pace) << c.seconds << " over " << c.distance;
        }
    }
    // A record over 5 km in a logbook of miles: 25:00 is 8:03 a mile.
    const auto fiveK = Pace::of(Duration{1500}, Distance::ofMetres(5000, Unit::Miles).value);
    ASSERT_TRUE(fiveK);
    EXPECT_EQ(kestrun::values::lapPaceText(fiveK->seconds), "8:03");

    // The bare division leaves an empty distance to its caller.
    EXPECT_EQ((Duration{1350} / 3).seconds, 450);
    EXPECT_EQ((Duration{1350} / 0).seconds, std::numeric_limits<double>::infinity());
}

}  // namespace
