// Deleting runs, catalog items and special events from the main window: the
// Data tab's Delete and the calendars' Delete key. An item that runs still
// use is refused in the "Can't Delete" window `nodelete`, which lists them.
#pragma once

#include "logbook/Catalogs.h"

#include <QDate>
#include <QDialog>

#include <functional>

namespace kestrun {

struct Session;
class DesktopApi;

class NoDelete : public QDialog {
    Q_OBJECT
  public:
    NoDelete(const InUse& inUse, QWidget* parent = nullptr);
};

// `deleteedit`: the catalog item or event of `list` (a ListMode value) with
// the id; a catalog item in use is refused in `nodelete`. True when deleted.
bool deleteedit(Session& state, QWidget* parent, qint64 id, const QString& list,
                const QString& name);

// `delrecordlist`: the run and its laps, then the views are refreshed and
// Reset Totals is offered. True when deleted.
bool delrecordlist(Session& state, DesktopApi& desktop, QWidget* parent, qint64 id);

// The first run (else the event stored) on a calendar day; the views are
// refreshed (`redraw` draws the calendar again), and after a run Reset
// Totals is offered. A database failure is told and deletes nothing.
DayDeletion deleteCalendarDay(Session& state, DesktopApi& desktop, QWidget* parent,
                              const QDate& date, const std::function<void()>& redraw);

}  // namespace kestrun
