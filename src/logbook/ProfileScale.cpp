/*
 * Computes axis ranges, tick positions and per-column summaries for a profile chart.
 * percentileRange trims outliers from a set of values. numberTicks and timeTicks choose a round
 * step that fits within a tick budget, and ticksAtStep lists that step's multiples. envelope
 * reduces a polyline to one min, max and last value per screen column and marks where a line may
 * join. nearestIndex maps an x position back to a data index.
 */
#include "logbook/ProfileScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrun::profile {

namespace {

std::vector<double> ticksAtStep(double min, double max, double step) {
    std::vector<double> ticks;
    // Starts at the first multiple of step at or above min; the 1e-9 slack keeps a bound that lies
    // on a multiple from being lost to rounding.
    for (double t = std::ceil(min / step - 1e-9) * step; t <= max + step * 1e-9; t += step)
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}

bool usableRange(double min, double max, int maxTicks) {
    // Non-finite bounds, an inverted range or a tick budget below 1 give no ticks.
    return std::isfinite(min) && std::isfinite(max) && max >= min && maxTicks > 0;
}

}  // namespace

std::optional<Range> percentileRange(const std::vector<double>& values, double lower,
                                     double upper) {
    std::vector<double> finite;
    finite.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v)) finite.push_back(v);
    if (finite.empty()) return std::nullopt;
    const auto at = [&](double fraction) {
        const auto k = static_cast<std::size_t>(std::clamp(
            std::round(fraction * double(finite.size() - 1)), 0.0, double(finite.size() - 1)));
        // nth_element reorders finite in place; the second call still finds its own rank
        // correctly.
        std::nth_element(finite.begin(), finite.begin() + std::ptrdiff_t(k), finite.end());
        return finite[k];
    };
    const double lo = at(lower);
    const double hi = at(upper);
    // The bounds are put in order, so a lower fraction above the upper one still gives a valid
    // range.
    return Range{std::min(lo, hi), std::max(lo, hi)};
}

std::vector<double> numberTicks(double min, double max, int maxTicks) {
    if (!usableRange(min, max, maxTicks)) return {};
    // A zero span is raised to 1e-9 so that log10 stays finite.
    const double span = std::max(max - min, 1e-9);
    // Example for 0 to 95 with 5 ticks: 19 per tick gives power 10. Step 10 would need 10 ticks,
    // so step 20 is used (0, 20, ..., 80).
    double power = std::pow(10.0, std::floor(std::log10(span / maxTicks)));
    for (;; power *= 10)
        for (double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * power;
            if (std::floor(max / step) - std::ceil(min / step) + 1 <= maxTicks)
                return ticksAtStep(min, max, step);
        }
}

std::vector<double> timeTicks(double min, double max, int maxTicks) {
    if (!usableRange(min, max, maxTicks)) return {};
    // The steps are round clock intervals in seconds, from 5 s up to 2 h; the first one that fits
    // the budget wins.
    static constexpr std::array<double, 13> kSteps{5,   10,  15,   30,   60,   120, 300,
                                                   600, 900, 1200, 1800, 3600, 7200};
    for (double step : kSteps)
        if (std::floor(max / step) - std::ceil(min / step) + 1 <= maxTicks)
            return ticksAtStep(min, max, step);
    // Beyond two hours a step: whole hours at a round count.
    std::vector<double> hours = numberTicks(min / 3600, max / 3600, maxTicks);
    // The hour step comes from the spacing of numberTicks over the range in hours, and is at least
    // one hour.
    const double step = hours.size() > 1 ? std::max(1.0, hours[1] - hours[0]) : 1.0;
    return ticksAtStep(min, max, step * 3600);
}

QString hoursMinutesText(double seconds) {
    // Negative times count as 0, and minutes are rounded before the split, so 5399 s is 90 min and
    // prints "1:30".
    const auto minutes = static_cast<long long>(std::llround(std::max(0.0, seconds) / 60));
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString unitAbbreviation(values::Unit unit) {
    return unit == values::Unit::Kilometres ? QStringLiteral("km") : QStringLiteral("mi");
}

std::vector<Column> envelope(const std::vector<double>& x, const std::vector<double>& y,
                             const std::vector<bool>& breaks, double x0, double x1, int columns) {
    std::vector<Column> out(std::size_t(std::max(columns, 0)));
    // A column count below 1 or an empty or reversed x span returns columns that are all still
    // empty.
    if (out.empty() || !(x1 > x0)) return out;
    const std::size_t n = std::min(x.size(), y.size());
    const double perColumn = double(columns) / (x1 - x0);
    bool lineOpen = false;  // the previous point drew a value the next one may join
    for (std::size_t i = 0; i < n; ++i) {
        const double v = y[i];
        const bool breakHere = i < breaks.size() && breaks[i];
        // Points that are not finite or lie outside [x0, x1] are skipped and end the line, so the
        // next drawn point does not join across the gap.
        if (!std::isfinite(v) || !std::isfinite(x[i]) || x[i] < x0 || x[i] > x1) {
            lineOpen = false;
            continue;
        }
        // x equal to x1 would map one past the end, so it is clamped into the last column.
        const int c = std::min(columns - 1, static_cast<int>((x[i] - x0) * perColumn));
        Column& col = out[std::size_t(c)];
        const auto f = static_cast<float>(v);
        if (col.empty) {
            // The column's four values all start at this point's value; the final flag records
            // whether the previous point was drawn and no break falls here.
            col = Column{f, f, f, f, false, lineOpen && !breakHere};
        } else {
            // A break inside a column still shows as the column's extent; the
            // line into the next column starts fresh.
            col.min = std::min(col.min, f);
            col.max = std::max(col.max, f);
            col.last = f;
        }
        lineOpen = true;
    }
    return out;
}

std::size_t nearestIndex(const std::vector<double>& x, double value) {
    // x must be sorted ascending, as lower_bound requires.
    if (x.empty()) return 0;
    const auto it = std::lower_bound(x.begin(), x.end(), value);
    if (it == x.begin()) return 0;
    if (it == x.end()) return x.size() - 1;
    const auto after = std::size_t(it - x.begin());
    // The earlier point wins a tie, and an equal run of x values (a pause on
    // the time axis) is entered at its first point.
    const auto before = std::size_t(std::lower_bound(x.begin(), it, *(it - 1)) - x.begin());
    // Example with x = 0, 10, 10, 20 and a value of 12: after is 3, the earlier 10 first appears
    // at 1, and 12 - 10 ≤ 20 - 12, so the result is 1.
    return value - x[after - 1] <= *it - value ? before : after;
}

}  // namespace kestrun::profile
