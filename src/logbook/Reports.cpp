/*
 * Holds the fixed catalogue of six reports and turns the Data tab's search and sort into report
 * terms. reportForListMode picks a catalogue entry for the list being shown.
 * prepareReportSelection decides whether the current search belongs to the report's table, then
 * builds the formula with reportSelectionFormula and the signed sort fields with reportSortFields.
 * The catalogue is a function-local static, so returned pointers stay valid for the program's run.
 */
#include "logbook/Reports.h"

namespace kestrun {

const std::vector<ReportInfo>& reportInfos() {
    static const std::vector<ReportInfo> infos = {
        {"Option1", "Full Log Book", "Print a full Logbook style report for selected runs",
         "kestrun.rpt", "Runs", "Full Log Book"},
        {"Option6", "List of Runs", "Print a \"simple\" list of selected runs", "runlist.rpt",
         "Runs", "List of Runs"},
        {"Option2", "Courses", "Print a list of all courses ran on", "Course.rpt", "Courses",
         "Courses"},
        {"Option3", "Milestones", "Print a list of all milestones", "Mileston.rpt", "Milestones",
         "Milestones"},
        {"Option4", "Types of Runs", "Print a list of all categories of runs", "Types.rpt", "Types",
         "Types of Runs"},
        {"Option5", "Shoes", "Print list of all shoes", "Shoes.rpt", "Shoes", "Shoes"},
    };
    return infos;
}

// Two reports print Runs, so "Runs" is matched by template file and gives the simple list. Any
// other mode takes the first non-Runs entry whose table equals it: "Shoes" gives the Shoes report,
// while an unknown mode gives null.
const ReportInfo* reportForListMode(const QString& listMode) {
    // The runs list preselects the simple list; each catalog its own report.
    const QString file =
        listMode == QLatin1String("Runs") ? QStringLiteral("runlist.rpt") : QString();
    for (const ReportInfo& info : reportInfos()) {
        if (file.isEmpty() ? info.table != QLatin1String("Runs") && info.table == listMode
                           : info.templateFile == file)
            return &info;
    }
    return nullptr;
}

QString reportSelectionFormula(const QString& searchWhere, const QString& searchDateFormula,
                               const QString& table) {
    if (searchWhere.isEmpty()) return QStringLiteral(" ");
    QString formula = searchWhere;
    // Every '[' and ']' is replaced: "[Course]" on table Runs becomes "{Runs.Course}".
    formula.replace(QLatin1Char('['), QLatin1Char('{') + table + QLatin1Char('.'));
    formula.replace(QLatin1Char(']'), QLatin1Char('}'));
    const qsizetype first = formula.indexOf(QLatin1Char('#'));
    if (first >= 0) {
        const qsizetype last = formula.lastIndexOf(QLatin1Char('#'));
        // Everything from the first to the last '#', both included, becomes the date formula:
        // "[Date] between #a# and #b#" leaves "{Runs.Date} between " followed by the date formula.
        formula.replace(first, last - first + 1, searchDateFormula);
    }
    const qsizetype between = formula.indexOf(QLatin1String("between"));
    // Only the first "between" and the one character after it are removed.
    if (between >= 0) formula.remove(between, int(qstrlen("between")) + 1);
    return formula;
}

QStringList reportSortFields(const QString& sortCaption, const QString& table) {
    QStringList fields;
    // A single space counts as no sort, the same as an empty caption.
    if (sortCaption.isEmpty() || sortCaption == QLatin1String(" ")) return fields;
    const QString prefix = QLatin1Char('{') + table + QLatin1Char('.');
    for (const QString& piece : sortCaption.split(QLatin1Char(','))) {
        // Pieces are not trimmed. "Date (d)" keeps the space before "(d)", giving "-{Runs.Date }",
        // and ", Course" gives "+{Runs. Course}".
        const qsizetype down = piece.indexOf(QLatin1String("(d)"));
        if (down >= 0)
            fields << QLatin1Char('-') + prefix + piece.left(down) + QLatin1Char('}');
        else
            fields << QLatin1Char('+') + prefix + piece + QLatin1Char('}');
    }
    return fields;
}

ReportSelection prepareReportSelection(const ReportInfo& report, const QString& listMode,
                                       QString& searchWhere, QString& sortCaption,
                                       const QString& searchDateFormula) {
    ReportSelection selection;
    // searchWhere and sortCaption are the caller's own strings, so clearing them clears the list's
    // search.
    if (report.table != listMode) {
        // The search belongs to another list: it cannot select these rows.
        searchWhere.clear();
        sortCaption.clear();
        // Two empty sort fields stand when the search was cleared; reportSortFields then returns
        // nothing, so they are not replaced.
        selection.sortFields = {QString(), QString()};
        selection.clearedSearch = true;
    }
    selection.formula = reportSelectionFormula(searchWhere, searchDateFormula, report.table);
    const QStringList sorts = reportSortFields(sortCaption, report.table);
    // An empty result keeps the default of no fields or the two blank ones set above.
    if (!sorts.isEmpty()) selection.sortFields = sorts;
    return selection;
}

}  // namespace kestrun
