// The runner's lifetime figures: computed over every run (and cached in the
// logbook's "LifeTime" row) or over the runs of a search (never cached), and
// the texts the summary panel shows for them.
#pragma once

#include "logbook/QueryProgress.h"
#include "logbook/Rows.h"

#include <QString>

#include <optional>

namespace kestrun {

class Logbook;

// What the runner's settings add to the figures.
struct LifetimeSettings {
    bool trackWeight = false;
    QString watchDateKey;   // "yyyymmdd", empty without a watch
    QString watchDateText;  // the watch date as shown
};

// The sums of one pass over the runs.
struct LifetimeSums {
    double distance = 0;
    double seconds = 0;
    int runs = 0;  // runs with a distance above 0
    double longest = 0;
    double shortest = 0;
    int pacedRuns = 0;  // runs with a pace above 0
    double paceSum = 0;
    double fastest = 0;
    double slowest = 0;
    double calories = 0;
    double weightLow = 0;
    double weightHigh = 0;
    double watchDistance = 0;
};

// The texts of the lifetime frame, as shown.
struct LifetimeFigures {
    QString caption;  // frame caption
    QString totruns;
    QString totmiles;
    QString runtime;
    QString distAve;
    QString distBest;
    QString distWorst;
    QString paceAve;
    QString paceBest;
    QString paceWorst;
    bool showWatch = false;
    QString watchCaption;  // Label4
    QString watchDist;     // the value label `Shoes`
    bool showWeight = false;
    QString weight;
    QString totalCalories;
    bool fromCache = false;
};

// One run's part in the sums; the order of the calls matters for the weights.
void addToLifetimeSums(LifetimeSums& sums, const Run& run, const LifetimeSettings& settings);

// The sums over every run, in the order of their keys.
LifetimeSums allRunsSums(const Logbook& book, const LifetimeSettings& settings);
// The figures of freshly computed sums, and the "LifeTime" row they make.
LifetimeFigures computedFigures(const LifetimeSums& sums, const LifetimeSettings& settings,
                                const QString& caption);
TotalsRow lifetimeRowOf(const LifetimeSums& sums, const LifetimeSettings& settings);
// The figures shown from a cached row.
LifetimeFigures cachedFigures(const TotalsRow& row, const LifetimeSettings& settings);
// The cache is valid when its run count reads 1 or more.
bool lifetimeRowValid(const std::optional<TotalsRow>& row);

// The lifetime totals without a search: the cached row when valid,
// otherwise computed over all runs and written back as the new row.
LifetimeFigures lifetimeTotals(Logbook& book, const LifetimeSettings& settings);
// The lifetime totals over the runs of a kept runs query text (the runs
// list's query while a search is active). The row is not touched. Throws
// ConditionError for a text the translator refuses, DbError on the file;
// with `progress` the read can be followed and stopped (QueryCancelled).
LifetimeFigures searchTotals(const Logbook& book, const LifetimeSettings& settings,
                             const QString& runsSql, const QString& searchCaption,
                             const QueryProgress& progress = {});

// The "Totals for: All Records" caption.
QString allRecordsCaption();

}  // namespace kestrun
