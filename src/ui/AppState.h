// The state the screens share, in the parts it really holds: the session
// (data folders, open files, runner, units), the list state, the calendar
// position and the chart options. The desktop holds one AppState of all
// four; a screen takes the parts it uses. Requests from one screen to
// another are typed calls of DesktopApi, never fields here.
#pragma once

#include "logbook/ChartSeries.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/LogbookLock.h"
#include "logbook/Runners.h"
#include "logbook/Search.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestrun {

// Data folders, open files, the current logbook and runner.
struct Session {
    // Data folder: every data file lives there. The program folder itself,
    // or the per-user folder of a read-only install (logbook/DataFolder.h).
    QString ProgramDir;
    // Shipped files only read (report templates, help, map) and the folder
    // of the programs; both are the data folder when left empty.
    QString ResourceDir;
    QString ExecutableDir;

    // Open files. DefaultsDb stays empty when the defaults file could not be
    // opened at start and the user chose to run on the sample logbook.
    std::unique_ptr<DefaultsFile> DefaultsDb;
    std::unique_ptr<Logbook> LogDb;
    std::unique_ptr<RunnersFile> RunnersDb;
    // This program's hold on the current logbook, and why it may not write
    // there (empty: it may). See holdCurrentLogbook.
    std::unique_ptr<LogbookLock> LogLock;
    QString ReadOnlyReason;

    // Current logbook and runner.
    QString CurrentLogFile;
    qint64 CurrentRunnerId = 0;
    QString RunnerName;
    bool UseKilometres = false;
    int StartTab = 1;
    bool StartupDone = false;
    bool TrackWeight = false;
    bool WeekStartsMonday = false;
    QString WatchDateKey;
    QString WatchDateText;
    // Names of the runner's optional fields by entry (10 is the optional
    // text); set with the chart settings, read by the chart and the search.
    QStringList OptionalFieldNames;

    QString filePath(const QString& name) const;
    // Makes the runner current with its logbook file logFile: the names, the
    // unit and flags of the runner's row, and this program's hold on the
    // logbook (holdCurrentLogbook). log is that logbook, opened and checked;
    // without one LogDb already is. The only way a runner becomes current:
    // at start-up, on picking a runner and on saving the preferences.
    // Returns what to tell the user (empty when this program may write).
    QString makeRunnerCurrent(const Runner& runner, const QString& logFile,
                              std::unique_ptr<Logbook> log = {});
    // Takes the lock of the current logbook (kept while it stays current)
    // and lets the previous logbook's go. Another program writing there
    // makes this one a reader: LogDb is opened again read-only and
    // ReadOnlyReason says why.
    // Returns what to tell the user (empty when this program may write).
    QString holdCurrentLogbook();
    // A shipped file: the data folder's own copy when there is one.
    QString resourcePath(const QString& name) const;
    QString resourceFolder() const { return ResourceDir.isEmpty() ? ProgramDir : ResourceDir; }
    QString executableFolder() const {
        return ExecutableDir.isEmpty() ? ProgramDir : ExecutableDir;
    }
};

// The list state (SearchWhere, SortOrder, SortCaption, SearchCaption,
// SortColumns, SearchActive, ListPosition, HeaderMenuFlags) is the ListState
// base, so the list queries work on it directly; the run search's own fields
// (SearchField, SearchValue, SearchOperator, SearchFieldCaption) are the
// RunSearch base.
struct Lists : ListState, RunSearch {
    Lists() { SearchCaption = QStringLiteral("All Runs"); }

    QString ListMode;  // "Runs", "Courses", "Milestones", "Types", "Shoes", "Events"
    int ListKind = 1;
    QString RunsSql;
    QString SearchDateFormula;
    // Column header menu.
    QString FilterColumn;

    // listQueryFor with this state; the runs list's query is kept in
    // RunsSql, which the totals of a search read.
    ListQueryText queryFor(ListId list);
    bool searchQueried(ListId list) const;
};

// Whether the calendars' summary figures are totals or averages (the
// values "Total" and "Ave" of the summary mode).
enum class SummaryMode { Total, Ave };

// The month and year the calendars show, and the summary mode.
struct CalendarPosition {
    QDate MonthDate;
    QDate YearDate;
    kestrun::SummaryMode SummaryMode = kestrun::SummaryMode::Total;
};

// The Chart tab's choices.
struct ChartOptions {
    QString ChartField;
    chart::Period ChartPeriod = chart::Period::Months;
    std::optional<chart::Sum> ChartSum;  // none until the first chart is drawn
    chart::Style ChartStyle = chart::Style::Bar;
    int ChartDims = 2;
    bool ChartReady = false;
    int StatLinesStep = 0;
};

struct AppState : Session, Lists, CalendarPosition, ChartOptions {};

}  // namespace kestrun
