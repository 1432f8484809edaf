// What a screen may ask of the desktop: open another screen for a typed
// request (modal editors return what they saved), or refresh a view after a
// change. Tests give screens a fake desktop instead of the real one.
#pragma once

#include "logbook/Ids.h"
#include "logbook/Rows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrun {

enum class Screen {
    RunEntry,
    CourseEditor,
    MilestoneEditor,
    TypeEditor,
    ShoeEditor,
    EventEditor,
    ResetTotals,
    PrintOptions,
    Calculator,
    Search,
    LogbookList,
    Preferences,
    About,
    HelpContents,
};

// The run entry screen opens on a new run of a day, on a stored run, or on a
// new run filled from a special event.
struct RunRequest {
    RunId CurrentRunId;                  // the run shown; none for a new run
    QDate NewRunDate;                    // the day of a new run
    std::optional<EventId> EditEventId;  // the event a new run is made from

    static RunRequest newRun(const QDate& date) { return {RunId(), date, std::nullopt}; }
    static RunRequest existing(RunId run, const QDate& date = {}) {
        return {run, date, std::nullopt};
    }
    static RunRequest fromEvent(EventId event, const QDate& date) { return {RunId(), date, event}; }
    friend bool operator==(const RunRequest&, const RunRequest&) = default;
};

// A catalog item to edit, or none to add one.
struct CatalogRequest {
    CatalogKind kind = CatalogKind::Course;
    std::optional<CatalogId> EditId;  // EditCourseId, EditMilestoneId, EditTypeId, EditShoeId
    bool fromList = false;            // from its Data tab list: every figure may be edited

    friend bool operator==(const CatalogRequest&, const CatalogRequest&) = default;
};

// A special event to edit, or none to add one on NewRunDate.
struct EventRequest {
    std::optional<EventId> EditEventId;
    QDate NewRunDate;
    bool fromRunEntry = false;  // asked by the run entry screen: no run is made from it

    friend bool operator==(const EventRequest&, const EventRequest&) = default;
};

// The preferences screen edits the current runner, or makes a new runner
// with a new logbook.
enum class LogbookMode { Edit, Add };

// What a save, an import, a deletion or Reset Totals changed in the logbook.
struct LogbookChange {
    bool runs = false;         // runs saved, imported or deleted
    bool catalogs = false;     // catalog items' statistics (Reset Totals)
    bool typeColours = false;  // the calendar colours of the types
    // Days whose run was deleted: the year calendar drops their colours.
    std::vector<QDate> daysCleared{};

    LogbookChange& operator|=(const LogbookChange& other) {
        runs |= other.runs;
        catalogs |= other.catalogs;
        typeColours |= other.typeColours;
        daysCleared.insert(daysCleared.end(), other.daysCleared.begin(), other.daysCleared.end());
        return *this;
    }
    bool empty() const { return !runs && !catalogs && !typeColours && daysCleared.empty(); }
};

struct HeaderClick {
    int position = 0;  // column position in its grid
    QString field;     // field name of the column
    int kind = 8;      // 3 whole number, 5 number, 7 date, 8 text
    QString caption;   // the column's caption (FilterColumn)
};

class DesktopApi {
  public:
    virtual ~DesktopApi() = default;

    // False while the screen is not part of the program yet; commands that
    // would open it are disabled rather than silently doing nothing.
    virtual bool hasScreen(Screen screen) const = 0;

    // The run entry screen; it hides the main window while it is open.
    virtual void openRunEntry(const RunRequest& request) = 0;
    // Modal editors: the id of the row saved, none when nothing was saved.
    virtual std::optional<CatalogId> editCatalogItem(const CatalogRequest& request) = 0;
    virtual std::optional<EventId> editEvent(const EventRequest& request) = 0;
    // Reset Totals with the list of `ListKind` (2-5) preselected; none
    // preselects the kind of the list the Data tab shows.
    virtual void resetTotals(std::optional<int> ListKind) = 0;
    // The search dialog over the list state; true when it changed the search.
    virtual bool searchRuns() = 0;
    virtual void openPrintOptions() = 0;
    virtual void openCalculator() = 0;
    virtual void openLogbookList() = 0;
    virtual void openPreferences(LogbookMode mode) = 0;
    virtual void openAbout() = 0;
    virtual void openHelpContents() = 0;

    // The column header menu of the Data tab lists.
    virtual bool hasHeaderMenu() const = 0;
    virtual void showHeaderMenu(const HeaderClick& click) = 0;

    // What a screen changed in the logbook. The desktop works out once what
    // to draw again (the summary panel's totals, the lists, the calendars),
    // at once while the main window shows, else when it is shown again.
    virtual void logbookChanged(const LogbookChange& change) = 0;

    // Views that follow what the runner looks at (a new search, the chart's
    // year), not a change of the logbook.
    virtual void lifetimeTotals() = 0;  // the summary panel's lifetime figures
    virtual void SetYr() = 0;           // year calendar at YearDate
    virtual void setruns() = 0;         // re-query the runs list
    virtual void showMainWindow(bool visible) = 0;
    // The month and year calendars turn to the date (drawn when next shown).
    virtual void showCalendarsAt(const QDate& date) = 0;

    // Opens the import window with the watch files (adding them to its list
    // when it is open already); with none, the runner picks them first.
    virtual void openImport(const QStringList& /*files*/) {}

    // Opens a window on what the watch recorded for an imported run (several
    // may be open); the run must have an import record.
    virtual void openRecordedRun(RunId /*run*/) {}
};

// The editor screen of a catalog.
inline Screen editorOf(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return Screen::CourseEditor;
        case CatalogKind::Milestone:
            return Screen::MilestoneEditor;
        case CatalogKind::Type:
            return Screen::TypeEditor;
        case CatalogKind::Shoe:
        default:
            return Screen::ShoeEditor;
    }
}

}  // namespace kestrun
