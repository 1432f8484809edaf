// When a pair of shoes is worn out: the share of its distance limit used,
// and the warnings a save gives once past 85 % and again past 100 %.
#pragma once

#include "logbook/ProgressStore.h"
#include "logbook/Values.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace kestrun::progress {

constexpr double kShoeWarnShare = 0.85;

// Share of the limit used; none without a limit.
std::optional<double> shoeShare(double distance, double limit);
// "87 %" of a share; empty without one.
QString shareText(std::optional<double> share);
// The share used of each pair that has a limit, by shoe id; pairs without
// one are absent. Only the limited pairs' runs are read.
std::map<qint64, double> shoeShares(const Database& db);

// The warning for a pair whose distance went from `before` to `after` by a
// save: empty unless it crossed 85 % or 100 % of its limit.
// "The shoes Trail Kings are past 85 % of their limit: 433.5 of 500 Miles."
QString shoeWarning(const QString& shoe, double limit, double before, double after,
                    values::Unit unit);

// What a save needs to warn: the pair's distance without the run, and the
// run's own distance in it before the save.
struct ShoeBefore {
    qint64 shoeId = 0;
    double others = 0;
    double ownBefore = 0;
};
// Read before the run (new or stored with key `run`) is saved with `shoeId`.
ShoeBefore shoeBefore(const Database& db, qint64 shoeId, qint64 run);
// The warning after the save, given the run's distance saved.
QString shoeWarningAfterSave(const Database& db, const ShoeBefore& before, double distance,
                             values::Unit unit);

// The run entry screen's pair for a type: the type's default pair unless it
// is retired; 0 for none.
qint64 proposedShoe(const Database& db, qint64 typeId);
// The shoe editor's line: "Used: 87 % of 500 Miles (433.50)", "Retired" added;
// "No distance limit" without one.
QString shoeUsedText(const Database& db, qint64 shoeId, values::Unit unit);

// The retired pairs' ids.
std::set<qint64> retiredShoes(const Database& db);
// Whether a pair leaves the run entry picker (retired, and not the edited run's pair).
bool hiddenFromPicker(const Database& db, qint64 shoeId, qint64 runShoeId);

}  // namespace kestrun::progress
