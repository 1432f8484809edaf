// The arithmetic behind the recorded run's profiles: axis ranges that ignore
// a few wild points, ticks at round steps of numbers, times and paces, and
// the per-pixel-column envelope a long series is drawn from, so a 10-hour
// run of 36,000 points costs one pass when the plot changes size and a few
// hundred short lines when it is painted.
#pragma once

#include "logbook/Values.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace kestrun::profile {

struct Range {
    double min = 0;
    double max = 0;
};

// The range between the lower and upper fractions of the finite values
// (0.02 and 0.98 for the 2nd to 98th percentile); none without a finite one.
std::optional<Range> percentileRange(const std::vector<double>& values, double lower, double upper);

// Tick values inside [min, max] at a round step (1, 2 or 5 times a power of
// ten), the finest step that gives at most maxTicks ticks.
std::vector<double> numberTicks(double min, double max, int maxTicks);
// The same at steps of clock time (seconds): 5 s ... 30 min, 1 h, 2 h ...
std::vector<double> timeTicks(double min, double max, int maxTicks);

// "h:mm" of a moving time, for the time axis ("0:05", "1:40").
QString hoursMinutesText(double seconds);
// "mi" or "km": the logbook's unit after a distance or under a pace.
QString unitAbbreviation(values::Unit unit);

// One pixel column of a series: the extremes of its values there and the
// first and last, in point order. An empty column holds no finite value.
struct Column {
    float min = 0;
    float max = 0;
    float first = 0;
    float last = 0;
    bool empty = true;
    // The first value here continues the line from the last value of the
    // nearest non-empty column to the left (no pause or missing value between).
    bool joined = false;
};

// The envelope of y over x, x ascending, mapped to `columns` columns across
// [x0, x1]; points outside it are left out. A point with breaks[i] set (the
// first after a pause) starts a new line; so does one after a missing value.
// breaks may be empty.
std::vector<Column> envelope(const std::vector<double>& x, const std::vector<double>& y,
                             const std::vector<bool>& breaks, double x0, double x1, int columns);

// The index of the point whose x is nearest to value, x ascending; ties go
// to the earlier point. 0 for an empty x.
std::size_t nearestIndex(const std::vector<double>& x, double value);

}  // namespace kestrun::profile
