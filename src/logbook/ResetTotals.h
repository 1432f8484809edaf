// Reset Totals: rebuilds the statistics of one catalog or of all four from
// every run, in date order, renumbering the runs and rewriting their time
// texts on the way, after compacting the logbook file.
#pragma once

#include <QString>

#include <functional>

namespace kestrun {

class Logbook;

// The numbers are the ListKind numbers of the lists.
enum class ResetChoice { All = 1, Courses = 2, Milestones = 3, Types = 4, Shoes = 5 };

// Any ListKind other than 2-5 resets all four catalogs.
ResetChoice resetChoiceOf(int listKind);

// Called after each run with the runs done so far and their number.
using ResetProgress = std::function<void(int done, int total)>;

// One pass over all runs in one transaction: blanks the chosen statistics,
// renumbers the runs by date, rewrites their pace and time texts, rebuilds
// the chosen catalogs and marks the lifetime totals stale. Returns the
// number of runs. Throws DbError after rolling back.
int rebuildTotals(Logbook& book, ResetChoice choice, const ResetProgress& progress = {});

struct ResetResult {
    int runs = 0;
    bool compacted = false;  // compacted now, or already without much free space
    QString compactProblem;  // why the compaction was skipped
};

// Compacts the file in place when a tenth or more of it is free space (a busy
// file or another failure only skips it, with the reason in the result),
// then rebuilds on a fresh handle.
// Other handles, in this program or another, may stay open on the file.
ResetResult resetTotals(const QString& logbookPath, ResetChoice choice,
                        const ResetProgress& progress = {});

}  // namespace kestrun
