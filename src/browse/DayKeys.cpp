/*
 * Turns a key press into a call on the DayKeys interface that a calendar implements. It returns
 * false for any other key, so the widget can pass that key on to its base class.
 */
#include "browse/DayKeys.h"

#include <QKeyEvent>

namespace kestrun {

bool dayKeyPressed(DayKeys& calendar, const QKeyEvent& event) {
    // Ctrl is read once and only affects Page Up and Page Down.
    const bool wide = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            calendar.activateSelectedDay();
            return true;
        case Qt::Key_Delete:
            calendar.deleteSelectedDay();
            return true;
        case Qt::Key_Left:
            calendar.moveSelection(-1);
            return true;
        case Qt::Key_Right:
            calendar.moveSelection(1);
            return true;
        case Qt::Key_Up:
            // Up and Down move by seven days, which is one week row of the grid.
            calendar.moveSelection(-7);
            return true;
        case Qt::Key_Down:
            calendar.moveSelection(7);
            return true;
        case Qt::Key_PageUp:
            calendar.turnPage(-1, wide);
            return true;
        case Qt::Key_PageDown:
            calendar.turnPage(1, wide);
            return true;
        default:
            return false;
    }
}

}  // namespace kestrun
