/*
 * Gives every calendar widget that implements AccessibleDays an accessible table with one cell per
 * day. The factory, installed once, makes a CalendarInterface for such widgets. That interface
 * creates DayCellInterface objects lazily as child indices are asked for, registers them with
 * QAccessible and keeps their ids so they can be deleted with the table. Each cell asks the
 * widget, through AccessibleDays, for its date, text, rectangle and selection at the moment it is
 * queried. Only the interfaces themselves are kept, not the day data.
 */
#include "browse/CalendarAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace kestrun {

namespace {

// One day cell. It holds only the widget and the day's index and reads everything else from the
// widget on each call.
class DayCellInterface : public QAccessibleInterface {
  public:
    DayCellInterface(QWidget* widget, int index) : widget_(widget), index_(index) {}

    // The QPointer turns null when the widget is destroyed, so the cell reports itself invalid.
    bool isValid() const override { return !widget_.isNull(); }
    // A cell has no QObject of its own; it exists only as an interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const AccessibleDays* days = source();
        if (!days) return {};
        switch (t) {
            // The name is the date in the locale's long format; Description and Value both give
            // what the day shows.
            case QAccessible::Name:
                return QLocale().toString(days->accessibleDate(index_), QLocale::LongFormat);
            case QAccessible::Description:
            case QAccessible::Value:
                return days->accessibleDayText(index_);
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const AccessibleDays* days = source();
        if (!days) return {};
        const QRect r = days->accessibleDayRect(index_);
        // accessibleDayRect is in widget coordinates, while accessibility clients expect screen
        // coordinates. widget_ is live here, because source() was non-null.
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        const AccessibleDays* days = source();
        // Only the selected day can report focus, and only while the calendar widget itself has
        // keyboard focus.
        if (days && days->accessibleDaySelected(index_)) {
            s.selected = true;
            s.focused = widget_->hasFocus();
        }
        return s;
    }

  private:
    // A destroyed widget yields a null pointer, and dynamic_cast of null is null, so a gone widget
    // reads as no source.
    const AccessibleDays* source() const { return dynamic_cast<AccessibleDays*>(widget_.data()); }

    QPointer<QWidget> widget_;
    int index_;
};

class CalendarInterface : public QAccessibleWidget {
  public:
    explicit CalendarInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Table) {}
    ~CalendarInterface() override {
        // Each cell registered in child() is deleted by its id together with the table. Zero
        // entries are indices that were never asked for.
        for (QAccessible::Id id : ids_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return days() ? days()->accessibleDayCount() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // ids_ grows, zero-filled, to the highest index requested. Example: a first child(5)
        // leaves six entries with only ids_[5] set. Later calls return the same registered cell.
        if (ids_.size() <= size_t(index)) ids_.resize(size_t(index) + 1, 0);
        if (!ids_[size_t(index)]) {
            ids_[size_t(index)] =
                QAccessible::registerAccessibleInterface(new DayCellInterface(widget(), index));
        }
        return QAccessible::accessibleInterface(ids_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only cells already created through child() can be found; any other interface gives -1.
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == child) return int(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        // No focus child unless the calendar has keyboard focus; otherwise the first selected day
        // is returned, which creates its cell if needed.
        if (!widget()->hasFocus() || !days()) return nullptr;
        for (int i = 0; i < childCount(); ++i)
            if (days()->accessibleDaySelected(i)) return child(i);
        return nullptr;
    }

  private:
    AccessibleDays* days() const { return dynamic_cast<AccessibleDays*>(widget()); }
    // mutable because child() is const but creates and records cells on demand.
    mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* calendarFactory(const QString&, QObject* object) {
    // Only widgets implementing AccessibleDays get this table. nullptr leaves every other object
    // to Qt's other factories.
    if (object && object->isWidgetType() && dynamic_cast<AccessibleDays*>(object))
        return new CalendarInterface(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

void installCalendarAccessibility() {
    // The static flag makes sure the factory is installed only once, however many calendars call
    // this.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&calendarFactory);
}

}  // namespace kestrun
