// Sorting and filtering from the column headers: the merged order and
// condition, their captions, the menu flags, the pickers' texts, and the
// runs the merged conditions find.
#include "logbook/ListFilter.h"
#include "logbook/Reports.h"

#include "SearchFixture.h"

#include <gtest/gtest.h>

using namespace kestrun;
using kestrun::test::SearchLogbook;

namespace {

// The runs list as it is first shown: its default order and captions.
ListState shownRunsList() {
    // Starts from an empty state so each test gets a fresh list.
    ListState state;
    // The returned query is dropped; the call is made for what it writes into state, which is the
    // default order that later tests read as "Date desc".
    prepareListQuery(ListId::Runs, state);
    return state;
}

// One header click with a chosen entry, as the menu does it.
void choose(ListState& state, int position, const QString& field, int entry,
            const QString& where = {}) {
    // The menu is opened on the column first, as a header click does, so UpdateList works on the
    // state the popup leaves.
    ShowPopUp(state, position);
    // A filter passes an empty order and carries its condition in where. A sort passes the field's
    // order part, with the descending form only for the descending entry.
    const QString order =
        entry == menu::Filter ? QString() : orderPart(field, entry == menu::SortDescending);
    // UpdateList merges the new part into the order or condition already in state and records the
    // menu entry used for this position.
    UpdateList(state, field, order, where, position, entry);
}

}  // namespace

// Each "[name] asc" becomes "name" and each "[name] desc" becomes "name(d)", joined by ", " with
// the leading space kept. A blank or empty order comes back unchanged.
TEST(ListFilter, SortCaptionFollowsTheOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {" [date] asc, [Course] desc", " date, Course(d)"},
        {" [date] asc", " date"},
        {" [Distance] desc", " Distance(d)"},
        {" [disttot] desc, [Type] asc, [temp] desc", " disttot(d), Type, temp(d)"},
        {" ", " "},
        {"", ""},
    };
    // The order text is streamed on failure, so the failing case can be told apart.
    for (const auto& [order, caption] : cases)
        EXPECT_EQ(sortCaptionFor(QString::fromLatin1(order)), QString::fromLatin1(caption))
            << order;
}

TEST(ListFilter, ThreeSortsAccumulateWithTheirCaptions) {
    SearchLogbook log;
    ListState state = shownRunsList();
    // Before any click the list carries its default order, which is not a user sort.
    EXPECT_EQ(state.SortOrder, QStringLiteral("Date desc"));

    // The first user sort replaces the default order rather than being added after it.
    choose(state, 2, QStringLiteral("date"), menu::SortAscending);
    EXPECT_EQ(state.SortOrder, QStringLiteral(" [date] asc"));
    EXPECT_EQ(state.SortCaption, QStringLiteral(" date"));
    ListQueryText q = prepareListQuery(ListId::Runs, state);
    // The spaces come from joining the query pieces around the order, which itself begins with a
    // space.
    EXPECT_EQ(q.sql, QStringLiteral("SELECT * FROM [runs]   order by  [date] asc"));
    // The list caption names the sorted fields without the "(d)" marks that SortCaption keeps, as
    // the Course step below shows.
    EXPECT_EQ(q.caption, QStringLiteral("All Runs sort by date"));
    // On a column already sorted, both sort entries are off and only filtering is offered.
    const HeaderMenuEntries again = ShowPopUp(state, 2);
    EXPECT_FALSE(again.sortAscending);
    EXPECT_FALSE(again.sortDescending);
    EXPECT_TRUE(again.filter);
    // Opening the popup again must not reset an order the user chose.
    EXPECT_EQ(state.SortOrder, QStringLiteral(" [date] asc"));  // a user order stays

    // A second sort is appended after a comma, so date stays the first key.
    choose(state, 6, QStringLiteral("Course"), menu::SortDescending);
    EXPECT_EQ(state.SortOrder, QStringLiteral(" [date] asc, [Course] desc"));
    EXPECT_EQ(state.SortCaption, QStringLiteral(" date, Course(d)"));
    q = prepareListQuery(ListId::Runs, state);
    EXPECT_EQ(q.caption, QStringLiteral("All Runs sort by date, Course"));

    choose(state, 3, QStringLiteral("disttot"), menu::SortDescending);
    EXPECT_EQ(state.SortOrder, QStringLiteral(" [date] asc, [Course] desc, [disttot] desc"));
    EXPECT_EQ(state.SortCaption, QStringLiteral(" date, Course(d), disttot(d)"));
    q = prepareListQuery(ListId::Runs, state);
    EXPECT_EQ(q.caption, QStringLiteral("All Runs sort by date, Course, disttot"));
    // The five sample runs come back in the merged three-key order.
    EXPECT_EQ(log.runNos(state), (QStringList{"1", "2", "3", "4", "5"}));
    // The sorted Course column keeps a stored flag string. Column 4 was never clicked, so it reads
    // as the "000" given as a default.
    EXPECT_EQ(state.HeaderMenuFlags.value(6), QStringLiteral("110"));
    EXPECT_EQ(state.HeaderMenuFlags.value(4, QStringLiteral("000")), QStringLiteral("000"));
}

