// The application state shared by the screens: the open files and runner,
// the list state, the calendar position and the chart options. Requests from
// one screen to another go through the typed calls of DesktopApi.
#pragma once

#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/LogbookLock.h"
#include "logbook/Runners.h"
#include "logbook/Search.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrun {

// The list state (SearchWhere, SortOrder, SortCaption, SearchCaption,
// SortColumns, SearchActive, ListPosition, HeaderMenuFlags) is the ListState
// base, so the list queries work on it directly; the run search's own fields
// (SearchField, SearchValue, SearchOperator, SearchFieldCaption) are the
// RunSearch base.
struct AppState : ListState, RunSearch {
    AppState() { SearchCaption = QStringLiteral("All Runs"); }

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
    int UseKilometres = 0;
    int StartTab = 1;
    int StartupDone = 0;
    int TrackWeight = 0;
    int WeekStartsMonday = 0;
    QString WatchDateKey;
    QString WatchDateText;

    // Calendars.
    QDate MonthDate;
    QDate YearDate;

    // Lists.
    QString ListMode;  // "Runs", "Courses", "Milestones", "Types", "Shoes", "Events"
    int ListKind = 1;
    QString RunsSql;
    QString SearchDateFormula;
    // Column header menu.
    QString FilterColumn;
    QString PickedValue;
    // PickedValue is a ready condition of several items, not one name.
    bool PickedIsCondition = false;
    QString PickedOperator;

    // Summary panel.
    QString SummaryMode = QStringLiteral("Total");

    // Chart tab.
    QString ChartField;
    QString ChartPeriod;
    QString ChartSum;
    QString ChartStyle;
    int ChartDims = 2;
    int ChartReady = 0;
    int StatLinesStep = 0;
    QStringList OptionalFieldNames;

    QString filePath(const QString& name) const;
    // Takes the lock of the current logbook (kept while it stays current).
    // Another program writing there makes this one a reader: LogDb is
    // opened again read-only and ReadOnlyReason says why.
    // Returns what to tell the user (empty when this program may write).
    QString holdCurrentLogbook();
    // A shipped file: the data folder's own copy when there is one.
    QString resourcePath(const QString& name) const;
    QString resourceFolder() const { return ResourceDir.isEmpty() ? ProgramDir : ResourceDir; }
    QString executableFolder() const {
        return ExecutableDir.isEmpty() ? ProgramDir : ExecutableDir;
    }
};

}  // namespace kestrun
