/*
 * Builds the Chart tab's single series from one pass over the runs the current search selects.
 * DisplayChart turns the request into a checked statement with translateSelect, narrows its column
 * list, and walks the rows in date order. Each row either joins the period opened by the row
 * before it or opens a new one. While it walks, it widens a value-axis Range; the per-period
 * points and their texts are made only after the walk. Statistic lines, their toggle steps and
 * slice colours are separate helpers that share no state with the series.
 */
#include "logbook/ChartSeries.h"

#include "logbook/Condition.h"
#include "logbook/Logbook.h"
#include "logbook/Quantities.h"
#include "logbook/Values.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kestrun {

namespace {

// Exact, case-sensitive comparison, so a field such as "dist" matches none of the named
// quantities.
bool is(const QString& a, const char* b) {
    return a == QLatin1String(b);
}

// Axis bounds kept as the chart's values are met: the largest, and the
// smallest above zero.
struct Range {
    // Starts empty; hi ends as the largest value met.
    std::optional<double> hi;
    std::optional<double> lo;
    void meet(double v) {
        if (!hi || v > *hi) hi = v;
        if (v > 0 && (!lo || v < *lo)) lo = v;
        // The first value met seeds lo whatever its sign. A low end of 0 is replaced by whatever
        // comes next, so a leading 0 does not pin the axis to zero.
        if (!lo || *lo == 0) lo = v;
    }
};

double oneDecimal(double v) {
    return values::roundHalfAway(v, 1);
}
double twoDecimals(double v) {
    return values::roundHalfAway(v, 2);
}

// The column of the runs table a quantity other than runs, distance, pace
// and time is read from; empty for those.
QString valueColumn(const QString& field) {
    if (is(field, "Temp")) return QStringLiteral("temp");
    if (is(field, "Weight")) return QStringLiteral("Weight");
    if (is(field, "Optional1")) return QStringLiteral("Pulse");
    if (is(field, "Optional3")) return QStringLiteral("steps");
    if (is(field, "Optional4")) return QStringLiteral("PedDist");
    if (is(field, "Optional5")) return QStringLiteral("calories");
    return {};
}

// A period as a number that is equal exactly when the period texts are:
// the year, or the two-digit year with the month or week.
int periodNumber(const StoredDay& day, bool years, bool weeks, bool weekStartsMonday) {
    if (years) return day.year;
    if (!weeks) return day.year % 100 * 100 + day.month;
    return day.year % 100 * 100 + weekOfYear(day, weekStartsMonday);
}

// The pace axis of an average spans the single runs' paces rounded to one
// decimal. Rounding keeps the order of values, so only the extremes need
// it; paces under a tenth of a minute may round to 0, which the range
// leaves out of its low end, so those are rounded one by one.
struct PaceRange {
    std::optional<double> lo;
    std::optional<double> hi;
    Range small;
    void meet(double minutes) {
        // Paces this small round to 0 or 0.1, and rounding them one by one keeps a 0 from passing
        // as the low end.
        if (minutes < 0.1) {
            small.meet(oneDecimal(minutes));
            return;
        }
        if (!lo || minutes < *lo) lo = minutes;
        if (!hi || minutes > *hi) hi = minutes;
    }
    // Only the extremes are rounded here, since rounding keeps their order.
    void into(Range& range) const {
        if (lo) range.meet(oneDecimal(*lo));
        if (hi) range.meet(oneDecimal(*hi));
        if (small.lo) range.meet(*small.lo);
        if (small.hi) range.meet(*small.hi);
    }
};

}  // namespace

// Any value outside the three named ones reads as Months.
QString chart::name(Period period) {
    switch (period) {
        case Period::Years:
            return QStringLiteral("Years");
        case Period::Weeks:
            return QStringLiteral("Weeks");
        case Period::Months:
        default:
            return QStringLiteral("Months");
    }
}

QString chart::name(Sum sum) {
    return sum == Sum::Average ? QStringLiteral("Average") : QStringLiteral("Total");
}

// Any dims other than 3 gives a 2D code, and any style other than Pie or Lines gives the bar code.
int chartTypeCode(chart::Style style, int dims) {
    using chart::Style;
    if (dims == 3) {
        if (style == Style::Pie) return 2;
        if (style == Style::Lines) return 14;
        return 4;
    }
    if (style == Style::Pie) return 1;
    if (style == Style::Lines) return 6;
    return 3;
}