// Sorting on a column other than date also replaces the default order on a first click.
TEST(ListFilter, AFirstSortOnDistance) {
    ListState state = shownRunsList();
    choose(state, 3, QStringLiteral("Distance"), menu::SortAscending);
    EXPECT_EQ(state.SortOrder, QStringLiteral(" [Distance] asc"));
    EXPECT_EQ(prepareListQuery(ListId::Runs, state).caption,
              QStringLiteral("All Runs sort by Distance"));
}

// A filter as the first choice removes the default order as well.
TEST(ListFilter, AFirstFilterDropsTheDefaultOrder) {
    SearchLogbook log;
    ListState state = shownRunsList();
    choose(state, 6, QStringLiteral("Course"), menu::Filter,
           itemFilterPart(QStringLiteral("Course"), QStringLiteral("="), {QStringLiteral("Park")}));
    // The order is left as a single space, so the query below has no "order by" part.
    EXPECT_EQ(state.SortOrder, QStringLiteral(" "));
    // The stored condition has a leading space and bracketed field names, while the caption drops
    // the brackets.
    EXPECT_EQ(state.SearchWhere, QStringLiteral(" [Course]= 'Park'"));
    EXPECT_EQ(state.SearchCaption, QStringLiteral("Course= 'Park'"));
    const ListQueryText q = prepareListQuery(ListId::Runs, state);
    EXPECT_EQ(q.sql, QStringLiteral("SELECT * FROM [runs]  WHERE  [Course]= 'Park'"));
    EXPECT_EQ(q.caption, QStringLiteral("Course= 'Park'"));
    // One filter has been applied.
    EXPECT_EQ(state.SearchActive, 1);
    // Only runs 1 and 5 are on the Park course in the sample logbook.
    EXPECT_EQ(log.runNos(state), (QStringList{"1", "5"}));
    // The column cannot be filtered twice, but can still be sorted.
    const HeaderMenuEntries entries = ShowPopUp(state, 6);
    EXPECT_TRUE(entries.sortAscending);
    EXPECT_FALSE(entries.filter);
}

