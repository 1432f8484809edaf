#include "versiontwo/UpgradeTotals.h"

#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"
#include "logbook/Values.h"

namespace kestrun::upgrade {

std::optional<TotalsRow> upgradeLifetimeTotals(Logbook& logbook) {
    if (auto cached = logbook.lifetimeRow(); lifetimeRowValid(cached)) return cached;
    // No search, no watch and no weight tracking in the upgrade tool.
    const LifetimeSettings none;
    // The runs' keys are in date order after an upgrade.
    const LifetimeSums sums = allRunsSums(logbook, none);
    if (sums.runs == 0) return std::nullopt;
    TotalsRow row = lifetimeRowOf(sums, none);
    // The upgrade tool stores the distance and count with the masks it shows them by.
    row.totalMiles = values::formatMask(sums.distance, QStringLiteral("###,###,###.##"));
    row.noRuns = values::formatMask(sums.runs, QStringLiteral("###,###,###"));
    logbook.writeLifetimeRow(row);
    return row;
}

}  // namespace kestrun::upgrade
