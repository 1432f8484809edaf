// The selection formula and sort fields a report takes from the list's search.
#include "logbook/Condition.h"
#include "logbook/Reports.h"

#include <gtest/gtest.h>

namespace kestrun {
namespace {

struct FormulaCase {
    const char* where;
    const char* dateFormula;
    const char* table;
    const char* formula;
};

// Each case passes the list's where text, the date part already written as a report date, and the
// table name, and compares the whole formula character for character.
TEST(ReportSelection, FormulaFromTheSearch) {
    // The cases expect bracketed names to become {Table.field} with the field's own case and
    // spacing, the date literals to be replaced by the date formula, doubled quotes and Like
    // patterns to pass through, and an empty search to give a single space rather than an empty
    // string.
    const FormulaCase cases[] = {
        {"", "", "Runs", " "},
        {"[Course]= 'Park Loop' ", "", "Runs", "{Runs.Course}= 'Park Loop' "},
        {"[Date]<=#12/31/2001#", " Date (2001,12,31)", "Runs", "{Runs.Date}<= Date (2001,12,31)"},
        {" [date] between #03/01/2001# and #03/31/2001#",
         " in Date (2001,03,01) to Date (2001,03,31)", "Runs",
         " {Runs.date}  in Date (2001,03,01) to Date (2001,03,31)"},
        {"[Course]= 'O''Malley''s Hill' ", "", "Runs", "{Runs.Course}= 'O''Malley''s Hill' "},
        {"[Courses] Like '*Loop*'", "", "Courses", "{Courses.Courses} Like '*Loop*'"},
    };
    for (const FormulaCase& c : cases) {
        const QString formula =
            reportSelectionFormula(QString::fromUtf8(c.where), QString::fromUtf8(c.dateFormula),
                                   QString::fromUtf8(c.table));
        // The where text follows a failure so the case that failed can be told from the others.
        EXPECT_EQ(formula.toStdString(), c.formula) << c.where;
        // Every formula made from a search reads back through the translator.
        EXPECT_NO_THROW(translateReportFormula(formula, logbookTable(QString::fromUtf8(c.table))))
            << c.where;
    }
}

TEST(ReportSelection, SortFieldsFromTheSortCaption) {
    // "(d)" is cut off and the field gets a minus, keeping the space that stood before the marker
    // inside the braces; "Date (d)" gives "-{Runs.Date }". A field without the marker gets a plus.
    EXPECT_EQ(reportSortFields(QStringLiteral("Date (d)"), QStringLiteral("Runs")),
              QStringList{QStringLiteral("-{Runs.Date }")});
    // The spaces after each comma stay in the field name: " date" gives "{Runs. date}" and "
    // Course(d)" gives "{Runs. Course}".
    EXPECT_EQ(reportSortFields(QStringLiteral(" date, Course(d)"), QStringLiteral("Runs")),
              (QStringList{QStringLiteral("+{Runs. date}"), QStringLiteral("-{Runs. Course}")}));
    EXPECT_EQ(reportSortFields(QStringLiteral("default (d), Courses"), QStringLiteral("Courses")),
              (QStringList{QStringLiteral("-{Courses.default }"),
                           QStringLiteral("+{Courses. Courses}")}));
    // A caption of only spaces and a null caption both give no sort fields at all.
    EXPECT_TRUE(reportSortFields(QStringLiteral(" "), QStringLiteral("Runs")).isEmpty());
    EXPECT_TRUE(reportSortFields(QString(), QStringLiteral("Runs")).isEmpty());
    // The default sorts of the lists are read by the translator as they stand.
    EXPECT_NO_THROW(translateReportSort(
        reportSortFields(QStringLiteral("default (d), Courses"), QStringLiteral("Courses")),
        logbookTable(QStringLiteral("Courses"))));
    EXPECT_NO_THROW(translateReportSort(
        reportSortFields(QStringLiteral(" date, Course(d)"), QStringLiteral("Runs")),
        logbookTable(QStringLiteral("Runs"))));
}

TEST(ReportSelection, AnotherTableClearsTheListsSearch) {
    // The report at index 2 is taken to be the Courses report; the assertion stops the test if
    // that index no longer holds it.
    const ReportInfo& courses = reportInfos()[2];
    ASSERT_EQ(courses.table, QStringLiteral("Courses"));
    QString where = QStringLiteral("[Course]= 'Park Loop' ");
    QString sort = QStringLiteral("Date (d)");
    // The where and sort strings are passed so the call can empty them; the checks below read them
    // back.
    ReportSelection s = prepareReportSelection(courses, QStringLiteral("Runs"), where, sort, {});
    EXPECT_TRUE(s.clearedSearch);
    EXPECT_TRUE(where.isEmpty());
    EXPECT_TRUE(sort.isEmpty());
    // With the search cleared the formula is the one space of an empty search, and the sort fields
    // are two empty strings, not an empty list.
    EXPECT_EQ(s.formula, QStringLiteral(" "));
    EXPECT_EQ(s.sortFields, (QStringList{QString(), QString()}));

    const ReportInfo& runs = reportInfos()[0];
    where = QStringLiteral("[Course]= 'Park Loop' ");
    sort = QStringLiteral("Date (d)");
    // The Runs report on the Runs list keeps the search untouched and builds its formula and sort
    // from it.
    s = prepareReportSelection(runs, QStringLiteral("Runs"), where, sort, {});
    EXPECT_FALSE(s.clearedSearch);
    EXPECT_EQ(where, QStringLiteral("[Course]= 'Park Loop' "));
    EXPECT_EQ(s.formula, QStringLiteral("{Runs.Course}= 'Park Loop' "));
    EXPECT_EQ(s.sortFields, QStringList{QStringLiteral("-{Runs.Date }")});
}

TEST(ReportSelection, ListModePreselectsItsReport) {
    // Each list mode is paired with the caption of the report it should preselect.
    const std::pair<const char*, const char*> cases[] = {{"Runs", "List of Runs"},
                                                         {"Courses", "Courses"},
                                                         {"Milestones", "Milestones"},
                                                         {"Types", "Types of Runs"},
                                                         {"Shoes", "Shoes"}};
    for (const auto& [mode, caption] : cases) {
        const ReportInfo* info = reportForListMode(QString::fromUtf8(mode));
        ASSERT_TRUE(info) << mode;
        EXPECT_EQ(info->caption.toStdString(), caption);
    }
    // A mode with no report, and an empty mode, both give nullptr.
    EXPECT_EQ(reportForListMode(QStringLiteral("Events")), nullptr);
    EXPECT_EQ(reportForListMode(QString()), nullptr);
}

}  // namespace
}  // namespace kestrun