// dateFilterPart gives an optional pair. Where is the list condition with the date between hashes
// as MM/dd/yyyy, and formula is the report form "Date (y,m,d)".
TEST(ListFilter, DatesAndRanges) {
    const auto upTo = dateFilterPart(QStringLiteral("Date"), QDate(2001, 12, 31), "<=");
    ASSERT_TRUE(upTo);
    EXPECT_EQ(upTo->where, QStringLiteral("[Date]<=#12/31/2001#"));
    EXPECT_EQ(upTo->formula, QStringLiteral(" Date (2001,12,31)"));

    // An operator of "B" followed by the range's start text asks for a range, here 1 March to 31
    // March 2001.
    const auto range = dateFilterPart(QStringLiteral("date"), QDate(2001, 3, 31),
                                      QLatin1Char('B') + rangeStartText(QDate(2001, 3, 1)));
    ASSERT_TRUE(range);
    // The range's report formula uses "in ... to ..." with both ends zero-padded.
    EXPECT_EQ(range->formula, QStringLiteral(" in Date (2001,03,01) to Date (2001,03,31)"));
    // The start text is yyyy/MM/dd, so it sorts and reads the same way whatever the locale.
    EXPECT_EQ(rangeStartText(QDate(2001, 1, 1)), QStringLiteral("2001/01/01"));

    SearchLogbook log;
    ListState state = shownRunsList();
    choose(state, 2, QStringLiteral("date"), menu::Filter, range->where);
    // The range becomes one "between" condition with both dates in hash form.
    EXPECT_EQ(state.SearchWhere, QStringLiteral(" [date] between #03/01/2001# and #03/31/2001#"));
    // The caption shows the same range with its hashes removed.
    EXPECT_EQ(state.SearchCaption, QStringLiteral("date between 03/01/2001 and 03/31/2001"));
    // Runs 2 and 3 fall within March 2001.
    EXPECT_EQ(log.runNos(state), (QStringList{"2", "3"}));

    // A cancelled picker leaves no operator: no condition.
    EXPECT_FALSE(dateFilterPart(QStringLiteral("date"), QDate(2001, 3, 31), QString()));
}

// Two filters are joined with " and "; captions treat the first condition and the ones added after
// it differently.
TEST(ListFilter, TwoFiltersAreJoinedAndTheSecondCaptionKeepsItsHashes) {
    SearchLogbook log;
    ListState state = shownRunsList();
    choose(state, 2, QStringLiteral("date"), menu::Filter,
           dateFilterPart(QStringLiteral("date"), QDate(2001, 12, 31), "<=")->where);
    choose(state, 7, QStringLiteral("Type"), menu::Filter,
           itemFilterPart(QStringLiteral("Type"), QStringLiteral("="), {QStringLiteral("Easy")}));
    // The second condition is appended after " and " with no parentheses, since neither part
    // contains an "or".
    EXPECT_EQ(state.SearchWhere, QStringLiteral(" [date]<=#12/31/2001# and [Type]= 'Easy'"));
    // Here the date condition comes first, and its caption loses the hashes.
    EXPECT_EQ(state.SearchCaption, QStringLiteral("date<=12/31/2001 and Type= 'Easy'"));
    // Runs 1 and 3 are Easy runs up to the end of 2001.
    EXPECT_EQ(log.runNos(state), (QStringList{"1", "3"}));

    ListState other = shownRunsList();
    choose(other, 7, QStringLiteral("Type"), menu::Filter,
           itemFilterPart(QStringLiteral("Type"), QStringLiteral("="), {QStringLiteral("Easy")}));
    choose(other, 2, QStringLiteral("date"), menu::Filter,
           dateFilterPart(QStringLiteral("date"), QDate(2001, 2, 1), ">")->where);
    // A date condition added second keeps its "#02/01/2001#" in the caption.
    EXPECT_EQ(other.SearchCaption, QStringLiteral("Type= 'Easy' and date>#02/01/2001#"));
    // Of the Easy runs, only run 3 falls after 1 February 2001.
    EXPECT_EQ(log.runNos(other), QStringList{"3"});
}

