// Screen readers (and tests) read the calendars day by day: each day is an
// accessible child cell with its date as name, what the day shows as
// description, and whether it is selected.
#pragma once

#include <QDate>
#include <QRect>
#include <QString>

namespace kestrun {

class AccessibleDays {
  public:
    virtual ~AccessibleDays() = default;
    virtual int accessibleDayCount() const = 0;
    virtual QDate accessibleDate(int index) const = 0;
    virtual QString accessibleDayText(int index) const = 0;
    virtual bool accessibleDaySelected(int index) const = 0;
    virtual QRect accessibleDayRect(int index) const = 0;  // widget coordinates
};

// Installs the accessibility factory of the calendars (once).
void installCalendarAccessibility();

}  // namespace kestrun
