#include "ui/RecordNews.h"

#include "logbook/Logbook.h"
#include "logbook/SaveNotes.h"
#include "ui/BusyDialog.h"

namespace kestrun {

void prepareRecordNews(QWidget* parent, Logbook& book, values::Unit unit) {
    // Ready is the usual case: no window is made for it.
    if (progress::notesReady(book.db(), unit)) return;
    BusyDialog busy(parent, QStringLiteral("Working out the records…"));
    try {
        progress::prepareNotes(book, unit, busy.progress());
    } catch (const QueryCancelled&) {
        // Nothing of the records was written; they are worked out next time.
    }
}

}  // namespace kestrun
