// The chart's series over a small logbook made in the test.
#include "logbook/ChartSeries.h"
#include "logbook/Condition.h"
#include "logbook/Database.h"
#include "logbook/Logbook.h"

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace kestrun {
namespace {

class ChartSeriesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(path);
        log = std::make_unique<Logbook>(path);
    }
    // Only date, course, distance, time and temperature are set; temp 0 means none, as
    // EmptyValuesCountNowhere shows.
    void add(QDate date, double dist, int h, int m, int s, double temp = 0,
             const QString& course = QStringLiteral("Park Loop")) {
        kestrun::Run r;
        r.date = date;
        r.course = course;
        r.disttot = dist;
        r.hrstot = h;
        r.mintot = m;
        r.sectot = s;
        r.temp = temp;
        log->insertRun(r);
    }
    // Fixes the range to all of 2000 and uses the field name as its label.
    ChartRequest request(const char* field, chart::Period period, chart::Sum sum) {
        ChartRequest r;
        r.field = QString::fromUtf8(field);
        r.fieldLabel = r.field;
        r.period = period;
        r.sum = sum;
        r.start = QDate(2000, 1, 1);
        r.end = QDate(2000, 12, 31);
        return r;
    }
    // Converted to std::string so gtest prints the lists in full on a mismatch.
    std::vector<std::string> labels(const ChartSeries& s) {
        std::vector<std::string> out;
        for (const ChartPoint& p : s.points) out.push_back(p.label.toStdString());
        return out;
    }
    std::vector<std::string> texts(const ChartSeries& s) {
        std::vector<std::string> out;
        for (const ChartPoint& p : s.points) out.push_back(p.valueText.toStdString());
        return out;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Logbook> log;
};

TEST_F(ChartSeriesTest, WorkedExampleAveragePaceByWeeks) {
    add(QDate(2000, 1, 2), 5, 0, 40, 0);  // Sunday
    add(QDate(2000, 1, 5), 3, 0, 26, 40);
    // Average pace is total time over total distance: 66:40 over 8 miles is 8.333 min, shown 8.3
    // and 8:20, not the mean 8.44 of the two paces.
    const ChartSeries s =
        DisplayChart(*log, request("Pace", chart::Period::Weeks, chart::Sum::Average));
    // Sunday 2 and Wednesday 5 January fall in one week, labelled 00 2.
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_EQ(s.points[0].label, QStringLiteral("00 2"));
    EXPECT_DOUBLE_EQ(s.points[0].value, 8.3);
    EXPECT_EQ(s.points[0].valueText, QStringLiteral("8:20"));
    EXPECT_EQ(s.title, QStringLiteral("Average Pace by Weeks"));
    EXPECT_EQ(s.chartType, 3);
}

TEST_F(ChartSeriesTest, NoRunsGiveTheNoDataCaption) {
    ChartSeries s = DisplayChart(*log, request("Dist", chart::Period::Months, chart::Sum::Total));
    EXPECT_TRUE(s.points.empty());
    EXPECT_EQ(s.noDataCaption, QStringLiteral("no data to display (change search or date)"));
    add(QDate(1999, 6, 1), 5, 0, 40, 0);  // outside the range
    s = DisplayChart(*log, request("Dist", chart::Period::Months, chart::Sum::Total));
    // The Months chart keeps to the range, so the 1999 run gives no points.
    EXPECT_TRUE(s.points.empty());
    // Years ignore the range.
    s = DisplayChart(*log, request("Dist", chart::Period::Years, chart::Sum::Total));
    EXPECT_EQ(labels(s), std::vector<std::string>{"1999"});
}

TEST_F(ChartSeriesTest, PeriodsWithoutRunsAreSkippedAndBothEndsBelong) {
    // Runs on 1 January and 31 December both count, and the empty months between are left out
    // rather than charted as zero.
    add(QDate(2000, 1, 1), 3, 0, 24, 0);
    add(QDate(2000, 3, 15), 4, 0, 32, 0);
    add(QDate(2000, 3, 16), 2, 0, 16, 0);
    add(QDate(2000, 12, 31), 6, 0, 48, 0);
    const ChartSeries s =
        DisplayChart(*log, request("Dist", chart::Period::Months, chart::Sum::Total));
    EXPECT_EQ(labels(s), (std::vector<std::string>{"00 Jan", "00 Mar", "00 Dec"}));
    // March sums 4 and 2 to 06.0; the axis runs from the smallest total, 3, to the largest, 6.
    EXPECT_EQ(texts(s), (std::vector<std::string>{"03.0", "06.0", "06.0"}));
    EXPECT_EQ(s.title, QStringLiteral("Total Distance by Months"));
    EXPECT_EQ(*s.axisMax, 6);
    EXPECT_EQ(*s.axisMin, 3);
}

TEST_F(ChartSeriesTest, WeeksAcrossTheNewYearAndWeekStarts) {
    add(QDate(2000, 12, 31), 3, 0, 24, 0);  // Sunday
    add(QDate(2001, 1, 1), 3, 0, 24, 0);    // Monday
    ChartRequest r = request("Runs", chart::Period::Weeks, chart::Sum::Total);
    r.end = QDate(2001, 12, 31);
    r.runsCaption = QStringLiteral("# Runs");
    ChartSeries s = DisplayChart(*log, r);
    // Sunday 31 December is in week 54 of 2000 and Monday 1 January starts week 1 of 2001.
    EXPECT_EQ(labels(s), (std::vector<std::string>{"00 54", "01 1"}));
    EXPECT_EQ(s.title, QStringLiteral("# Runs vs. Weeks ran"));

    // A Sunday run belongs to the week that began on the Monday before.
    log->db().exec(QStringLiteral("DELETE FROM runs"));
    add(QDate(2000, 1, 9), 3, 0, 24, 0);   // Sunday
    add(QDate(2000, 1, 10), 3, 0, 24, 0);  // Monday
    r = request("Runs", chart::Period::Weeks, chart::Sum::Total);
    // By default Sunday 9 and Monday 10 January share week 3.
    EXPECT_EQ(labels(DisplayChart(*log, r)), (std::vector<std::string>{"00 3"}));
    r.weekStartsMonday = true;
    // With weekStartsMonday the Sunday falls back into week 2.
    EXPECT_EQ(labels(DisplayChart(*log, r)), (std::vector<std::string>{"00 2", "00 3"}));
}

TEST_F(ChartSeriesTest, WeeksOfEveryDayMatchTheirKeys) {
    // Every day of three years (2000 a leap year, 1900 not), one run each:
    // the weeks charted are the keys of the days, in order, for both starts.
    std::vector<QDate> days;
    for (QDate d(1999, 1, 1); d <= QDate(2001, 12, 31); d = d.addDays(1)) days.push_back(d);
    // Late February to early March 1900 crosses the 28th of a year without a 29 February.
    for (QDate d(1900, 2, 20); d <= QDate(1900, 3, 10); d = d.addDays(1)) days.push_back(d);
    {
        // One transaction for about 1,100 inserts.
        Transaction tx(log->db());
        for (const QDate& d : days) add(d, 3, 0, 24, 0);
        tx.commit();
    }
    // The 1900 days were appended last, so sorting puts them first, in date order as the chart
    // lists periods.
    std::sort(days.begin(), days.end());
    for (const bool monday : {false, true}) {
        std::vector<std::string> keys;
        for (const QDate& d : days) {
            const std::string key = chartPeriodKey(d, chart::Period::Weeks, monday).toStdString();
            // Only equal keys next to each other merge, so the expected list is the order of weeks
            // as the days pass.
            if (keys.empty() || keys.back() != key) keys.push_back(key);
        }
        ChartRequest r = request("Runs", chart::Period::Weeks, chart::Sum::Total);
        r.start = QDate(1900, 1, 1);
        r.end = QDate(2001, 12, 31);
        r.weekStartsMonday = monday;
        EXPECT_EQ(labels(DisplayChart(*log, r)), keys) << monday;
    }
}

TEST_F(ChartSeriesTest, AveragePaceAxisSpansTheRoundedPacesOfSingleRuns) {
    add(QDate(2000, 5, 1), 1, 0, 8, 57);   // 8.95 min, which rounds up to 9.0
    add(QDate(2000, 5, 2), 2, 0, 12, 42);  // 6.35 min: 6.4
    add(QDate(2000, 5, 9), 3, 0, 21, 0);   // 7.0 min, another week
    ChartSeries s = DisplayChart(*log, request("Pace", chart::Period::Weeks, chart::Sum::Average));
    // The weekly averages are 7.2 (21:39 over 3 miles) and 7.0, so the ends 9.0 and 6.4 come from
    // single runs.
    EXPECT_EQ(*s.axisMax, 9.0);
    EXPECT_EQ(*s.axisMin, 6.4);
    // Paces that round to 0 stay out of the low end; 0.055 min rounds to 0.1.
    add(QDate(2000, 5, 3), 100, 0, 0, 30);
    add(QDate(2000, 5, 10), 10, 0, 0, 33);
    s = DisplayChart(*log, request("Pace", chart::Period::Weeks, chart::Sum::Average));
    EXPECT_EQ(*s.axisMax, 9.0);
    EXPECT_EQ(*s.axisMin, 0.1);
}

// Only the first run has distance, time and temperature; each chart below is built from that run
// alone.
TEST_F(ChartSeriesTest, EmptyValuesCountNowhere) {
    add(QDate(2000, 5, 1), 3, 0, 24, 0, 60);
    add(QDate(2000, 5, 2), 3, 0, 0, 0, 0);    // no time, no temperature
    // Its temperature 70 is left out too: the Temp average below is 60.0, not 65.0.
    add(QDate(2000, 5, 3), 0, 0, 30, 0, 70);  // no distance
    // Temperature 0 is left out of the average.
    EXPECT_EQ(
        texts(DisplayChart(*log, request("Temp", chart::Period::Months, chart::Sum::Average))),
        std::vector<std::string>{"60.0"});
    // Time 0 is left out of Time and Pace, also from the distance.
    EXPECT_EQ(texts(DisplayChart(*log, request("Time", chart::Period::Months, chart::Sum::Total))),
              std::vector<std::string>{"24:00"});
    // Pace is 24:00 over 3 miles, 8:00: the run with no time adds no distance, else it would be
    // 4:00.
    EXPECT_EQ(
        texts(DisplayChart(*log, request("Pace", chart::Period::Months, chart::Sum::Average))),
        std::vector<std::string>{"8:00"});
}

TEST_F(ChartSeriesTest, ActivityFilters) {
    add(QDate(2000, 5, 1), 3, 0, 24, 0);
    add(QDate(2000, 5, 2), 0, 0, 45, 0);
    add(QDate(2000, 5, 3), 0, 1, 0, 0);
    ChartRequest r = request("Runs", chart::Period::Months, chart::Sum::Total);
    // Three runs: one with distance, two with time only; activities 0, 1 and 2 count 1, 2 and 3 of
    // them.
    const std::pair<int, const char*> cases[] = {{0, "1"}, {1, "2"}, {2, "3"}};
    for (const auto& [activities, count] : cases) {
        r.activities = activities;
        EXPECT_EQ(texts(DisplayChart(*log, r)), std::vector<std::string>{count}) << activities;
    }
}

TEST_F(ChartSeriesTest, TimeTextsAndHoursAxis) {
    add(QDate(2000, 5, 1), 8, 1, 5, 9);
    add(QDate(2000, 6, 1), 6, 0, 45, 9);
    add(QDate(2000, 7, 1), 1, 0, 7, 3);
    add(QDate(2000, 8, 1), 0.1, 0, 0, 40);
    const ChartSeries s =
        DisplayChart(*log, request("Time", chart::Period::Months, chart::Sum::Total));
    // Minutes without a leading zero below ten.
    EXPECT_EQ(texts(s), (std::vector<std::string>{"1:05:09", "45:09", "7:03", "0:40"}));
    // 1:05:09 is about 1.086 hours and is expected as 1.09; the axis starts at 0 though the least
    // time is 40 seconds.
    EXPECT_DOUBLE_EQ(s.points[0].value, 1.09);
    EXPECT_DOUBLE_EQ(*s.axisMax, 1.09);
    EXPECT_DOUBLE_EQ(*s.axisMin, 0);
}

TEST_F(ChartSeriesTest, PiesLabelWithValuesAndLegendWithPeriods) {
    add(QDate(2000, 5, 1), 3, 0, 24, 0);
    add(QDate(2000, 5, 2), 5, 0, 40, 0);
    ChartRequest r = request("Dist", chart::Period::Months, chart::Sum::Average);
    r.style = chart::Style::Pie;
    r.dims = 3;
    const ChartSeries s = DisplayChart(*log, r);
    ASSERT_EQ(s.points.size(), 1u);
    // In a pie the slice label is the value, the May average of 3 and 5, and the legend carries
    // the period.
    EXPECT_EQ(s.points[0].label, QStringLiteral("04.0"));
    EXPECT_EQ(s.points[0].legend, QStringLiteral("00 May"));
    EXPECT_EQ(s.chartType, 2);
}

TEST_F(ChartSeriesTest, SearchesAndTheirBottomTitles) {
    add(QDate(2000, 5, 1), 3, 0, 24, 0, 50, QStringLiteral("Hill loop"));
    add(QDate(2000, 5, 2), 5, 0, 40, 0, 70, QStringLiteral("Park Loop"));
    ChartRequest r = request("Dist", chart::Period::Months, chart::Sum::Total);
    r.searchActive = 1;
    // A search by condition text: only the Hill loop run is counted and the caption goes in
    // brackets below.
    r.searchWhere = QStringLiteral("[Course]= 'Hill loop' ");
    r.searchCaption = QStringLiteral("Course=Hill loop");
    ChartSeries s = DisplayChart(*log, r);
    EXPECT_EQ(s.bottomTitle, QStringLiteral("(Course=Hill loop)"));
    EXPECT_EQ(texts(s), std::vector<std::string>{"03.0"});
    r.searchCaption = QString(100, QLatin1Char('x'));
    // A 100-character caption is cut so the bottom title is 77 characters.
    EXPECT_EQ(chartBottomTitle(r).size(), 77);

    r.searchActive = 2;
    r.searchField = QStringLiteral("temp");
    r.searchOperator = 1;
    r.searchValue = QStringLiteral(" 70 ");
    r.searchFieldCaption = QStringLiteral("Temp = 70");
    // A field search is turned into SQL with the value trimmed of its spaces.
    EXPECT_EQ(chartQueryText(r),
              QStringLiteral("SELECT * FROM [runs]  WHERE [temp] = 70 ORDER BY [Date] ASC"));
    s = DisplayChart(*log, r);
    EXPECT_EQ(s.bottomTitle, QStringLiteral("(Temp = 70)"));
    EXPECT_EQ(texts(s), std::vector<std::string>{"05.0"});
    // Whatever else is typed as the value stays a number.
    r.searchValue = QStringLiteral("70 or 1=1");
    EXPECT_EQ(texts(DisplayChart(*log, r)), std::vector<std::string>{"05.0"});

    r.searchActive = 1;
    r.searchWhere = QStringLiteral("[Nonsense]= 1");
    // A condition naming an unknown field makes DisplayChart throw ConditionError.
    EXPECT_THROW(DisplayChart(*log, r), ConditionError);
}

TEST(ChartStatLines, MeanExtremesDeviationAndFit) {
    // The values 2, 4, 6, 8 have mean 5 and squared deviations 9, 1, 1, 9, whose mean 5 gives
    // deviation sqrt 5, dividing by the count; they lie on one straight line, so the fit runs from
    // 2 to 8.
    const StatLines s = statLines({2, 4, 6, 8});
    EXPECT_DOUBLE_EQ(s.mean, 5);
    EXPECT_DOUBLE_EQ(s.min, 2);
    EXPECT_DOUBLE_EQ(s.max, 8);
    EXPECT_DOUBLE_EQ(s.deviation, std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(s.fitStart, 2);
    EXPECT_DOUBLE_EQ(s.fitEnd, 8);
    // One value: the fit starts at it and the deviation is 0; no values give a mean of 0.
    const StatLines one = statLines({3});
    EXPECT_DOUBLE_EQ(one.fitStart, 3);
    EXPECT_DOUBLE_EQ(one.deviation, 0);
    EXPECT_DOUBLE_EQ(statLines({}).mean, 0);
    EXPECT_EQ(statLinesCaption(0), QStringLiteral("Stat Lines Off"));
    EXPECT_EQ(statLinesSetting(5), 31);
}

}  // namespace
}  // namespace kestrun

