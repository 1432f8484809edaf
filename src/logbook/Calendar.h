// What the month and year calendars show: the day texts, colours and
// pictures of a month, the day styles of a year, and their period rows.
// Computed from the runs and events of the period only; the calendar
// widgets paint the result.
#pragma once

#include "logbook/Periods.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace kestrun {

class Logbook;

namespace calendar {

// A colour as 0xRRGGBB; kNoColour where a day or type has none.
using Rgb = quint32;
constexpr Rgb kNoColour = 0xFFFFFFFFu;
constexpr int kPictures = 47;

// The calendar colour names of the types and their colours.
Rgb namedColour(const QString& name);  // kNoColour for an unknown name
Rgb yellow();
// Colour of an event kind (1 calendar, 2 special, 3 race, 4 goal); a kind
// below 1 counts as 1, and one above 4 (never written) as 1 as well.
Rgb eventColour(int kind);
// The year calendar's style set of an event kind: "Y", "O", "G", "B".
QString eventStyle(int kind);

// `TypeColors` with `MaxTypeId` and `FirstTypeId`, and the year calendar's
// style sets ("Y" ... "B", "1" and one per type id).
struct TypeColors {
    std::map<qint64, Rgb> colours;  // types whose colour name is known
    qint64 maxTypeId = 0;
    qint64 firstTypeId = 0;
    bool anyType = false;  // the table had rows at some build
    std::map<QString, Rgb> yearStyles;

    Rgb colourOf(qint64 typeId) const;
};

// Reads the Types table in its row order. An empty table keeps the former
// type entries, as the calendars then still need a colour.
void BuildTypeColors(const Logbook& log, TypeColors& colors);

// Week of the year (1 January is in week 1), the week starting on Monday
// or on Sunday; 54 for the last days of some years.
int weekOfYear(const QDate& date, bool mondayFirst);

enum class DisplayFilter { All = 0, RunsOnly = 1, EventsOnly = 2, NonRunningOnly = 3 };

struct MonthOptions {
    bool kilometres = false;
    bool mondayFirst = false;
    bool average = false;  // SummaryMode "Ave"
    DisplayFilter filter = DisplayFilter::All;
};

struct DayCell {
    QString line1;
    QString line2;
    QString line3;
    Rgb colour = kNoColour;
    int picture = 0;  // 1..47, 0 none

    bool hasText() const { return !line1.isEmpty() || !line2.isEmpty(); }
};

struct MonthView {
    int year = 0;
    int month = 0;
    int firstWeek = 0;             // W1
    int lastWeek = 0;              // WL
    std::array<DayCell, 32> days;  // index = day of the month; 0 unused
    PeriodPanel panel;
};

// `SetMon`: the month that holds the date.
MonthView SetMon(const Logbook& log, const QDate& date, const TypeColors& colors,
                 const MonthOptions& options);

struct YearOptions {
    bool kilometres = false;
    bool average = false;
};

struct YearView {
    int year = 0;
    // Day styles in the order they are set; a later one replaces an earlier.
    std::vector<std::pair<QDate, QString>> styles;
    PeriodPanel panel;
};

// `SetYr`.
YearView SetYr(const Logbook& log, int year, const YearOptions& options);

// The year calendar's valid range.
QDate firstYearDate();  // 31 December 1949
QDate lastYearDate();   // 30 December 2050

// What a double-click on a painted day opens: the day's first run, else its
// first event, else a yearly event on that day of the month; nothing found
// means a new run.
struct DayItem {
    enum Kind { None, Run, Event } kind = None;
    qint64 id = 0;
};
DayItem findDayItem(const Logbook& log, const QDate& date);

// A day's line shortened until `fits` accepts it, in whole words: a leading
// label ("Time:", "Pace =") goes first, then words from the end, and "…"
// marks where words were left out ("5 mi @ 8:00" -> "5 mi…"). A line that
// fits comes back as it is; one whose first word does not fit becomes "…".
QString shortenDayLine(const QString& line, const std::function<bool(const QString&)>& fits);

}  // namespace calendar
}  // namespace kestrun
