// The period rows of the summary panel: weeks of a month or months of a
// year, with their runs, distance, time and pace, as totals or averages.
// Plain texts and visibility flags; the panel only copies them.
#pragma once

#include "logbook/Quantities.h"

#include <QString>

#include <array>

namespace kestrun {

// Running sums of one period: runs counted, distance, seconds.
struct PeriodSum {
    int count = 0;
    double distance = 0;
    Duration time;

    void add(double dist, Duration runTime) {
        ++count;
        distance += dist;
        time += runTime;
    }
};

struct PeriodRow {
    QString period;    // `Period(i)`
    QString count;     // `PeriodNo(i)`
    QString distance;  // `PeriodTlt(i)`
    QString time;      // `PeriodHrs(i)`
    QString pace;      // `PeriodAve(i)`
    bool visible = true;
};

struct PeriodPanel {
    static constexpr int kRows = 12;

    QString caption;           // of the frame `Pic`
    QString distanceHeader;    // `Distance`: "Miles" / "KMs"
    QString totalDistCaption;  // `TltDistLbl`: " Total Miles:" / " Total KMs:"
    bool weekColumn = true;    // `LblWeek` shown
    std::array<PeriodRow, kRows> rows;
    PeriodRow total;  // `lblTotal` ... `AveTotal`; `period` unused
    bool totalVisible = false;
};

// Both views prepare the panel the same way for the unit of the logbook.
void setPeriodUnits(PeriodPanel& panel, bool kilometres);

// Weekly layout: every text " ", rows 6 and 8-11 and the total row hidden,
// the week column shown.
PeriodPanel MonthTotal();
// Monthly layout: twelve visible rows "Jan" ... "Dec", the total row
// shown, the week column hidden.
PeriodPanel YearTotal();

// Fills count, distance, time and pace of a week or month row. `average`
// is the "Ave" summary mode.
void fillPeriodRow(PeriodRow& row, const PeriodSum& sum, bool average);
// Fills a month or year total: as a row, except that the total time in
// "Total" mode always shows its hours (0:45:30).
void fillTotalRow(PeriodRow& row, const PeriodSum& sum, bool average);

}  // namespace kestrun
