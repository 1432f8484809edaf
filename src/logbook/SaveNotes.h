// What a save of a run tells the runner beyond the save itself: a new
// personal record, and a pair of shoes past 85 % or 100 % of its limit.
#pragma once

#include "logbook/QueryProgress.h"
#include "logbook/Rows.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"

#include <QStringList>

#include <map>
#include <vector>

namespace kestrun {
class Logbook;
}

namespace kestrun::progress {

// Whether the kept best times already cover every run, so a save can tell
// its records at once.
bool notesReady(const Database& db, values::Unit unit);
// Makes them so before a save or an import: the tables added and the runs
// they lack worked out, so what a save tells never depends on whether the
// records were ever shown. Throws DbError; with `progress` it can be stopped
// (QueryCancelled), and the save then tells no records.
void prepareNotes(Logbook& book, values::Unit unit, const QueryProgress& progress = {});

// Read just before the save.
struct SaveNotesBefore {
    std::map<double, double> bests;
    ShoeBefore shoe;
};
SaveNotesBefore notesBeforeSave(const Database& db, const Run& run);
// The lines to show after the save of `run` (its key now known); empty when
// there is nothing to tell.
QStringList notesAfterSave(const Database& db, values::Unit unit, const SaveNotesBefore& before,
                           qint64 run, double distance);
// The lines of runs just imported (saved in one go): each distance's new
// record once, and each pair of shoes past 85 % or 100 % of its limit once.
QStringList importNotes(const Database& db, values::Unit unit, const std::vector<qint64>& runs);

}  // namespace kestrun::progress