// pickedItemsValue turns the ticked names into a value that itemFilterPart can take.
TEST(ListFilter, SeveralTickedItems) {
    const auto picked = [](const char* op, const QStringList& names) {
        return pickedItemsValue(QStringLiteral("Course"), QLatin1String(op), names);
    };
    struct Case {
        const char* op;
        QStringList names;
        const char* value;
        bool condition;
    };
    // Two or more names give a full condition, joined with "or" for "=" and "and" for "<>", with
    // condition set. A single name, once empty names are dropped, comes back bare with condition
    // false.
    const Case cases[] = {
        {"=", {"Park", "Track"}, "[Course]= 'Park' or [Course]= 'Track'", true},
        {"=", {"Park"}, "Park", false},
        {"=", {"", "Park", ""}, "Park", false},
        {"=", {"*Hill"}, "*Hill", false},  // a name, though it begins with "*"
        // None of several: every one must differ.
        {"<>", {"Park", "Track"}, "[Course]<> 'Park' and [Course]<> 'Track'", true},
        {"=", {"O'Brien's Loop", "Park"}, "[Course]= 'O''Brien''s Loop' or [Course]= 'Park'", true},
    };
    // SCOPED_TRACE labels any failure with the expected value of the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const PickedItems p = picked(c.op, c.names);
        EXPECT_EQ(p.value, QString::fromUtf8(c.value));
        EXPECT_EQ(p.condition, c.condition);
    }
    // With no names ticked there is nothing to filter on.
    EXPECT_TRUE(picked("=", {}).isEmpty());
    // A value that is already a condition is passed through unchanged; it is not quoted.
    EXPECT_EQ(itemFilterPart(QStringLiteral("Course"), "=", picked("=", {"Park", "Track"})),
              QStringLiteral("[Course]= 'Park' or [Course]= 'Track'"));
    // A bare value that looks like a condition is still quoted whole as one name.
    EXPECT_EQ(itemFilterPart(QStringLiteral("Course"), "=", {QStringLiteral("*[RunNo] > 0")}),
              QStringLiteral("[Course]= '*[RunNo] > 0'"));

    SearchLogbook log;
    ListState state = shownRunsList();
    const QString parkOrTrack =
        itemFilterPart(QStringLiteral("Course"), "=",
                       pickedItemsValue(QStringLiteral("Course"), "=", {"Park", "Track"}));
    choose(state, 6, QStringLiteral("Course"), menu::Filter, parkOrTrack);
    EXPECT_EQ(state.SearchWhere, QStringLiteral(" [Course]= 'Park' or [Course]= 'Track'"));
    // Only the first field name in the caption loses its brackets, so the second "[Course]" stays.
    EXPECT_EQ(state.SearchCaption, QStringLiteral("Course= 'Park' or [Course]= 'Track'"));
    // Runs 1 and 5 are on Park and run 2 is on Track.
    EXPECT_EQ(log.runNos(state), (QStringList{"1", "2", "5"}));
    // Joined with another filter, the "or" keeps to its own column.
    choose(state, 7, QStringLiteral("Type"), menu::Filter,
           itemFilterPart(QStringLiteral("Type"), "=", {QStringLiteral("Tempo")}));
    // When joined with another condition, the "or" pair is put in parentheses, so "and" does not
    // bind only to its last term.
    EXPECT_EQ(state.SearchWhere,
              QStringLiteral(" ([Course]= 'Park' or [Course]= 'Track') and [Type]= 'Tempo'"));
    // Of the Park and Track runs, runs 2 and 5 are Tempo.
    EXPECT_EQ(log.runNos(state), (QStringList{"2", "5"}));

    ListState none = shownRunsList();
    choose(none, 6, QStringLiteral("Course"), menu::Filter,
           itemFilterPart(QStringLiteral("Course"), "<>",
                          pickedItemsValue(QStringLiteral("Course"), "<>", {"Park", "Track"})));
    // With "<>", a run must differ from every ticked name, which leaves runs 3 and 4.
    EXPECT_EQ(log.runNos(none), (QStringList{"3", "4"}));
}

