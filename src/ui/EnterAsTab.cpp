/*
 * Turns Return or Enter in a focused control of one screen into Tab, or into Backtab with Shift,
 * and sends it to that control. The filter is installed application-wide. It is a child of the
 * screen, so it is deleted with the screen, and its destructor removes the filter.
 */
#include "ui/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kestrun {

EnterAsTab* EnterAsTab::install(QWidget* screen) {
    return new EnterAsTab(screen);
}

EnterAsTab::EnterAsTab(QWidget* screen) : QObject(screen), screen_(screen) {
    // Key presses go to the focused control, not to the screen: watch them
    // application-wide and take only this screen's.
    qApp->installEventFilter(this);
}

EnterAsTab::~EnterAsTab() {
    qApp->removeEventFilter(this);
}

bool EnterAsTab::keepsEnter(QWidget* widget) const {
    // Walks up from the widget to just below the screen. An editable text box anywhere on that
    // chain keeps Enter, for example the viewport inside a QTextEdit; read-only ones do not.
    for (QWidget* w = widget; w && w != screen_; w = w->parentWidget()) {
        if (auto* edit = qobject_cast<QTextEdit*>(w); edit && !edit->isReadOnly()) return true;
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w); edit && !edit->isReadOnly()) {
            return true;
        }
    }
    // Buttons are checked only on the focused widget itself.
    if (qobject_cast<QAbstractButton*>(widget)) return true;
    // An open drop-down list takes Enter as its choice.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->view()->isVisible()) {
        return true;
    }
    return false;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    // screen_ is a QPointer, so it is null once the screen is gone.
    if (event->type() != QEvent::KeyPress || !screen_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only the focused widget inside this screen counts; the same press reaching one of its
    // parents is skipped.
    if (!widget || !widget->hasFocus() || !screen_->isAncestorOf(widget)) return false;
    // Any other modifier, such as Ctrl+Enter or Alt+Enter, passes through unchanged.
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    if (keepsEnter(widget)) return false;
    const bool back = key->modifiers() & Qt::ShiftModifier;
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
    // True swallows the original Enter.
    return true;
}

}  // namespace kestrun