namespace kestrun {
namespace {

// CIE76 difference of two 0xRRGGBB colours: about 2 is just noticeable,
// 25 and more reads as another colour at a glance.
double colourDifference(quint32 a, quint32 b) {
    // Each channel is linearised from sRGB, mixed into XYZ scaled by the white point, then mapped
    // to L, a and b; the difference is the straight-line distance between the two.
    const auto lab = [](quint32 rgb) {
        double c[3];
        for (int i = 0; i < 3; ++i) {
            // Shifts of 16, 8 and 0 take red, green and blue in turn from 0xRRGGBB.
            const double v = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
            c[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
        const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
        const auto f = [](double t) {
            return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
        };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a);
    const auto q = lab(b);
    return std::sqrt(std::pow(p[0] - q[0], 2) + std::pow(p[1] - q[1], 2) +
                     std::pow(p[2] - q[2], 2));
}

// Slices of a pie: twelve months are twelve colours apart from each other;
// weeks of a year never repeat a colour and neighbours stay clearly apart.
TEST(ChartColours, EverySliceOfAPieHasAColourOfItsOwn) {
    // Counts from 2 to 60, including 12 months, 13, and the 53 weeks a year can have.
    for (int count : {2, 8, 12, 13, 24, 53, 60}) {
        SCOPED_TRACE(count);
        std::set<quint32> seen;
        double nearest = 1000;
        double nearestNeighbours = 1000;
        for (int i = 0; i < count; ++i) {
            const quint32 c = chartColour(i, count);
            seen.insert(c);
            nearestNeighbours = std::min(nearestNeighbours,
                                         colourDifference(c, chartColour((i + 1) % count, count)));
            for (int j = 0; j < i; ++j)
                nearest = std::min(nearest, colourDifference(c, chartColour(j, count)));
        }
        EXPECT_EQ(int(seen.size()), count);
        EXPECT_GE(nearestNeighbours, 25);
        // All pairs are checked only up to 13 slices; above that only neighbours must differ by
        // 25, and every colour must still be distinct.
        if (count <= 13) {
            EXPECT_GE(nearest, 25);
        }
    }
    // A bar or a line keeps the first colour.
    EXPECT_EQ(chartColour(0, 1), 0x209fdfu);
}

}  // namespace
}  // namespace kestrun
