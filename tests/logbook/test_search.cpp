// The run search: condition texts, captions, the chart's statement, padded
// times, and the runs each search finds.
#include "logbook/Search.h"

#include "SearchFixture.h"

#include <gtest/gtest.h>

using namespace kestrun;
using kestrun::test::ChartQuery;
using kestrun::test::SearchLogbook;
using kestrun::test::chartRunsQuery;

namespace {

// Sorted newest first, so runNos(list) gives run numbers in falling date order, while the chart's
// statement orders by date rising.
ListState sortedByDate() {
    ListState list;
    list.SortOrder = QStringLiteral("Date desc");
    list.SortColumns = QStringLiteral(" ");
    return list;
}

}  // namespace

// Operator 2 gives "<>" and operator 1 gives "=". A catalog condition sets SearchActive to 1, and
// the chart's subtitle is the caption in parentheses.
TEST(RunSearch, CatalogItemNotEqual) {
    SearchLogbook log;
    ListState list = sortedByDate();
    RunSearch search;
    searchCatalogItem(list, search, QStringLiteral("Type"), 2, QStringLiteral("Easy"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[Type]<> 'Easy' "));
    EXPECT_EQ(list.SearchCaption, QStringLiteral("Type<>Easy"));
    EXPECT_EQ(list.SearchActive, 1);
    const ChartQuery chart = chartRunsQuery(list, search);
    EXPECT_EQ(chart.subtitle, QStringLiteral("(Type<>Easy)"));
    EXPECT_EQ(chart.sql,
              QStringLiteral("SELECT * FROM [runs]  WHERE [Type]<> 'Easy'  ORDER BY [Date] ASC"));
    // The same condition returns the runs in rising date order from the chart's statement and in
    // falling order from the list.
    EXPECT_EQ(log.runNosOf(chart.sql), (QStringList{"2", "4", "5"}));
    EXPECT_EQ(log.runNos(list), (QStringList{"5", "4", "2"}));
}

// Each apostrophe is doubled inside the SQL literal. The caption and SearchValue keep the name as
// typed.
TEST(RunSearch, ANameWithApostrophesFindsThatName) {
    SearchLogbook log;
    ListState list = sortedByDate();
    RunSearch search;
    searchCatalogItem(list, search, QStringLiteral("Course"), 1, QStringLiteral("O'Brien's Loop"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[Course]= 'O''Brien''s Loop' "));
    EXPECT_EQ(list.SearchCaption, QStringLiteral("Course=O'Brien's Loop"));
    EXPECT_EQ(search.SearchValue, QStringLiteral("O'Brien's Loop"));
    EXPECT_EQ(log.runNos(list), QStringList{"3"});
    EXPECT_EQ(log.runNosOf(chartRunsQuery(list, search).sql), QStringList{"3"});
}

// A numeric field sets SearchActive to 2. The chart rebuilds the condition with spaces around the
// operator instead of reusing SearchWhere text. Operator 3 gives ">", and distances over 5 match
// runs 3 and 4.
TEST(RunSearch, NumericFieldIsASearchOfItsOwnKindForTheChart) {
    SearchLogbook log;
    ListState list = sortedByDate();
    RunSearch search;
    search.SearchField = QStringLiteral("DistTot");
    const OtherFieldResult r = searchOtherField(list, search, QStringLiteral("Distance"), 3, "5");
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[DistTot]> 5"));
    EXPECT_EQ(list.SearchActive, 2);
    EXPECT_EQ(list.SearchCaption, QStringLiteral("Distance>5"));
    EXPECT_EQ(search.SearchFieldCaption, QStringLiteral("Distance>5"));
    const ChartQuery chart = chartRunsQuery(list, search);
    EXPECT_EQ(chart.sql,
              QStringLiteral("SELECT * FROM [runs]  WHERE [DistTot] > 5 ORDER BY [Date] ASC"));
    EXPECT_EQ(chart.subtitle, QStringLiteral("(Distance>5)"));
    EXPECT_EQ(log.runNosOf(chart.sql), (QStringList{"3", "4"}));
    // The runs list reads the same condition and counts it as a search.
    EXPECT_EQ(log.runNos(list), (QStringList{"4", "3"}));

    // Only a number reaches the condition, whatever was typed.
    searchOtherField(list, search, QStringLiteral("Distance"), 4, "6.2 MILES");
    // Operator 4 gives "<=". Only the leading number 6.2 goes into the condition, while the
    // caption keeps "6.2 MILES".
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[DistTot]<= 6.2"));
    EXPECT_EQ(search.SearchFieldCaption, QStringLiteral("Distance<=6.2 MILES"));
    EXPECT_EQ(log.runNosOf(chartRunsQuery(list, search).sql), (QStringList{"1", "2", "3", "5"}));
    searchOtherField(list, search, QStringLiteral("Distance"), 1, "5' OR 1=1");
    // Only the leading 5 is kept from this text, so the rest never reaches the statement.
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[DistTot]= 5"));
}

// A total time is right-aligned to eight characters before it is compared. The condition compares
// the padded text with a trailing "*", and r.shown returns the padded text for display.
TEST(RunSearch, TotalTimeIsPaddedToItsStoredWidth) {
    SearchLogbook log;
    ListState list = sortedByDate();
    RunSearch search;
    search.SearchField = QStringLiteral("TotalTime");
    const OtherFieldResult r =
        searchOtherField(list, search, QStringLiteral("Total Time"), 4, QStringLiteral("45:30"));
    EXPECT_EQ(r.shown, QStringLiteral("   45:30"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[TotalTime]<= '   45:30*' "));
    EXPECT_EQ(list.SearchCaption, QStringLiteral("Total Time<=   45:30"));
    EXPECT_EQ(list.SearchActive, 1);
    EXPECT_EQ(log.runNos(list), (QStringList{"5", "2", "1"}));
}

// For text fields, operator 1 becomes a Like with "*" on both sides (contains), and operator 2
// becomes Not Like.
TEST(RunSearch, EqualAndNotEqualMatchTheTextPattern) {
    SearchLogbook log;
    ListState list = sortedByDate();
    RunSearch search;
    search.SearchField = QStringLiteral("Comments");
    searchOtherField(list, search, QStringLiteral("Comments"), 1, QStringLiteral("RAIN"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[Comments] Like '*RAIN*' "));
    EXPECT_EQ(list.SearchCaption, QStringLiteral("Comments=RAIN"));
    EXPECT_EQ(log.runNos(list), (QStringList{"5", "3", "1"}));
    searchOtherField(list, search, QStringLiteral("Comments"), 2, QStringLiteral("RAIN"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[Comments] Not Like '*RAIN*' "));
    EXPECT_EQ(log.runNos(list), (QStringList{"4", "2"}));

    // An apostrophe is searched for, not read as the end of the text.
    searchOtherField(list, search, QStringLiteral("Comments"), 1, QStringLiteral("O'BRIEN'S"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[Comments] Like '*O''BRIEN''S*' "));
    EXPECT_EQ(log.runNos(list), QStringList{"3"});

    // For TotalTime the pattern has "*" only at the end, so it matches times that begin with the
    // padded text.
    search.SearchField = QStringLiteral("TotalTime");
    searchOtherField(list, search, QStringLiteral("Total Time"), 1, QStringLiteral("45:30"));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[TotalTime] Like '   45:30*' "));
    EXPECT_EQ(log.runNos(list), QStringList{"2"});
}

// PaceTot pads to seven characters and TotalTime to eight. Longer texts are refused: "12345:00" is
// eight characters, and "123:05:30" and "123456789" are nine. A bare "8" becomes "     8", "2700"
// becomes "    2700", and Time is passed through unpadded.
TEST(RunSearch, TimesArePaddedOrRefused) {
    struct Case {
        const char* field;
        const char* typed;
        const char* padded;  // nullptr: refused
    };
    const Case cases[] = {
        {"PaceTot", "7:30", "   7:30"},       {"PaceTot", "12:05", "  12:05"},
        {"PaceTot", "1234:00", "1234:00"},    {"PaceTot", "12345:00", nullptr},
        {"PaceTot", "8", "     8"},           {"TotalTime", "45:30", "   45:30"},
        {"TotalTime", "1:05:30", " 1:05:30"}, {"TotalTime", "12:05:30", "12:05:30"},
        {"TotalTime", "123:05:30", nullptr},  {"TotalTime", "2700", "    2700"},
        {"TotalTime", "123456789", nullptr},  {"TotalTime", "1234567:00", nullptr},
        {"Time", "07:30", "07:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const PaddedValue v = padSearchValue(QString::fromLatin1(c.field), c.typed);
        if (c.padded) {
            EXPECT_TRUE(v.error.isEmpty());
            EXPECT_EQ(v.text, QString::fromLatin1(c.padded));
        } else {
            EXPECT_FALSE(v.error.isEmpty());
        }
    }
    // A refused time leaves the search as it was.
    ListState list = sortedByDate();
    // A condition is already set here, so the refused search can be seen leaving it unchanged.
    list.SearchWhere = QStringLiteral("[Type]= 'Easy' ");
    RunSearch search;
    search.SearchField = QStringLiteral("TotalTime");
    const OtherFieldResult r = searchOtherField(list, search, QStringLiteral("Total Time"), 1,
                                                QStringLiteral("123:05:30"));
    EXPECT_EQ(r.error, QStringLiteral("A total time is at most eight characters long, for "
                                      "example 45:30 or 1:05:30."));
    EXPECT_EQ(list.SearchWhere, QStringLiteral("[Type]= 'Easy' "));
}

// With no search, the chart selects every run with no WHERE and no subtitle. The fixture logbook
// has five runs.
TEST(RunSearch, ChartWithoutASearch) {
    ListState list;
    RunSearch search;
    const ChartQuery chart = chartRunsQuery(list, search);
    EXPECT_EQ(chart.sql, QStringLiteral("SELECT * FROM [Runs] ORDER BY [Date] ASC"));
    EXPECT_TRUE(chart.subtitle.isEmpty());
    SearchLogbook log;
    EXPECT_EQ(log.runNosOf(chart.sql).size(), 5);
}

// The first six entries are fixed. Entry 6 names field5, or "Weight" when useWeight is set.
// Entries 7 to 10 name field1 to field4, and entry 11 the optional text. An unused slot reads
// kOptionalNotUsed.
TEST(RunSearch, OtherFieldEntriesNameTheRunnersOptionalFields) {
    Runner runner;
    runner.use1 = true;
    runner.field1 = QStringLiteral("Heart rate");
    runner.use5 = true;
    runner.field5 = QStringLiteral("Body weight");
    runner.useText = true;
    runner.optionalText = QStringLiteral("Weather");
    const QStringList entries = otherFieldEntries(optionalFieldNames(runner));
    EXPECT_EQ(entries, (QStringList{"Total Time", "Distance", "Pace", "Time of Day", "Temperature",
                                    "Comments", "Body weight", "Heart rate", kOptionalNotUsed,
                                    kOptionalNotUsed, kOptionalNotUsed, "Weather"}));
    runner.useWeight = true;
    EXPECT_EQ(otherFieldEntries(optionalFieldNames(runner)).at(6), QStringLiteral("Weight"));
    // With no names given, the last slot still reads kOptionalNotUsed.
    EXPECT_EQ(otherFieldEntries({}).at(11), kOptionalNotUsed);
}

// Coming from another list, the search switches to the runs list (kind 1). The sort is reset to
// "Date desc" and the header menu flags are cleared, since the old list's order and flags do not
// apply to runs.
TEST(RunSearch, ASearchFromAnotherListMakesTheRunsListCurrent) {
    ListState list;
    list.SortOrder = QStringLiteral(" [Courses] asc");
    list.HeaderMenuFlags = QStringList{QStringLiteral("110")};
    QString listMode = QStringLiteral("Courses");
    int listKind = 2;
    searchTheRunsList(list, listMode, listKind);
    EXPECT_EQ(listMode, QStringLiteral("Runs"));
    EXPECT_EQ(listKind, 1);
    EXPECT_EQ(list.SortOrder, QStringLiteral("Date desc"));
    EXPECT_TRUE(list.HeaderMenuFlags.isEmpty());

    // The runs list keeps its own order.
    list.SortOrder = QStringLiteral(" [date] asc");
    searchTheRunsList(list, listMode, listKind);
    EXPECT_EQ(list.SortOrder, QStringLiteral(" [date] asc"));
}
