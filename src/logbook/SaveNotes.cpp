/*
 * Builds the notes a save or an import shows: new personal records and shoe-limit warnings. Every
 * entry point returns nothing when the logbook lacks the progress tables. For a single save, the
 * caller reads notesBeforeSave before writing the run, then passes that snapshot to notesAfterSave
 * together with the run's new key. Imports take no snapshot; they work out each shoe's earlier
 * distance from its stored distance minus what the imported runs added. prepareNotes is meant to
 * run first, so that the kept bests already cover every run.
 */
#include "logbook/SaveNotes.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/ProgressStore.h"
#include "logbook/RecordBoard.h"

#include <set>

namespace kestrun::progress {

bool notesReady(const Database& db, values::Unit unit) {
    return hasTables(db) && recordsReady(db, unit);
}

void prepareNotes(Logbook& book, values::Unit unit, const QueryProgress& progress) {
    // An early return when the bests are already current, so repeated calls add no tables and
    // start no work.
    if (notesReady(book.db(), unit)) return;
    addTables(book);
    // A file that cannot take the tables cannot take the save either; the
    // save says why.
    if (hasTables(book.db())) prepareRecords(book.db(), unit, progress);
}

SaveNotesBefore notesBeforeSave(const Database& db, const Run& run) {
    SaveNotesBefore b;
    // Without the tables, the snapshot keeps its default bests and shoe, and notesAfterSave tells
    // nothing.
    if (!hasTables(db)) return b;
    b.bests = keptBests(db, run.run);
    b.shoe = shoeBefore(db, run.shoeId, run.run);
    return b;
}

QStringList notesAfterSave(const Database& db, values::Unit unit, const SaveNotesBefore& before,
                           qint64 run, double distance) {
    if (!hasTables(db)) return {};
    QStringList out = newRecordTexts(db, unit, run, before.bests);
    const QString shoe = shoeWarningAfterSave(db, before.shoe, distance, unit);
    if (!shoe.isEmpty()) out << shoe;
    return out;
}

QStringList importNotes(const Database& db, values::Unit unit, const std::vector<qint64>& runs) {
    QStringList out;
    if (!hasTables(db)) return out;
    const std::set<qint64> imported(runs.begin(), runs.end());
    // Every imported run is checked with an empty map of earlier bests, and the whole imported set
    // is passed along with it.
    for (qint64 run : runs) out << newRecordTexts(db, unit, run, {}, imported);
    // Each pair once, for all its new runs together, as if they were one save.
    std::map<qint64, double> added;
    Statement st = db.prepare(QStringLiteral("SELECT ShoeId, disttot FROM runs WHERE Run = ?"));
    for (qint64 run : runs) {
        st.reset();
        st.bind(1, run);
        // Runs that are missing or have no shoe (ShoeId 0) are skipped. Runs on the same pair add
        // up: runs of 5 and 8 on shoe 3 give added[3] = 13.
        if (st.step() && st.integer(0) > 0) added[st.integer(0)] += st.real(1);
    }
    for (const auto& [shoe, distance] : added) {
        // The shoe's distance before the import is its stored distance less the imported distance.
        // With 400 stored and 13 added, the warning is checked for going from 387 to 400.
        const ShoeBefore before{shoe, shoeDistance(db, shoe) - distance, 0};
        const QString warning = shoeWarningAfterSave(db, before, distance, unit);
        if (!warning.isEmpty()) out << warning;
    }
    return out;
}

}  // namespace kestrun::progress