// Runs charts use the Runs button's caption, for example "# Runs vs. Weeks ran". Dist uses a fixed
// word, and every other field uses fieldLabel after Total or Average.
QString chartTitle(const ChartRequest& r) {
    const QString period = chart::name(r.period);
    const QString sum = chart::name(r.sum);
    if (is(r.field, "Runs"))
        return r.runsCaption + QStringLiteral(" vs. ") + period + QStringLiteral(" ran");
    if (is(r.field, "Dist")) return sum + QStringLiteral(" Distance by ") + period;
    return sum + QLatin1Char(' ') + r.fieldLabel + QStringLiteral(" by ") + period;
}

// A numeric field search shows its field caption; any other positive searchActive shows at most
// the first 75 characters of the search caption.
QString chartBottomTitle(const ChartRequest& r) {
    if (r.searchActive == 2) return QLatin1Char('(') + r.searchFieldCaption + QLatin1Char(')');
    if (r.searchActive > 0) return QLatin1Char('(') + r.searchCaption.left(75) + QLatin1Char(')');
    return {};
}

// The text built here is still checked by translateSelect in DisplayChart. There the field in
// brackets must name a runs column, and the where text must pass the condition reader.
QString chartQueryText(const ChartRequest& r) {
    if (r.searchActive == 2) {
        static const char* const ops[] = {"=", "<>", ">", "<="};
        // searchOperator is clamped into 1..4, so 0 reads as "=" and 9 reads as "<=".
        const int op = qBound(1, r.searchOperator, 4) - 1;
        // The value of a numeric search is a number; reading it as one keeps
        // anything else typed there out of the statement.
        const QString value =
            values::plainNumberText(values::leadingNumber(r.searchValue.trimmed()));
        return QStringLiteral("SELECT * FROM [runs]  WHERE [") + r.searchField +
               QStringLiteral("] ") + QLatin1String(ops[op]) + QLatin1Char(' ') + value +
               QStringLiteral(" ORDER BY [Date] ASC");
    }
    if (r.searchActive > 0)
        return QStringLiteral("SELECT * FROM [runs]  WHERE ") + r.searchWhere +
               QStringLiteral(" ORDER BY [Date] ASC");
    return QStringLiteral("SELECT * FROM [Runs] ORDER BY [Date] ASC");
}

// Weeks are counted from 1 January, so week 1 may hold fewer than seven days.
QString chartPeriodKey(const QDate& date, chart::Period period, bool weekStartsMonday) {
    // The two-digit year: 2005 gives "05".
    const QString yy = QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    if (period == chart::Period::Years) return QString::number(date.year());
    if (period == chart::Period::Weeks) {
        const QDate first(date.year(), 1, 1);
        // Days of the first week before 1 January.
        const int lead = weekStartsMonday ? first.dayOfWeek() - 1 : first.dayOfWeek() % 7;
        // 1 January 2000 was a Saturday, so with Monday starts lead is 5. For 3 January, (2 + 5) /
        // 7 + 1 gives "00 2".
        const int week = (date.dayOfYear() - 1 + lead) / 7 + 1;
        return yy + QLatin1Char(' ') + QString::number(week);
    }
    // The month word comes from the current locale's short names.
    return yy + QLatin1Char(' ') + QLocale().monthName(date.month(), QLocale::ShortFormat);
}

