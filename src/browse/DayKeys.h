// The keys of the month and year calendars, in one place: Enter opens the
// selected day, Delete deletes its record, the arrows move the selection by
// a day or a week, Page Up and Page Down turn the page (with Ctrl, the month
// calendar a year).
#pragma once

class QKeyEvent;

namespace kestrun {

class DayKeys {
  public:
    virtual ~DayKeys() = default;
    virtual void activateSelectedDay() = 0;
    virtual void deleteSelectedDay() = 0;
    virtual void moveSelection(int days) = 0;
    // step -1 or 1; wide with Ctrl held.
    virtual void turnPage(int step, bool wide) = 0;
};

// True when the key was one of the calendar's.
bool dayKeyPressed(DayKeys& calendar, const QKeyEvent& event);

}  // namespace kestrun
