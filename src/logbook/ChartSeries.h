// The Chart tab's one data series: the runs of the current search in date
// order, grouped into years, months or weeks, one quantity summed or
// averaged per period, with the titles, value texts, labels and value-axis
// range the chart shows. Also the statistic lines drawn over a series.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace kestrun {

class Logbook;

namespace chart {
// The Chart tab's choices; the names of periods and sums are words of the
// chart titles.
enum class Period { Years, Months, Weeks };
enum class Sum { Total, Average };
enum class Style { Bar, Lines, Pie };
QString name(Period period);  // "Years", "Months", "Weeks"
QString name(Sum sum);        // "Total", "Average"
}  // namespace chart

struct ChartRequest {
    QString field = QStringLiteral("Dist");  // "Dist", "Runs", "Pace", "Time", "Temp",
                                             // "Weight", "Optional1", "Optional3",
                                             // "Optional4", "Optional5"
    QString fieldLabel;                      // title word of quantities other than Dist/Runs
    chart::Period period = chart::Period::Months;
    chart::Sum sum = chart::Sum::Total;
    chart::Style style = chart::Style::Bar;
    int dims = 2;
    int activities = 0;                            // 0 runs with a distance, 1 others, 2 both
    QString runsCaption = QStringLiteral("Runs");  // caption of the Runs button
    QDate start;                                   // range, both ends included; ignored for "Years"
    QDate end;
    bool weekStartsMonday = false;

    // The search in force.
    int searchActive = 0;  // 0 none, 1 SearchWhere, 2 a numeric "Other Fields" search
    QString searchWhere;
    QString searchCaption;
    QString searchField;
    int searchOperator = 1;  // 1 =, 2 <>, 3 >, 4 <=
    QString searchValue;
    QString searchFieldCaption;
};

struct ChartPoint {
    double value = 0;   // the data value
    QString valueText;  // "8:20", "1:05:09", "45:09", "12.5"
    QString label;      // period key, or for pies the value
    QString legend;     // pies: the period key
};

// Chart type codes: 2D pie 1, 3D pie 2, 2D bar 3, 3D bar 4, 2D line 6, 3D line 14.
int chartTypeCode(chart::Style style, int dims);

struct ChartSeries {
    QString title;
    QString bottomTitle;
    QString noDataCaption;  // set when there are no points
    std::vector<ChartPoint> points;
    std::optional<double> axisMax;
    std::optional<double> axisMin;
    int chartType = 3;
};

// "Total Distance by Months", "# Runs vs. Weeks ran", "Average Pace by Weeks".
QString chartTitle(const ChartRequest& request);
// "(Course=Hill loop)": at most 75 characters of the search caption; the
// numeric search's field caption; empty without a search.
QString chartBottomTitle(const ChartRequest& request);
// The statement text of the runs charted, in date order.
QString chartQueryText(const ChartRequest& request);
// Period key of a date: "2000" (years), "00 Jan" (months), "00 2" (weeks;
// week 1 holds 1 January).
QString chartPeriodKey(const QDate& date, chart::Period period, bool weekStartsMonday);

// One query, one pass. Throws ConditionError when the search cannot be read
// and DbError when the logbook cannot.
ChartSeries DisplayChart(const Logbook& logbook, const ChartRequest& request);

// Statistic lines over the data values: what each setting of the toggle draws.
namespace statline {
inline constexpr int Mean = 1;
inline constexpr int MinMax = 2;
inline constexpr int StdDev = 12;  // the two lines at mean ± one deviation
inline constexpr int BestFit = 16;
}  // namespace statline
struct StatLines {
    double mean = 0;
    double min = 0;
    double max = 0;
    double deviation = 0;  // population standard deviation
    double fitStart = 0;   // least-squares line at the first point
    double fitEnd = 0;     // and at the last
};
StatLines statLines(const std::vector<double>& values);
// Step 0..5 of the toggle: the setting and the button's caption.
int statLinesSetting(int step);
QString statLinesCaption(int step);

// The colour (0xRRGGBB) of slice `index` of `count`: up to twelve from a set
// that stays apart in every pair; more are spread around the hue circle, so
// neighbouring slices always differ clearly and no two repeat.
quint32 chartColour(int index, int count);

}  // namespace kestrun
