/*
 * Turns day-by-day totals into the figures of one yearly goal and into a running-total line for
 * each year; both functions skip any day after `today`, so runs entered ahead of time never count.
 */
#include "logbook/Goals.h"

#include <algorithm>
#include <map>

namespace kestrun::progress {

GoalFigures goalFigures(const Goal& goal, const std::vector<DayTotal>& days, const QDate& today) {
    GoalFigures f;
    for (const DayTotal& d : days) {
        // Runs entered ahead of time are not done yet, as the year's line says.
        if (d.date.year() != goal.year || d.date > today) continue;
        f.done += d.distance;
        f.runsDone += d.runs;
    }
    // A future goal year counts all its days (365 or 366), the current year counts from today to
    // 31 December inclusive (31 December gives 1), and a past year keeps 0.
    const QDate end(goal.year, 12, 31);
    if (today.year() < goal.year) {
        f.daysLeft = end.dayOfYear();
    } else if (today.year() == goal.year) {
        f.daysLeft = int(today.daysTo(end)) + 1;
    }
    f.left = std::max(0.0, goal.distance - f.done);
    f.runsLeft = std::max(0, goal.runs - f.runsDone);
    // With no days left the weekly rates stay 0 rather than dividing by zero; otherwise, say, 100
    // left over 14 days is 2 weeks, so 50 a week.
    if (f.daysLeft > 0) {
        const double weeks = f.daysLeft / 7.0;
        f.perWeek = f.left / weeks;
        f.runsPerWeek = f.runsLeft / weeks;
    }
    return f;
}

std::vector<YearLine> yearLines(const std::vector<DayTotal>& days, const QDate& today) {
    std::map<int, YearLine> lines;
    for (const DayTotal& d : days) {
        if (d.date > today) continue;
        // std::map keeps years in ascending order, which is what makes the result oldest first.
        YearLine& line = lines[d.date.year()];
        if (line.cumulative.empty()) {
            line.year = d.date.year();
            line.cumulative.assign(size_t(d.date.daysInYear()), 0.0);
        }
        line.cumulative[size_t(d.date.dayOfYear() - 1)] += d.distance;
    }
    YearLine& current = lines[today.year()];
    if (current.cumulative.empty()) {
        current.year = today.year();
        current.cumulative.assign(size_t(today.daysInYear()), 0.0);
    }
    std::vector<YearLine> out;
    for (auto& [year, line] : lines) {
        double sum = 0;
        // Each slot first holds one day's distance; this turns the slots into running totals in
        // place.
        for (double& v : line.cumulative) v = sum += v;
        if (year == today.year()) line.cumulative.resize(size_t(today.dayOfYear()));
        // For a past year this is the same day of the year as today, capped at its last day (day
        // 366 of a leap year reads index 364 of a 365-day year).
        const size_t at = std::min(line.cumulative.size(), size_t(today.dayOfYear())) - 1;
        line.atToday = line.cumulative[at];
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace kestrun::progress