// Throws when the search cannot be read or the logbook cannot be queried; an empty result is not
// an error and only sets noDataCaption.
ChartSeries DisplayChart(const Logbook& logbook, const ChartRequest& r) {
    ChartSeries series;
    series.chartType = chartTypeCode(r.style, r.dims);
    series.bottomTitle = chartBottomTitle(r);
    series.title = chartTitle(r);

    const bool runs = is(r.field, "Runs");
    const bool pace = is(r.field, "Pace");
    const bool time = is(r.field, "Time");
    const bool total = r.sum == chart::Sum::Total;
    const bool years = r.period == chart::Period::Years;
    const bool weeks = r.period == chart::Period::Weeks;
    const bool distance = is(r.field, "Dist");

    // A period is kept as its number and its first date; the texts are made
    // once per period at the end.
    std::vector<QDate> keys;
    std::vector<double> counts;  // for Pace: the distance
    std::vector<double> sums;
    Range range;
    PaceRange paces;
    // Holds the period number of the last opened period; it is meaningful only once keys is
    // non-empty.
    int currentKey = 0;
    const qint64 startDay = r.start.toJulianDay();  // an invalid date compares as QDate does
    const qint64 endDay = r.end.toJulianDay();

    // Only the fields the chart uses: the date, the distance, the time and
    // the charted quantity's own column.
    BoundSql query = translateSelect(chartQueryText(r));
    const QString column = valueColumn(r.field);
    // translateSelect's output always begins with "SELECT *", so exactly those eight characters
    // are replaced. Columns are then 0 Date, 1 disttot, 2 to 4 hours, minutes and seconds, and 5
    // the extra column.
    query.sql.replace(0, qsizetype(sizeof("SELECT *") - 1),
                      QStringLiteral("SELECT Date, disttot, hrstot, mintot, sectot") +
                          (column.isEmpty() ? QString() : QStringLiteral(", ") + column));
    Statement st = prepareBound(logbook.db(), query);
    while (st.step()) {
        // Rows whose Date cannot be read are skipped, and they neither open nor extend a period.
        const std::optional<StoredDay> day = storedDay(st.utf8(0));
        if (!day) continue;
        // Year charts take every row, whatever start and end hold.
        if (!years && (day->julianDay < startDay || day->julianDay > endDay)) continue;
        const double disttot = st.real(1);
        // activities 0 keeps rows with a distance, 1 keeps rows without one, and 2 keeps both.
        if (r.activities == 0 && disttot == 0) continue;
        if (r.activities == 1 && disttot != 0) continue;
        const int key = periodNumber(*day, years, weeks, r.weekStartsMonday);
        double v = 0;
        if (runs)
            v = 1;
        else if (distance)
            v = disttot;
        else if (pace || time)
            v = Duration::of(saturatingInt(st.integer(2)), saturatingInt(st.integer(3)),
                             saturatingInt(st.integer(4)))
                    .seconds;
        else if (!column.isEmpty())
            v = st.real(5);
        // A run with no positive duration counts for neither Time nor Pace.
        if ((time || pace) && v <= 0) continue;

        // For Pace, counts gathers distance and sums gathers seconds, so the period's pace is
        // total time over total distance rather than a mean of paces.
        if (!keys.empty() && key == currentKey) {
            if (runs) {
                counts.back() += 1;
            } else if (v > 0) {
                counts.back() += pace ? disttot : 1;
                sums.back() += v;
            }
        } else {
            // A period is opened only by a row with a value (Runs excepted), so a month of zero
            // weights leaves no point.
            if (!runs && v <= 0) continue;
            keys.push_back(QDate::fromJulianDay(day->julianDay));
            currentKey = key;
            counts.push_back(runs ? 1 : (pace ? disttot : 1));
            sums.push_back(runs ? 0 : v);
        }
        if (runs) continue;
        // Totals meet the period's running sum after each row, so the high end is the largest
        // period total.
        if (total) {
            range.meet(sums.back());
        } else if (v > 0) {
            // The axis of an average spans the single runs.
            const auto runPace = pace ? Pace::of(Duration{v}, disttot) : std::nullopt;
            if (!pace)
                range.meet(v);
            else if (runPace)
                paces.meet(runPace->seconds / 60);
        }
    }

    paces.into(range);

    const std::size_t n = keys.size();
    // With no periods, no axis bounds are set at all.
    if (n == 0) {
        series.noDataCaption = QStringLiteral("no data to display (change search or date)");
        return series;
    }

    // The Runs axis spans 0 to the largest count.
    if (runs) {
        double largest = 0;
        for (double c : counts) largest = std::max(largest, c);
        series.axisMax = largest;
        series.axisMin = 0;
    } else {
        series.axisMax = range.hi.value_or(0);
        // A low end that is missing or not above zero becomes 0.
        series.axisMin = range.lo && *range.lo > 0 ? *range.lo : 0;
    }
    Range hours;  // Time is ranged again over its points, in hours

    series.points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ChartPoint p;
        const double a = counts[i];
        const double s = sums[i];
        if (runs) {
            p.value = a;
            p.valueText = QString::number(a);
        } else if (time) {
            // An average of Time is seconds per run; the value is plotted in hours rounded to two
            // decimals.
            const double seconds = total ? s : s / a;
            p.value = twoDecimals(seconds / 3600);
            p.valueText = values::chartTimeText(seconds);
            hours.meet(p.value);
        } else if (pace && !total) {
            // Runs of 5 km in 1500 s and 10 km in 3300 s give 4800 / 15 = 320 s per km. That plots
            // as 5.3 and the text is made from 320 s.
            const double paceSeconds = (Duration{s} / a).seconds;
            p.value = oneDecimal(paceSeconds / 60);
            p.valueText = values::periodPaceText(paceSeconds);
        } else {
            p.value = oneDecimal(total ? s : s / a);
            p.valueText = values::formatMask(p.value, QStringLiteral("00.0"));
        }
        const QString key = chartPeriodKey(keys[i], r.period, r.weekStartsMonday);
        if (r.style == chart::Style::Pie) {
            // Pie slices show the count for Runs, else the period's sum over its count.
            p.label = runs ? QString::number(a) : values::formatMask(s / a, QStringLiteral("00.0"));
            p.legend = key;
        } else {
            p.label = key;
        }
        series.points.push_back(p);
    }
    // Time replaces the axis from range with one over the plotted hours. Points of 0.75 and 1.42
    // give a minimum of 0 and a maximum of 1.42.
    if (time) {
        series.axisMax = hours.hi.value_or(0);
        series.axisMin = std::floor(hours.lo.value_or(0));
    }
    return series;
}