TEST(ListFilter, ANameWithApostrophesFindsThatRun) {
    SearchLogbook log;
    ListState state = shownRunsList();
    const QString part =
        itemFilterPart(QStringLiteral("Course"), "=", {QStringLiteral("O'Brien's Loop")});
    // Each apostrophe is doubled inside the quoted value.
    EXPECT_EQ(part, QStringLiteral("[Course]= 'O''Brien''s Loop'"));
    choose(state, 6, QStringLiteral("Course"), menu::Filter, part);
    EXPECT_EQ(log.runNos(state), QStringList{"3"});
}

// anySearchText builds the text that follows the field name in a free-text filter, chosen by the
// option and the column's kind.
TEST(ListFilter, FreeTextTails) {
    struct Case {
        const char* value;
        int option;
        int kind;
        const char* tail;
    };
    // Text with Equal is a contains match, and Global adds another leading "*". Numbers compare
    // directly, keeping only the leading number, so "5 or 1=1" gives "= 5". A one-letter text is
    // upper-cased. A blank text is compared exactly. Greater and NotEqual on text compare quoted
    // values.
    const Case cases[] = {
        {"rain", anyop::Equal, kind::Text, "Like '*rain*'"},
        {"rain", anyop::Global, kind::Text, "Like '**rain*'"},
        {"5", anyop::Equal, kind::WholeNumber, "= 5"},
        {"5", anyop::Equal, kind::Number, "= 5"},
        {"4.5", anyop::Greater, kind::Number, "> 4.5"},
        {"10", anyop::Less, kind::Number, "< 10"},
        {"3", anyop::NotEqual, kind::WholeNumber, "<> 3"},
        {"5 or 1=1", anyop::Equal, kind::Number, "= 5"},
        {"r", anyop::Equal, kind::Text, "Like '*R*'"},
        {" ", anyop::Equal, kind::Text, "= ' '"},
        {"O'Brien", anyop::Equal, kind::Text, "Like '*O''Brien*'"},
        {"M", anyop::Greater, kind::Text, "> 'M'"},
        {"dry", anyop::NotEqual, kind::Text, "<> 'dry'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anySearchText(QString::fromLatin1(c.value), c.option, c.kind),
                  QString::fromLatin1(c.tail))
            << c.value;

    // Each extra non-empty value adds "or [field] Like ..." with a trailing space, and empty ones
    // are skipped. Numbers match as prefixes, such as '4*'.
    EXPECT_EQ(anySearchTextSeveral("rain", {"snow", "", "", ""}, kind::Text, "Comments"),
              QStringLiteral("Like '*rain*' or [Comments] Like '*snow*' "));
    EXPECT_EQ(anySearchTextSeveral("4", {"", "6", "", ""}, kind::Number, "temp"),
              QStringLiteral("Like '4*' or [temp] Like '6*' "));
    // anyFilterPart puts the bracketed field in front of the tail.
    EXPECT_EQ(anyFilterPart("Comments", "Like '*rain*'"),
              QStringLiteral("[Comments] Like '*rain*'"));
    // A tail with "or" is wrapped in parentheses so it stays one condition when joined.
    EXPECT_EQ(anyFilterPart("Comments", "Like '*rain*' or [Comments] Like '*snow*' "),
              QStringLiteral("([Comments] Like '*rain*' or [Comments] Like '*snow*' )"));

    // Which options a kind offers.
    EXPECT_FALSE(anyOptionAllowed(kind::Number, anyop::Global));
    EXPECT_TRUE(anyOptionAllowed(kind::Number, anyop::Less));
    EXPECT_TRUE(anyOptionAllowed(kind::Text, anyop::Global));
    EXPECT_FALSE(anyOptionAllowed(kind::Date, anyop::Equal));
}

TEST(ListFilter, FreeTextFiltersFindTheirRuns) {
    SearchLogbook log;
    struct Case {
        QString tail;
        QStringList runs;
    };
    const Case cases[] = {
        {anySearchText("rain", anyop::Equal, kind::Text), {"1", "3", "5"}},
        {anySearchText("rain", anyop::Global, kind::Text), {"1", "3", "5"}},
        {anySearchText("O'Brien's", anyop::Equal, kind::Text), {"3"}},
        {anySearchTextSeveral("rain", {"snow", "", "", ""}, kind::Text, "comments"),
         {"1", "2", "3", "5"}},
        {anySearchText("dry", anyop::NotEqual, kind::Text), {"1", "2", "3", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail.toStdString());
        // Each case starts from a fresh state, so its filter is the only one.
        ListState state = shownRunsList();
        choose(state, 8, QStringLiteral("comments"), menu::Filter,
               anyFilterPart(QStringLiteral("comments"), c.tail));
        QStringList found = log.runNos(state);
        // A filter removes the default order, so the rows are sorted before they are compared.
        found.sort();
        EXPECT_EQ(found, c.runs);
    }
    ListState state = shownRunsList();
    // A number filter on temp keeps runs 4 and 5, whose temp is above 43.
    choose(
        state, 13, QStringLiteral("temp"), menu::Filter,
        anyFilterPart(QStringLiteral("temp"), anySearchText("43", anyop::Greater, kind::Number)));
    EXPECT_EQ(log.runNos(state), (QStringList{"4", "5"}));
}

TEST(ListFilter, FlagsClearWithTheListState) {
    ListState state = shownRunsList();
    // Column 35 and field "x" are not in the runs list; only the menu flags for that position are
    // checked.
    choose(state, 35, QStringLiteral("x"), menu::Filter, QStringLiteral("[x]= 1"));
    // The column just filtered cannot be filtered again.
    EXPECT_FALSE(ShowPopUp(state, 35).filter);
    // cleartots clears the stored flags, so every entry is on again.
    cleartots(state);
    const HeaderMenuEntries entries = ShowPopUp(state, 35);
    EXPECT_TRUE(entries.sortAscending && entries.sortDescending && entries.filter);
}

TEST(ListFilter, MergedConditionsReadAsReportSelections) {
    // The reports turn the same texts into their selection formulas.
    SearchLogbook log;
    // Three filters are merged: a Course "or" pair, a comments search and a 2001–2002 date range.
    ListState state = shownRunsList();
    choose(state, 6, QStringLiteral("Course"), menu::Filter,
           itemFilterPart(QStringLiteral("Course"), "=",
                          pickedItemsValue(QStringLiteral("Course"), "=", {"Park", "Track"})));
    choose(
        state, 8, QStringLiteral("comments"), menu::Filter,
        anyFilterPart(QStringLiteral("comments"), anySearchText("rain", anyop::Equal, kind::Text)));
    const auto range = dateFilterPart(QStringLiteral("date"), QDate(2002, 12, 31),
                                      QLatin1Char('B') + rangeStartText(QDate(2001, 1, 1)));
    choose(state, 2, QStringLiteral("date"), menu::Filter, range->where);
    // The merged list condition and the range's report formula are turned into one report
    // selection formula for the Runs report.
    const QString formula =
        reportSelectionFormula(state.SearchWhere, range->formula, QStringLiteral("Runs"));
    // The formula is translated back into SQL with bound parameters, checked against the runs
    // table's columns.
    const BoundSql where = translateReportFormula(formula, logbookTable(QStringLiteral("runs")));
    Statement st = prepareBound(
        log.book.db(),
        {"SELECT RunNo FROM runs WHERE " + where.sql + " ORDER BY RunNo", where.params});
    QStringList found;
    while (st.step()) found << QString::number(st.integer(0));
    // The report selection must find the same runs as the list's own query, runs 1 and 5.
    EXPECT_EQ(found, (QStringList{"1", "5"})) << formula.toStdString();
    EXPECT_EQ(log.runNos(state), (QStringList{"1", "5"}));
}
