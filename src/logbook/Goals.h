// A yearly goal against the year so far, and each year's distance summed
// day by day so this year can be laid over the years before it.
#pragma once

#include "logbook/ProgressStore.h"

#include <QDate>

#include <vector>

namespace kestrun::progress {

struct GoalFigures {
    double done = 0;
    double left = 0;     // never below 0
    double perWeek = 0;  // what is left over the weeks from today to the year's end
    int runsDone = 0;
    int runsLeft = 0;
    double runsPerWeek = 0;
    int daysLeft = 0;  // today included
};

// `today` within the goal's year; a past year has no days left, a future
// year all of them. Only runs up to today count as done.
GoalFigures goalFigures(const Goal& goal, const std::vector<DayTotal>& days, const QDate& today);

struct YearLine {
    int year = 0;
    // Distance by the end of each day of the year (index day of the year - 1);
    // this year's line stops at today.
    std::vector<double> cumulative;
    // By the same day of the year as today.
    double atToday = 0;
};

// One line per year that has runs, and this year's even without; oldest first.
std::vector<YearLine> yearLines(const std::vector<DayTotal>& days, const QDate& today);

}  // namespace kestrun::progress
