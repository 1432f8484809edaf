#include "logbook/SaveNotes.h"

#include "logbook/Database.h"
#include "logbook/RecordBoard.h"

namespace kestrun::progress {

SaveNotesBefore notesBeforeSave(const Database& db, const Run& run) {
    SaveNotesBefore b;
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
    for (qint64 run : runs) out << newRecordTexts(db, unit, run);
    return out;
}

}  // namespace kestrun::progress
