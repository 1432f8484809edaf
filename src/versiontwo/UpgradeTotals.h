// The upgrade tool's lifetime totals of a freshly converted logbook: there is
// no search, no watch and no weight tracking, and the row is written only
// when some run has a distance.
#pragma once

#include "logbook/Rows.h"

#include <optional>

namespace kestrun {
class Logbook;
}

namespace kestrun::upgrade {

// The valid cached "LifeTime" row when there is one; otherwise the figures
// computed over all runs, written as the row when some run has a distance
// above 0 (none when no run has).
std::optional<TotalsRow> upgradeLifetimeTotals(Logbook& logbook);

}  // namespace kestrun::upgrade
