// What a screen may ask of the desktop: open another screen (its request is
// already in AppState), or refresh a view after a change. Tests give screens
// a small recording implementation instead of the real desktop.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kestrun {

enum class Screen {
    RunEntry,         // CurrentRunId / NewRunDate / EditEventId
    CourseEditor,     // EditMode / EditCourseId
    MilestoneEditor,  // EditMode / EditMilestoneId
    TypeEditor,       // EditMode / EditTypeId
    ShoeEditor,       // EditMode / EditShoeId
    EventEditor,      // EditMode / EditEventId
    ResetTotals,      // ListKind
    PrintOptions,
    Calculator,
    Search,
    LogbookList,
    Preferences,  // LogbookMode
    About,
    HelpContents,
};

struct HeaderClick {
    int position = 0;  // column position in its grid
    QString field;     // field name of the column
    int kind = 8;      // 3 whole number, 5 number, 7 date, 8 text
};

class DesktopApi {
  public:
    virtual ~DesktopApi() = default;

    // False while the screen is not part of the program yet; commands that
    // would open it are disabled rather than silently doing nothing.
    virtual bool hasScreen(Screen screen) const = 0;
    // Opens the screen for the request in AppState. Modal screens return
    // after they close; the run entry screen hides the main window.
    virtual void openScreen(Screen screen) = 0;

    // The column header menu of the Data tab lists; true when a sort or
    // filter was chosen.
    virtual bool hasHeaderMenu() const = 0;
    virtual void showHeaderMenu(const HeaderClick& click) = 0;

    // Refreshes.
    virtual void lifetimeTotals() = 0;  // the summary panel's lifetime figures
    virtual void SetMon() = 0;          // month calendar at MonthDate
    virtual void SetYr() = 0;           // year calendar at YearDate
    virtual void setruns() = 0;         // re-query the runs list
    // Re-queries the Data tab's list of ListMode (after Reset Totals).
    virtual void refreshList() { setruns(); }
    virtual void showMainWindow(bool visible) = 0;
    // The calendar colours of the types were changed: rebuild and redraw.
    virtual void BuildTypeColors() {}
    // A day's record was deleted: the year calendar drops the day's colour.
    virtual void clearYearDay(const QDate&) {}

    // Opens the import window with the watch files (adding them to its list
    // when it is open already); with none, the runner picks them first.
    // Desktops of tests that never import leave it out.
    virtual void openImport(const QStringList& /*files*/) {}
};

}  // namespace kestrun
