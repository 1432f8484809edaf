// The six printed reports: which template prints which table, the selection
// formula and sort fields made from the Data tab's search and sort, and the
// rows of a report as its pages are laid out.
//
// A template describes bands of cells (see ReportTemplate.h). The rows its
// selection formula and sort fields choose are read through the condition
// translator, one at a time; laying them out on pages is the printing
// screen's business.
#pragma once

#include "logbook/Error.h"
#include "logbook/QueryProgress.h"
#include "logbook/ReportTemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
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
    // Asked while the rows are read and the pages laid out; "no" ends the
    // report with QueryCancelled and nothing of it is kept.
    QueryProgress progress;
};

// The rows of a report, read one at a time as its pages are laid out: the
// report never holds more than the row it prints. Only the columns and laps
// the template prints are read.
class ReportSource {
  public:
    // Reads the template and the runner and prepares the rows. Throws
    // ReportError for a missing or broken template, a formula or sort field
    // that cannot be read, or a logbook that cannot be read.
    ReportSource(const Logbook& logbook, const ReportRequest& request);
    ReportSource(const ReportSource&) = delete;
    ReportSource& operator=(const ReportSource&) = delete;
    ~ReportSource();

    const ReportTemplate& layout() const;
    const QString& runner() const;

    // Starts again before the row of that number (0: the first). Throws
    // ReportError when the logbook cannot be read.
    void seek(qint64 row);
    // Moves to the next row and adds it to the totals when asked; false
    // after the last. Throws ReportError when the logbook cannot be read.
    bool next(bool addToTotals = false);
    // The number of the row `next` moved to.
    qint64 row() const;

    // Items of the current row's list that band `band` prints ("laps",
    // "comments" ...); 0 for a band of no list.
    int items(int band) const;
    // The text of a cell of band `band`: the current row's fields (and the
    // list item `item` of First and Each bands), the totals of the rows
    // added so far, and the page fields.
    QString text(int band, int cell, int item = 0, int page = 0, int pages = 0) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kestrun
