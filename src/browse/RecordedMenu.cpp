/*
 * Builds a one-item context menu for a run, but only after hasRecordedData, run through tryOrTell,
 * confirms the run has recorded data. Choosing the item passes the run to the desktop's
 * openRecordedRun.
 */
#include "browse/RecordedMenu.h"

#include "logbook/RecordedRun.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"

#include <QMenu>

namespace kestrun {

bool popUpRecordedMenu(Session& state, DesktopApi& desktop, QWidget* over, RunId run,
                       const QPoint& globalPos) {
    if (!state.LogDb || !run) return false;
    bool recorded = false;
    if (!tryOrTell(over, [&] { recorded = hasRecordedData(state.LogDb->db(), run); }) || !recorded)
        return false;
    auto* menu = new QMenu(over);
    menu->setObjectName(QStringLiteral("mnuRecorded"));
    // The menu frees itself when it closes. Being parented to `over` also ties its lifetime to
    // that widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* show = menu->addAction(QStringLiteral("Show &Recorded Data..."));
    show->setObjectName(QStringLiteral("mnuShowRecorded"));
    QObject::connect(show, &QAction::triggered, over,
                     [&desktop, run] { desktop.openRecordedRun(run); });
    menu->popup(globalPos);
    return true;
}

}  // namespace kestrun
