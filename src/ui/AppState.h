// The application state: one object shared by every screen. Screens hand
// requests to each other only through it (and through DesktopApi), never by
// reaching into each other's widgets.
#pragma once

#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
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

    // Program folder: every data file lives there.
    QString ProgramDir;

    // Open files. DefaultsDb stays empty when the defaults file could not be
    // opened at start and the user chose to run on the sample logbook.
    std::unique_ptr<DefaultsFile> DefaultsDb;
    std::unique_ptr<Logbook> LogDb;
    std::unique_ptr<Logbook> LogDbAux;
    std::unique_ptr<RunnersFile> RunnersDb;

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

    // Run entry requests.
    QString NewRunDate;
    qint64 CurrentRunId = 0;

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

    // Editors.
    QString EditMode;     // "Add" or "Edit"
    QString LogbookMode;  // "Add" or "Edit"
    QString EditCourseId;
    QString EditMilestoneId;
    QString EditTypeId;
    QString EditShoeId;
    QString EditEventId;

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
};

}  // namespace kestrun
