/*
 * Centres a dialog in the part of its parent's top-level window that visible right-docked panels
 * leave free.
 */
#include "search/Placement.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QWidget>

namespace kestrun {

void placeLeftOfPanel(QWidget* dialog) {
    QWidget* parent = dialog->parentWidget();
    // Without a parent there is nothing to centre in, so the dialog keeps its position.
    if (!parent) return;
    QWidget* desktop = parent->window();
    int panelWidth = 0;
    if (auto* frame = qobject_cast<QMainWindow*>(desktop)) {
        for (QDockWidget* dock : frame->findChildren<QDockWidget*>())
            if (dock->isVisible() && frame->dockWidgetArea(dock) == Qt::RightDockWidgetArea)
                panelWidth += dock->width();
    }
    const QSize size = dialog->frameGeometry().size();
    // Example: window 1200 wide, docks 300, dialog 400 gives (1200 - 300 - 400) / 2 = 250; qMax
    // pins a dialog wider than the free part to the left edge.
    const int left = qMax(0, (desktop->width() - panelWidth - size.width()) / 2);
    const int top = qMax(0, (desktop->height() - size.height()) / 2);
    dialog->move(desktop->mapToGlobal(QPoint(left, top)));
}

}  // namespace kestrun