// Over the values {1, 2, 3}: mean 2, meanX 1, sxy 2 and sxx 2, so slope 1, fitStart 1 and fitEnd
// 3. The fitted line passes through (meanX, mean), so its two ends sit symmetrically about the
// mean. An empty input leaves every field at 0.
StatLines statLines(const std::vector<double>& values) {
    StatLines s;
    if (values.empty()) return s;
    const double n = double(values.size());
    double sum = 0;
    s.min = s.max = values.front();
    for (double v : values) {
        sum += v;
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
    }
    s.mean = sum / n;
    double squares = 0;
    double sxy = 0;
    double sxx = 0;
    const double meanX = (n - 1) / 2;
    for (std::size_t i = 0; i < values.size(); ++i) {
        squares += (values[i] - s.mean) * (values[i] - s.mean);
        sxy += (double(i) - meanX) * (values[i] - s.mean);
        sxx += (double(i) - meanX) * (double(i) - meanX);
    }
    s.deviation = std::sqrt(squares / n);
    // A single value has sxx 0, which gives a flat line at the mean.
    const double slope = sxx > 0 ? sxy / sxx : 0;
    s.fitStart = s.mean - slope * meanX;
    s.fitEnd = s.mean + slope * meanX;
    return s;
}

// Step 5's 31 is the union of the four statline flags 1, 2, 12 and 16. Steps outside 0..5 are
// clamped.
int statLinesSetting(int step) {
    static const int settings[] = {0, 1, 2, 16, 12, 31};
    return settings[qBound(0, step, 5)];
}

QString statLinesCaption(int step) {
    static const char* const captions[] = {"Stat Lines Off", "Mean Line",     "Min/Max Lines",
                                           "Best Fit Curve", "Std Deviation", "All Stat Lines"};
    return QString::fromLatin1(captions[qBound(0, step, 5)]);
}

quint32 chartColour(int index, int count) {
    static const quint32 fixed[] = {0x209fdf, 0x99ca53, 0xf6a625, 0x6d5fd5, 0xbf593e, 0x2ca08e,
                                    0xe06c9f, 0x8c8c3c, 0x1f3d7a, 0xe8d43a, 0x7a4a2a, 0x9a9a9a};
    constexpr int kFixed = int(std::size(fixed));
    // Up to twelve slices index the set directly, wrapping any index into it; -1 takes the last
    // entry.
    if (count <= kFixed) return fixed[((index % kFixed) + kFixed) % kFixed];
    // The golden angle between hues, and three shades in turn.
    const double hue = std::fmod(std::max(0, index) * 137.508, 360.0) / 60.0;
    static const double value[] = {0.92, 0.72, 0.52};
    static const double saturation[] = {0.60, 0.75, 0.70};
    // The shade cycles with the index, so neighbours differ in brightness as well as hue.
    const double v = value[index % 3];
    const double c = v * saturation[index % 3];
    const double x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    // With m = v - c, index 0 has c 0.552 and m 0.368. That gives red 235 and green and blue 94
    // each.
    const auto byte = [m = v - c](double part) { return quint32(std::lround((part + m) * 255)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

}  // namespace kestrun
