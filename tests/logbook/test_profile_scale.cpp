// Axis ranges, ticks and envelopes of the recorded run's profiles.
#include "logbook/ProfileScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrun::profile {
namespace {

const double kNaN = std::nan("");

// Missing values are dropped before the percentiles are taken, so the 2 % and 98 % bounds land
// near 3 and 99 of the 100 real values and the wild 5000 is cut off. The tolerance of 1 leaves the
// exact interpolation open. With bounds 0 and 1 the outlier becomes the maximum, and input with
// only missing values gives no range.
TEST(ProfileScale, PercentileRangeIgnoresMissingValuesAndOutliers) {
    std::vector<double> values;
    for (int i = 1; i <= 100; ++i) values.push_back(i);
    values.push_back(kNaN);
    values.push_back(5000);  // one wild point
    const std::optional<Range> r = percentileRange(values, 0.02, 0.98);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->min, 3, 1);
    EXPECT_NEAR(r->max, 99, 1);
    EXPECT_EQ(percentileRange(values, 0, 1)->max, 5000);
    EXPECT_FALSE(percentileRange({kNaN, kNaN}, 0.02, 0.98));
}

// Ticks use round steps and only the ones inside the range count: 131 to 158 with room for four
// gets a step of 10, which yields just 140 and 150. Time ticks step in round spans of seconds:
// 1,200 is 20 minutes, 30 suits paces, and 7,200 is two hours.
TEST(ProfileScale, TicksFallOnRoundStepsInsideTheRange) {
    const struct {
        double min, max;
        int maxTicks;
        bool time;
        std::vector<double> expected;
    } cases[] = {
        {0, 10, 6, false, {0, 2, 4, 6, 8, 10}},
        {0.3, 2.6, 5, false, {0.5, 1, 1.5, 2, 2.5}},
        {131, 158, 4, false, {140, 150}},
        {-3, 3, 3, false, {-2, 0, 2}},
        {0, 3600, 4, true, {0, 1200, 2400, 3600}},
        {290, 410, 5, true, {300, 330, 360, 390}},  // paces 5:00 ... 6:30
        {0, 36000, 6, true, {0, 7200, 14400, 21600, 28800, 36000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        const std::vector<double> ticks =
            c.time ? timeTicks(c.min, c.max, c.maxTicks) : numberTicks(c.min, c.max, c.maxTicks);
        ASSERT_EQ(ticks.size(), c.expected.size());
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.expected[i], 1e-9);
    }
    // A NaN bound yields no ticks.
    EXPECT_TRUE(numberTicks(kNaN, 1, 5).empty());
}

// Seconds are shown as hours and two-digit minutes, so 6000 seconds is 1 hour 40 minutes.
TEST(ProfileScale, HoursMinutesText) {
    EXPECT_EQ(hoursMinutesText(0), "0:00");
    EXPECT_EQ(hoursMinutesText(300), "0:05");
    EXPECT_EQ(hoursMinutesText(6000), "1:40");
    EXPECT_EQ(hoursMinutesText(36000), "10:00");
}

TEST(ProfileScale, EnvelopeKeepsExtremesAndBreaksAtPausesAndMissingValues) {
    // Ten points over five columns, two to a column.
    const std::vector<double> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> y{5, 1, 7, 3, kNaN, 2, 4, 6, 9, 8};
    std::vector<bool> breaks(10, false);
    breaks[6] = true;  // the point after a pause
    // The x range 0 to 10 over five columns gives each column a width of 2, so column c holds x =
    // 2c and 2c + 1. Column 2 keeps only y = 2 after the missing value, and column 3 starts with
    // the point after the pause, so neither is joined to the column before; columns 1 and 4 are.
    // first and last are the y values of a column's first and last points.
    const std::vector<Column> env = envelope(x, y, breaks, 0, 10, 5);
    ASSERT_EQ(env.size(), 5u);
    const struct {
        float min, max, first, last;
        bool joined;
    } expected[] = {{1, 5, 5, 1, false},
                    {3, 7, 7, 3, true},
                    {2, 2, 2, 2, false},
                    {4, 6, 4, 6, false},
                    {8, 9, 9, 8, true}};
    for (size_t c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        ASSERT_FALSE(env[c].empty);
        EXPECT_EQ(env[c].min, expected[c].min);
        EXPECT_EQ(env[c].max, expected[c].max);
        EXPECT_EQ(env[c].first, expected[c].first);
        EXPECT_EQ(env[c].last, expected[c].last);
        EXPECT_EQ(env[c].joined, expected[c].joined);
    }
    // Fewer points than columns: the empty columns between are bridged by the join.
    const std::vector<Column> sparse = envelope({0, 10}, {1, 2}, {}, 0, 10, 11);
    EXPECT_FALSE(sparse[0].empty);
    EXPECT_TRUE(sparse[5].empty);
    EXPECT_TRUE(sparse[10].joined);
}

TEST(ProfileScale, NearestIndexTakesTheFirstPointOfAStop) {
    // Moving time stands still during a pause: 20, 20, 20.
    const std::vector<double> x{0, 10, 20, 20, 20, 30};
    EXPECT_EQ(nearestIndex(x, -5), 0u);
    EXPECT_EQ(nearestIndex(x, 4), 0u);
    EXPECT_EQ(nearestIndex(x, 5), 0u);  // a tie goes to the earlier point
    EXPECT_EQ(nearestIndex(x, 6), 1u);
    EXPECT_EQ(nearestIndex(x, 19), 2u);
    EXPECT_EQ(nearestIndex(x, 21), 2u);
    EXPECT_EQ(nearestIndex(x, 26), 5u);
    EXPECT_EQ(nearestIndex(x, 99), 5u);
    EXPECT_EQ(nearestIndex({}, 3), 0u);
}

}  // namespace
}  // namespace kestrun::profile
