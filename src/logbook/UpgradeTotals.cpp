/*
 * Builds the lifetime totals row of a logbook. A cached row with at least one run is returned as
 * it is. Otherwise every row of runs is read once and summed, and the formatted row is written
 * back through writeLifetimeRow and returned. Rows without a positive distance still add their
 * distance and time, but they do not count as runs and do not set the longest or shortest. Paces
 * that read as zero or less are skipped.
 */
#include "logbook/UpgradeTotals.h"

#include "logbook/Logbook.h"
#include "logbook/Values.h"

namespace kestrun::upgrade {

using values::formatMask;

std::optional<TotalsRow> upgradeLifetimeTotals(Logbook& logbook) {
    if (auto cached = logbook.lifetimeRow()) {
        // A cached count such as "1,234" reads as 1 here, because the comma ends the number, and
        // that still passes.
        if (values::leadingNumber(cached->noRuns) >= 1) return cached;
    }
    double distance = 0;
    double seconds = 0;
    int runs = 0;
    double longest = 0;
    double shortest = 0;
    int paced = 0;
    double paceSum = 0;
    double fastest = 0;
    double slowest = 0;
    Statement st = logbook.db().prepare(
        QStringLiteral("SELECT disttot, hrstot, mintot, sectot, PaceTot FROM runs"));
    while (st.step()) {
        const double d = st.real(0);
        distance += d;
        seconds += st.real(1) * 3600 + st.real(2) * 60 + st.real(3);
        if (d > 0) {
            if (runs == 0) {
                longest = shortest = d;
            } else {
                longest = std::max(longest, d);
                shortest = std::min(shortest, d);
            }
            ++runs;
        }
        const QString pace = st.text(4);
        if (pace.isEmpty()) continue;
        const qsizetype colon = pace.indexOf(QLatin1Char(':'));
        // "7:30" reads as 7 x 60 + 30 = 450 seconds. A pace with no colon is taken as whole
        // minutes.
        const double p = colon < 0 ? values::leadingNumber(pace) * 60
                                   : values::leadingNumber(pace.left(colon)) * 60 +
                                         values::leadingNumber(pace.mid(colon + 1));
        if (p <= 0) continue;
        if (paced == 0) {
            fastest = slowest = p;
        } else {
            fastest = std::min(fastest, p);
            slowest = std::max(slowest, p);
        }
        ++paced;
        paceSum += p;
    }
    // With no counted run, nothing is written and the caller gets none.
    if (runs == 0) return std::nullopt;

    TotalsRow row;
    row.noRuns = formatMask(runs, QStringLiteral("###,###,###"));
    row.totalMiles = formatMask(distance, QStringLiteral("###,###,###.##"));
    row.totalTime = values::lifetimeTimeText(seconds);
    // When no pace was read, the pace texts stay as a default TotalsRow has them.
    if (paceSum > 0) {
        row.paceAverage = values::averagePaceText(paceSum, paced);
        row.paceBest = values::lifetimePaceText(fastest);
        row.paceWorst = values::lifetimePaceText(slowest);
    }
    row.distAverage = formatMask(distance / runs, QStringLiteral("##0.00"));
    row.distBest = values::plainNumberText(longest);
    row.distWorst = values::plainNumberText(shortest);
    logbook.writeLifetimeRow(row);
    return row;
}

}  // namespace kestrun::upgrade
