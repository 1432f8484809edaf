/*
 * Builds the texts of the period summary panel from per-period sums. MonthTotal and YearTotal
 * return a blank panel laid out for weeks or for months. setPeriodUnits sets the unit captions,
 * and fillPeriodRow and fillTotalRow then write count, distance, time and pace into the rows.
 * Every empty cell holds a single space rather than an empty string. Averages divide distance and
 * time by the run count, while pace is always total time over total distance.
 */
#include "logbook/Periods.h"

#include "logbook/Values.h"

namespace kestrun {

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kCountMask = QStringLiteral("## ");
const QString kDistanceMask = QStringLiteral("###0.0 ");

void blankRow(PeriodRow& row) {
    // period is blanked too, so MonthTotal's rows carry no period label until the caller sets one.
    row.period = row.count = row.distance = row.time = row.pace = kBlank;
}

}  // namespace

void setPeriodUnits(PeriodPanel& panel, bool kilometres) {
    panel.totalDistCaption =
        kilometres ? QStringLiteral(" Total KMs:") : QStringLiteral(" Total Miles:");
    panel.distanceHeader =
        values::shortUnitCaption(kilometres ? values::Unit::Kilometres : values::Unit::Miles);
}

PeriodPanel MonthTotal() {
    PeriodPanel panel;
    for (int i = 0; i < PeriodPanel::kRows; ++i) {
        blankRow(panel.rows[i]);
        // Rows 0 to 5 and row 7 stay visible; rows 6 and 8 to 11 are hidden.
        panel.rows[i].visible = !(i == 6 || i >= 8);
    }
    blankRow(panel.total);
    panel.totalVisible = false;
    panel.weekColumn = true;
    return panel;
}

PeriodPanel YearTotal() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    PeriodPanel panel;
    for (int i = 0; i < PeriodPanel::kRows; ++i) {
        blankRow(panel.rows[i]);
        // kRows is 12, so kMonths has exactly one entry per row index.
        panel.rows[i].period = QString::fromLatin1(kMonths[i]);
        panel.rows[i].visible = true;
    }
    blankRow(panel.total);
    panel.totalVisible = true;
    panel.weekColumn = false;
    return panel;
}

void fillPeriodRow(PeriodRow& row, const PeriodSum& sum, bool average) {
    row.count = values::formatMask(sum.count, kCountMask);
    const bool runs = sum.count > 0;
    // Averaging applies only when there are runs: 20.0 over 4 runs shows 5.0. With no runs, the
    // raw sum is shown and there is no division by zero.
    row.distance = values::formatMask(average && runs ? sum.distance / sum.count : sum.distance,
                                      kDistanceMask);
    if (runs) {
        // Pace stays total time over total distance in both modes, because dividing both by the
        // count would give the same ratio.
        row.pace = values::periodPaceText((sum.time / sum.distance).seconds);
        row.time =
            values::clockText(average ? sum.time.seconds / sum.count : sum.time.seconds) + kBlank;
    } else {
        row.pace = row.time = kBlank;
    }
}

void fillTotalRow(PeriodRow& row, const PeriodSum& sum, bool average) {
    row.count = values::formatMask(sum.count, kCountMask);
    // A total with no runs shows only its count; the other cells are blank.
    if (sum.count <= 0) {
        row.distance = row.time = row.pace = kBlank;
        return;
    }
    row.pace = values::periodPaceText((sum.time / sum.distance).seconds);
    if (average) {
        row.distance = values::formatMask(sum.distance / sum.count, kDistanceMask);
        row.time = values::clockText(sum.time.seconds / sum.count) + kBlank;
    } else {
        row.distance = values::formatMask(sum.distance, kDistanceMask);
        // Unlike a period row, the total in "Total" mode uses longClockText.
        row.time = values::longClockText(sum.time.seconds) + kBlank;
    }
}

}  // namespace kestrun
