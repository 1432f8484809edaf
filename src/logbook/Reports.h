// The six printed reports: which template prints which table, the selection
// formula and sort fields made from the Data tab's search and sort, and the
// filled-in document of a report.
//
// A template is an HTML file with Mustache sections. The report engine reads
// the logbook rows its selection formula and sort fields choose (always
// through the condition translator) and fills the template; laying the
// document out on pages is the printing screen's business.
#pragma once

#include "logbook/Error.h"
#include "logbook/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace kestrun {

class Logbook;

struct ReportInfo {
    QString option;        // object name of its option button
    QString caption;       // "Full Log Book"
    QString tooltip;       //
    QString templateFile;  // "kestrun.rpt", in the program folder
    QString table;         // "Runs", "Courses", ...
    QString title;         // heading of the printed report
};

// In the order the screen lists them.
const std::vector<ReportInfo>& reportInfos();
// The report a list mode preselects ("Runs" -> "List of Runs"); null for
// any other mode.
const ReportInfo* reportForListMode(const QString& listMode);

// The selection formula of a search: "[Course]= 'Park Loop' " on the runs
// report gives "{Runs.Course}= 'Park Loop' "; the dates between the first
// and the last "#" become the date formula; a single space when there is no
// search.
QString reportSelectionFormula(const QString& searchWhere, const QString& searchDateFormula,
                               const QString& table);
// Signed sort fields of a sort caption: "Date (d)" gives "-{Runs.Date }",
// "Course" gives "+{Runs.Course}". Empty for an empty or blank caption.
QStringList reportSortFields(const QString& sortCaption, const QString& table);

// The search and sort the report will use. Printing another table than the
// list shown clears the list's search and sort caption; `clearedSearch`
// tells the caller so.
struct ReportSelection {
    QString formula = QStringLiteral(" ");
    QStringList sortFields;
    bool clearedSearch = false;
};
ReportSelection prepareReportSelection(const ReportInfo& report, const QString& listMode,
                                       QString& searchWhere, QString& sortCaption,
                                       const QString& searchDateFormula);

class ReportError : public Error {
  public:
    using Error::Error;
};

struct ReportRequest {
    QString templatePath;
    QString table;
    QString formula = QStringLiteral(" ");
    QStringList sortFields;
    QString title;
    QDate printed;
    // Asked while the rows are read and the document is filled; "no"
    // ends the report with QueryCancelled and nothing of it is kept.
    QueryProgress progress;
};

struct RenderedReport {
    QString html;
    QString runner;  // whose logbook it is, for the page heads
};

// The report as an HTML document. Throws ReportError for a missing or broken
// template, a formula or sort field that cannot be read, or a logbook that
// cannot be read; QueryCancelled when the request's progress said stop.
RenderedReport renderReport(const Logbook& logbook, const ReportRequest& request);

}  // namespace kestrun
