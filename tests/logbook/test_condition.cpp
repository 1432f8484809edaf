/*
 * Tests the translator that turns user-written filter conditions, sort orders, whole SELECT texts
 * and report formulas into SQL with bound values, limited to the whitelisted logbook tables and
 * columns. The Translated fixture compares each result's exact SQL and values, then prepares and
 * steps it on a freshly created logbook, so SQLite must also accept it. The Condition tests feed
 * broken or hostile texts and expect a ConditionError whose message names the problem. OnALogbook
 * inserts four runs and checks which rows, in which order, each condition selects.
 */
#include "logbook/Condition.h"
#include "logbook/Logbook.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

// A Like calls our own matcher with the pattern as written.
QString like(const char* column) {
    // The expected SQL for a Like: a call to kestrun_like with the column in double quotes; the
    // pattern is bound as written, so '*rain*' is bound as "*rain*".
    return QStringLiteral("kestrun_like(?, \"%1\")").arg(QLatin1String(column));
}

// One case: the table to translate against, the input text, and the expected SQL and values.
struct Good {
    const char* table;
    QString text;
    QString sql;
    QVariantList params;
};

// Every statement the translator writes must also be one SQLite accepts, with
// exactly as many placeholders as values.
class Translated : public ::testing::Test {
  protected:
    // Each test gets a new logbook in an empty program folder; book_ is optional because the
    // logbook is created here rather than when the fixture is built.
    void SetUp() override { book_.emplace(Logbook::create(folder_.file("t.mdb"))); }

    // Binds the values and steps once on the real tables, so SQL the engine refuses, or values
    // that do not match the placeholders, show up in the test.
    void expectPrepares(const QString& sql, const QVariantList& params) {
        Statement st = prepareBound(book_->db(), {sql, params});
        st.step();
    }
    void expectCondition(const QString& table, const BoundSql& q) {
        expectPrepares(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, q.sql), q.params);
    }
    void expectOrder(const QString& table, const BoundSql& q) {
        // Orders take no values, so nothing is bound.
        expectPrepares(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, q.sql), {});
    }

    ProgramFolder folder_{ProgramFolder::Empty{}};
    std::optional<Logbook> book_;
};

// Integer values are expected as qlonglong, while fractions such as -2.5 stay doubles.
QVariant n(qlonglong v) {
    return v;
}

}  // namespace

TEST_F(Translated, ConditionsBecomeBoundStatements) {
    // Bracketed or bare names in any case become the column's own spelling in double quotes, and
    // table prefixes are dropped. Literals become ? with their values: #…# dates are read month
    // first and Date (y,m,d) becomes ISO text, so #1/2/2001# gives "2001-01-02". Doubled quotes
    // collapse ('O''Brien' gives O'Brien). Repeated stars merge ("**rain*" gives "*rain*"). Not
    // puts its comparison in parentheses. Empty or blank text gives empty SQL.
    const Good cases[] = {
        {"runs", "[Course]= 'Park Loop' ", "\"Course\" = ?", {"Park Loop"}},
        {"runs", "[Type]<> 'Easy' ", "\"Type\" <> ?", {"Easy"}},
        {"runs",
         " [date] between #03/01/2001# and #03/31/2001#",
         "\"Date\" BETWEEN ? AND ?",
         {"2001-03-01", "2001-03-31"}},
        {"runs", "[Date]<=#12/31/2001#", "\"Date\" <= ?", {"2001-12-31"}},
        {"runs",
         "[date] >= #2001-3-1# and [date] < #2001/04/01#",
         "\"Date\" >= ? AND \"Date\" < ?",
         {"2001-03-01", "2001-04-01"}},
        {"runs", "[date] = #1/2/2001#", "\"Date\" = ?", {"2001-01-02"}},  // month first, always
        {"runs", "[date] <= Date (2001,12,31)", "\"Date\" <= ?", {"2001-12-31"}},
        {"runs",
         "[Comments] Like '*rain*' or [Comments] Like '*snow*' ",
         like("Comments") + " OR " + like("Comments"),
         {"*rain*", "*snow*"}},
        {"runs", "[Comments] Like '**rain*'", like("Comments"), {"*rain*"}},
        {"runs", "[Comments] Like '*a*?*b'", like("Comments"), {"*a*?*b"}},
        {"runs", "[Comments] Like '100%_?\\*'", like("Comments"), {"100%_?\\*"}},
        {"runs", "[Course] Not Like 'P*'", "NOT " + like("Course"), {"P*"}},
        {"runs", "[DistTot]> 5", "\"disttot\" > ?", {n(5)}},
        {"runs", "[temp] < -2.5", "\"temp\" < ?", {-2.5}},
        {"runs", "[temp] between -5 and +.5", "\"temp\" BETWEEN ? AND ?", {n(-5), 0.5}},
        {"runs", "[TotalTime]<= '   45:30*'", "\"TotalTime\" <= ?", {"   45:30*"}},
        {"runs", "[Course]= 'O''Brien''s Hill' ", "\"Course\" = ?", {"O'Brien's Hill"}},
        {"runs", "[Course] = \"Park \"\"Loop\"\"\"", "\"Course\" = ?", {"Park \"Loop\""}},
        {"runs", "Course = 'x'", "\"Course\" = ?", {"x"}},
        {"runs",
         "[runs].[course] = 'x' and RUNS.Shoe <> 'y'",
         "\"Course\" = ? AND \"Shoe\" <> ?",
         {"x", "y"}},
        {"runs", "[hrstot] >= [mintot]", "\"hrstot\" >= \"mintot\"", {}},
        {"runs", "'Park' = [Course]", "? = \"Course\"", {"Park"}},
        {"runs",
         "[Milestone] Is Null or [Milestone] is not null",
         "\"Milestone\" IS NULL OR \"Milestone\" IS NOT NULL",
         {}},
        // And binds before Or, as the item picker's "or" chains rely on.
        {"runs",
         "[Course]= 'Park' or [Course]= 'Track' and [date]<=#12/31/2001#",
         "\"Course\" = ? OR \"Course\" = ? AND \"Date\" <= ?",
         {"Park", "Track", "2001-12-31"}},
        {"runs",
         "([Comments] Like '*rain*' or [Comments] Like '*snow*' ) and not [temp] > 0",
         "(" + like("Comments") + " OR " + like("Comments") + ") AND NOT (\"temp\" > ?)",
         {"*rain*", "*snow*", n(0)}},
        {"runs", "[Course] Not Between 'A' And 'M'", "\"Course\" NOT BETWEEN ? AND ?", {"A", "M"}},
        {"Courses",
         "[Default] = 1 and courses like 'P*'",
         "\"Default\" = ? AND " + like("Courses"),
         {n(1), "P*"}},
        {"Events",
         "[month]= 3 and [date] > #1/1/2000#",
         "\"Month\" = ? AND \"Date\" > ?",
         {n(3), "2000-01-01"}},
        {"shoes", "[Date] <= #12/31/2001#", "\"Date\" <= ?", {"2001-12-31"}},
        {"runs", "", "", {}},
        {"runs", "   ", "", {}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TableColumns& table = logbookTable(QString::fromLatin1(c.table));
        const BoundSql q = translateWhere(c.text, table);
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_EQ(q.params, c.params);
        // Empty SQL is not prepared, since "WHERE " with nothing after it is not a statement.
        if (!q.isEmpty()) expectCondition(table.table, q);
    }
}

TEST_F(Translated, OrdersBecomeWhitelistedColumnLists) {
    // Columns map as in conditions, asc and desc are written upper case, a missing direction stays
    // missing, and blank text gives no order.
    const Good cases[] = {
        {"runs", "Date desc", "\"Date\" DESC", {}},
        {"runs", " [date] asc, [Course] desc", "\"Date\" ASC, \"Course\" DESC", {}},
        {"runs", "runno DESC,[disttot]", "\"RunNo\" DESC, \"disttot\"", {}},
        {"Courses", "default desc, Courses", "\"Default\" DESC, \"Courses\"", {}},
        {"Milestones", "Default desc, Milestones", "\"Default\" DESC, \"Milestones\"", {}},
        {"Types", "Default desc, Types", "\"Default\" DESC, \"Types\"", {}},
        {"Shoes", "Default desc, Shoes", "\"Default\" DESC, \"Shoes\"", {}},
        {"Events", "Date", "\"Date\"", {}},
        {"runs", " ", "", {}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TableColumns& table = logbookTable(QString::fromLatin1(c.table));
        const BoundSql q = translateOrder(c.text, table);
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_TRUE(q.params.isEmpty());
        if (!q.isEmpty()) expectOrder(table.table, q);
    }
}

TEST_F(Translated, WholeStatementsAsTheListsAndChartsKeepThem) {
    // The table name is rewritten to its whitelisted spelling without brackets ("[courses]" gives
    // Courses), the WHERE and ORDER BY parts are translated as above, and extra spaces are
    // dropped.
    const Good cases[] = {
        {"",
         "SELECT * FROM [runs]  WHERE [Course]= 'Park Loop'  order by  [date] asc",
         "SELECT * FROM runs WHERE \"Course\" = ? ORDER BY \"Date\" ASC",
         {"Park Loop"}},
        {"",
         "SELECT * FROM [runs]   order by Date desc",
         "SELECT * FROM runs ORDER BY \"Date\" DESC",
         {}},
        {"", "SELECT * FROM [runs]  ", "SELECT * FROM runs", {}},
        {"",
         "SELECT * FROM [Runs] ORDER BY [Date] ASC",
         "SELECT * FROM runs ORDER BY \"Date\" ASC",
         {}},
        {"",
         "SELECT * FROM [runs]  WHERE [DistTot] > 5 ORDER BY [Date] ASC",
         "SELECT * FROM runs WHERE \"disttot\" > ? ORDER BY \"Date\" ASC",
         {n(5)}},
        {"",
         "SELECT * from Runs order by runno desc",
         "SELECT * FROM runs ORDER BY \"RunNo\" DESC",
         {}},
        {"",
         "SELECT * FROM [courses]  order by default desc, Courses",
         "SELECT * FROM Courses ORDER BY \"Default\" DESC, \"Courses\"",
         {}},
        // Words inside a quoted value are only a value.
        {"",
         "SELECT * FROM [runs]  WHERE [Comments] Like '*order by*' order by Date",
         "SELECT * FROM runs WHERE " + like("Comments") + " ORDER BY \"Date\"",
         {"*order by*"}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const BoundSql q = translateSelect(c.text);
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_EQ(q.params, c.params);
        // Every case yields a full statement, so each is prepared.
        expectPrepares(q.sql, q.params);
    }
    // selectRows builds the same statement from its parts; a blank order adds no ORDER BY.
    const BoundSql parts = selectRows(logbookTable("runs"), " [Course]= 'Park Loop' ", " ");
    EXPECT_EQ(parts.sql, "SELECT * FROM runs WHERE \"Course\" = ?");
    EXPECT_EQ(parts.params, QVariantList{"Park Loop"});
}

TEST_F(Translated, ReportSelectionsAndSortFields) {
    // Report fields are written as {Table.Field}, and "in Date (…) to Date (…)" becomes BETWEEN
    // with both dates bound.
    const Good cases[] = {
        {"runs", "{Runs.Course}= 'Park Loop' ", "\"Course\" = ?", {"Park Loop"}},
        {"runs", "{Runs.Date}<= Date (2001,12,31)", "\"Date\" <= ?", {"2001-12-31"}},
        {"runs",
         "{Runs.Date}  in Date (2001,01,01) to Date (2001,12,31)",
         "\"Date\" BETWEEN ? AND ?",
         {"2001-01-01", "2001-12-31"}},
        {"runs",
         "{Runs.Date}>= Date (2001,1,1) and {Runs.Course}= 'Park Loop'",
         "\"Date\" >= ? AND \"Course\" = ?",
         {"2001-01-01", "Park Loop"}},
        {"runs",
         "{Runs.Comments} Like '*rain*' or {Runs.Comments} Like '*snow*' ",
         like("Comments") + " OR " + like("Comments"),
         {"*rain*", "*snow*"}},
        {"Shoes", "{Shoes.Shoes}<> 'Old' ", "\"Shoes\" <> ?", {"Old"}},
        {"runs", " ", "", {}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TableColumns& table = logbookTable(QString::fromLatin1(c.table));
        const BoundSql q = translateReportFormula(c.text, table);
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_EQ(q.params, c.params);
        if (!q.isEmpty()) expectCondition(table.table, q);
    }
    const TableColumns& runs = logbookTable("Runs");
    // A leading "-" gives DESC and "+" gives ASC, spaces inside the braces are ignored, empty
    // entries are skipped, and a field of another table throws.
    EXPECT_EQ(translateReportSort({"-{Runs.Date }"}, runs).sql, "\"Date\" DESC");
    EXPECT_EQ(translateReportSort({"+{Runs. date}", "-{Runs. Course}", "", ""}, runs).sql,
              "\"Date\" ASC, \"Course\" DESC");
    EXPECT_TRUE(translateReportSort({"", ""}, runs).isEmpty());
    EXPECT_THROW(translateReportSort({"-{Courses.Courses}"}, runs), ConditionError);
}

namespace {

// A refused text and a fragment its error message must contain.
struct Bad {
    QString text;
    const char* says;  // part of the message the user sees
};

// Fails when translate returns normally; otherwise the message must contain the fragment, ignoring
// case, and end with a full stop.
void expectRefused(const std::function<void(const QString&)>& translate, const Bad& c) {
    try {
        translate(c.text);
        ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const ConditionError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says), Qt::CaseInsensitive))
            << c.text.toStdString() << " -> " << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith('.')) << e.message().toStdString();
    }
}

}  // namespace

TEST(Condition, HostileOrBrokenConditionsAreRefused) {
    // The limit cases: quoted text of 1001 characters, a 41-digit number, 200 opening parentheses
    // and 200 nots are all refused. The 400-fold "or" chain plus one comparison makes 401
    // comparisons, and 3000 repeats make a text of 36,000 characters. The NUL case passes length
    // 16 so that fromUtf8 keeps the NUL character after the 15 visible ones.
    const Bad cases[] = {
        {"[Foo] = 1", "unknown field [Foo]"},
        {"Foo = 1", "unknown field [Foo]"},
        {"[courses].[Course] = 'x'", "unknown table [courses]"},
        {"[Course] = 'O'Brien'", "quoted text is not closed"},
        {"[Course] = 'x'; DROP TABLE runs", "semicolon"},
        {"[Course] = 'x' -- rest", "comments"},
        {"[Course] = 'x' /* rest */", "comments"},
        {"[Course = 'x'", "not closed"},
        {"Course] = 'x'", "no matching"},
        {"([Course] = 'x'", "parenthesis ( is not closed"},
        {"[Course] = 'x')", "parenthesis ) has no matching"},
        {"[Course] = 'x' UNION SELECT * FROM runs", "UNION is not allowed"},
        {"SELECT * FROM runs", "SELECT is not allowed"},
        {"[Course] = (SELECT Courses FROM Courses)", "missing before ("},
        {"[Course] = 'x' collate binary", "COLLATE is not allowed"},
        {"[Course] = char(65)", "unknown field [char]"},
        {"[Course]", "comparison is missing"},
        {"[Course] 'x'", "comparison is missing"},
        {"[Course] =", "missing at the end"},
        {"[Course] = 'x' and", "missing at the end"},
        {"and [Course] = 'x'", "missing before and"},
        {"[Course] == 'x'", "missing before ="},
        {"[date] = #13/45/2001#", "not a date"},
        {"[date] = #2/30/2001#", "not a date"},
        {"[date] = #3/1/01#", "not a date"},
        {"[date] = #03.01.2001#", "not a date"},
        {"[date] = #03/01/2001", "not closed"},
        {"[date] <= Date (2001,13,1)", "not a date"},
        {"[date] > 5", "cannot be compared"},
        {"[disttot] > #1/1/2001#", "cannot be compared"},
        {"[Course] Like [Type]", "quoted text"},
        {"[Course] Not = 'x'", "Not must be followed"},
        {"[temp] > 5abc", "not a number"},
        {"[temp] > - 'x'", "number must follow"},
        {"{Runs.Course} = 'x'", "unexpected character {"},
        {"[Course] = 'x' & 'y'", "unexpected character &"},
        {QString::fromUtf8("[Course] = 'x' \0", 16), "unexpected character"},
        {"[Course] = ?", "unexpected character ?"},
        {"[Course] is 'x'", "Null"},
        // Each further * multiplies the work of SQLite's LIKE on every row.
        {"[Comments] Like '*a*b*c*d'", "at most three *"},
        {"[Comments] = '" + QString(1001, 'x') + "'", "quoted text is too long"},
        {"[temp] = " + QString(41, '1'), "number is too long"},
        {QString(200, '(') + "[temp]=1" + QString(200, ')'), "nested too deeply"},
        {QString("not ").repeated(200) + "[temp]=1", "nested too deeply"},
        // Deeper than SQLite's parser can take.
        {QString("[Run]=1 or [Run]=2 and (").repeated(18) + "[Run]=3" + QString(")").repeated(18),
         "nested too deeply"},
        // Only 0-9 are digits: other scripts' digits read as 0 or as nothing.
        {QString::fromUtf8("[disttot] > \u0663"), "not a number"},
        {QString::fromUtf8("[date] <= Date (\u0662\u0660\u0660\u0661,1,1)"), "not a number"},
        {QString::fromUtf8("[disttot] > 5\u0663"), "not a number"},
        {QString::fromUtf8("[disttot] > \uFF15"), "not a number"},
        {QString("[temp]=1 or ").repeated(400) + "[temp]=1", "too many comparisons"},
        {QString("[temp]=1 or ").repeated(3000), "too long"},
    };
    const TableColumns& runs = logbookTable("runs");
    for (const Bad& c : cases) {
        // Each text must be refused both by translateWhere and by selectRows.
        expectRefused([&](const QString& t) { translateWhere(t, runs); }, c);
        // Lists reach the engine through selectRows, which refuses the same texts.
        expectRefused([&](const QString& t) { selectRows(runs, t, {}); }, c);
    }
}

TEST(Condition, BrokenOrdersStatementsAndFormulasAreRefused) {
    const TableColumns& runs = logbookTable("runs");
    // Orders are refused for unknown fields, words other than a direction, a trailing comma, a
    // bare number and any function call or subquery.
    const Bad orders[] = {
        {"Date desc; DROP TABLE runs", "semicolon"}, {"[Foo] asc", "unknown field [Foo]"},
        {"Date sideways", "unexpected sideways"},    {"Date desc,", "missing at the end"},
        {"1", "field to sort by is missing"},        {"(SELECT 1)", "missing before ("},
        {"Date desc, [Course", "not closed"},        {"random()", "unknown field [random]"},
    };
    for (const Bad& c : orders)
        expectRefused([&](const QString& t) { translateOrder(t, runs); }, c);

    // Whole statements must begin with SELECT *, name a whitelisted table, and carry only WHERE
    // and ORDER BY.
    const Bad statements[] = {
        {"", "must start with SELECT"},
        {"DELETE * FROM runs", "must start with SELECT"},
        {"SELECT Run FROM runs", "only SELECT *"},
        {"SELECT * FROM sqlite_master", "unknown table [sqlite_master]"},
        {"SELECT * FROM [runs] WHERE [Course]='x' UNION SELECT * FROM Courses",
         "UNION is not allowed"},
        {"SELECT * FROM [runs] order by Date desc limit 1", "LIMIT is not allowed"},
        {"SELECT * FROM [runs] WHERE order by Date", "missing before order"},
        {"SELECT * FROM [runs] order Date", "BY is missing"},
        {"SELECT * FROM [runs]; DROP TABLE runs", "semicolon"},
    };
    for (const Bad& c : statements) expectRefused([&](const QString& t) { translateSelect(t); }, c);

    const Bad formulas[] = {
        {"{Courses.Courses} = 'x'", "unknown table [Courses]"},
        {"{Runs.Foo} = 1", "unknown field [Foo]"},
        {"{Runs} = 1", "needs its table"},
        {"{Runs.Date} <= Date (2001,12)", "year,month,day"},
        {"{Runs.Date} in Date (2001,1,1)", "to"},
        {"{Runs.Course = 'x'", "not closed"},
    };
    for (const Bad& c : formulas)
        expectRefused([&](const QString& t) { translateReportFormula(t, runs); }, c);

    // logbookTable throws for any name outside the whitelist, SQLite's own tables included.
    EXPECT_THROW(logbookTable("sqlite_master"), ConditionError);
    EXPECT_THROW(logbookTable("totals"), ConditionError);
}

// The limits that refuse a text leave the engine room for what they accept.
TEST_F(Translated, LongestAcceptedConditionsStillPrepare) {
    const TableColumns& runs = logbookTable("runs");
    // 299 BETWEEN comparisons and one more, all joined by or, must be accepted and still prepare.
    const QString flat =
        QString("[date] between #1/1/2001# and #12/31/2001# or ").repeated(299) + "[temp]=1";
    // Sixteen nested levels of not (…).
    const QString deep = QString("not (").repeated(16) + "[temp]=1" + QString(")").repeated(16);
    for (const QString& text : {flat, deep}) {
        const BoundSql q = translateWhere(text, runs);
        expectCondition("runs", q);
    }
    // Each BETWEEN binds two dates and the final comparison binds one: 299 × 2 + 1 = 599.
    EXPECT_EQ(translateWhere(flat, runs).params.size(), 599);
}

// For each shape of nesting, the deepest text the translator accepts is one
// the engine can parse, and one level more is refused with a message.
TEST_F(Translated, DeepestAcceptedNestingStillPrepares) {
    const TableColumns& runs = logbookTable("runs");
    const std::pair<QString, QString> shapes[] = {
        {"(", ")"},
        {"not (", ")"},
        {"[Run]=1 or [Run]=2 and (", ")"},
        {"[Run]=1 or [Run]=2 and not (", ")"},
        {"[Run]=1 or not ([Run]=2 and (", "))"},
        {"[Run]=1 or [Comments] Like '*a*' and not not (", ")"},
        {"[temp] between 1 and 2 or not [Run]=1 and (", ")"},
    };
    // For each shape, levels are added one at a time until the translator refuses, and that
    // refusal must cite the nesting.
    for (const auto& [open, close] : shapes) {
        SCOPED_TRACE(open.toStdString());
        auto text = [&](int levels) {
            // Each level wraps the same innermost Not Like, so only the nesting changes as levels
            // grows.
            return open.repeated(levels) + "[Comments] Not Like '*x*y'" + close.repeated(levels);
        };
        int deepest = 0;
        while (deepest < 200) {
            try {
                translateWhere(text(deepest + 1), runs);
                ++deepest;
            } catch (const ConditionError& e) {
                EXPECT_TRUE(e.message().contains("nested too deeply")) << e.message().toStdString();
                break;
            }
        }
        // At least four levels must be allowed, and a refusal must come before 200, which also
        // ends the loop.
        EXPECT_GE(deepest, 4);
        EXPECT_LT(deepest, 200);
        // The deepest accepted text must still prepare on the real table.
        expectCondition("runs", translateWhere(text(deepest), runs));
        expectOrder("runs", translateOrder("Date", runs));
    }
}

// The whitelists name exactly the columns of a new logbook, spelled as there.
TEST_F(Translated, WhitelistsMatchTheLogbookColumns) {
    for (const char* name : {"runs", "Courses", "Milestones", "Types", "Shoes", "Events"}) {
        SCOPED_TRACE(name);
        // Names are looked up without regard to case, and table.table gives the canonical
        // spelling.
        const TableColumns& table = logbookTable(QString::fromLatin1(name).toUpper());
        EXPECT_EQ(table.table, name);
        // In table_info, column 1 is the name and column 2 the declared type.
        Statement st = book_->db().prepare(QStringLiteral("PRAGMA table_info(%1)").arg(name));
        int i = 0;
        while (st.step()) {
            ASSERT_LT(i, table.columns.size());
            const auto& column = table.columns.at(i++);
            EXPECT_EQ(column.first, st.text(1));
            const bool text = st.text(2).startsWith("TEXT");
            const ColumnKind kind = column.second;
            // Text columns must have a non-number kind, and only the column named Date has the
            // date kind.
            EXPECT_EQ(kind != ColumnKind::Number, text) << column.first.toStdString();
            EXPECT_EQ(kind == ColumnKind::Date, column.first == "Date")
                << column.first.toStdString();
        }
        // The whitelist may not hold more columns than the file either.
        EXPECT_EQ(i, table.columns.size());
    }
}

namespace {

// Runs whose texts show the meaning of each kind of condition.
class OnALogbook : public ::testing::Test {
  protected:
    // The four runs differ in the case of their course names, hold an apostrophe, and have
    // comments containing %, _ and upper-case SNOW, plus one negative temperature.
    void SetUp() override {
        book_.emplace(Logbook::create(folder_.file("t.mdb")));
        add(1, QDate(2001, 2, 28), "Park Loop", "Rain all the way", 5.0, -3);
        add(2, QDate(2001, 3, 1), "O'Brien's Hill", "Heavy SNOW", 3.1, 1);
        add(3, QDate(2001, 3, 31), "park loop", "sunny", 10.0, 12);
        add(4, QDate(2001, 4, 1), "Track", "100% effort_", 6.2, 8);
    }

    void add(int no, QDate date, const QString& course, const QString& comments, double dist,
             double temp) {
        kestrun::Run r;
        r.runNo = no;
        r.date = date;
        r.course = course;
        r.comments = comments;
        r.disttot = dist;
        r.temp = temp;
        book_->insertRun(r);
    }

    // Run numbers of the rows, in the order the statement gives them.
    QList<int> runNos(const BoundSql& q) const {
        Statement st = prepareBound(book_->db(), q);
        QList<int> out;
        while (st.step()) out << static_cast<int>(st.integer("RunNo"));
        return out;
    }
    QList<int> where(const QString& condition) const {
        // Ordering by RunNo keeps the expected lists ascending.
        return runNos(selectRows(logbookTable("runs"), condition, "RunNo"));
    }

    ProgramFolder folder_{ProgramFolder::Empty{}};
    std::optional<Logbook> book_;
};

}  // namespace

TEST_F(OnALogbook, ConditionsKeepTheirMeaning) {
    const struct {
        QString condition;
        QList<int> runs;
    } cases[] = {
        {"[Comments] Like '*rain*'", {1}},  // without regard to case
        {"[Comments] Like '*rain*' or [Comments] Like '*snow*' ", {1, 2}},
        {"[Comments] Like 'Rain?all*'", {1}},
        {"[Comments] Like '*%*'", {4}},  // % and _ are plain characters
        {"[Comments] Like '*_'", {4}},
        {"[Comments] Like 'sunny'", {3}},
        {"[date] between #03/01/2001# and #03/31/2001#", {2, 3}},  // both ends included
        {"[date] <= #3/1/2001#", {1, 2}},
        {"[date] > #2001-03-31#", {4}},
        {"[Course]= 'O''Brien''s Hill' ", {2}},
        {"[Course]= 'Park Loop' ", {1, 3}},
        {"[Course] <> 'park loop' ", {2, 4}},
        {"[disttot] > 5", {3, 4}},
        {"[disttot] >= 5", {1, 3, 4}},
        {"[temp] < -2", {1}},
        {"not ([Course] = 'Track' or [temp] < 0)", {2, 3}},
        {"[Milestone] Is Null", {1, 2, 3, 4}},
        {"", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(where(c.condition), c.runs) << c.condition.toStdString();

    // All four runs are over 3. "Park Loop" and "park loop" sort equal, so the date decides
    // between them and run 3 (March 31) comes before run 1 (February 28), giving 2, 3, 1, 4.
    EXPECT_EQ(runNos(translateSelect(
                  "SELECT * FROM [runs]  WHERE [disttot] > 3 order by  [Course] asc, [date] desc")),
              (QList<int>{2, 3, 1, 4}));
    EXPECT_EQ(runNos(translateSelect("SELECT * FROM [runs]   order by Date desc")),
              (QList<int>{4, 3, 2, 1}));

    const TableColumns& runs = logbookTable("runs");
    BoundSql formula =
        translateReportFormula("{Runs.Date}  in Date (2001,03,01) to Date (2001,03,31)", runs);
    // A formula gives only the condition, so it is wrapped in a full statement here.
    formula.sql = "SELECT * FROM runs WHERE " + formula.sql + " ORDER BY RunNo";
    EXPECT_EQ(runNos(formula), (QList<int>{2, 3}));
}

// Our matcher takes one pass over a long comment where SQLite's LIKE
// backtracked for minutes on "%a%a%b".
TEST_F(OnALogbook, LikeOnALongCommentAnswersAtOnce) {
    add(5, QDate(2001, 5, 1), "Track", QString(20000, 'a'), 1, 1);
    add(6, QDate(2001, 5, 2), "Track", QString(20000, 'A') + "b", 1, 1);
    add(7, QDate(2001, 5, 3), "Track", "a" + QString(19998, 'x') + "b", 1, 1);
    // Run 5 has no b, run 6's upper-case A's match without regard to case, and run 7 has only one
    // a, so only run 6 matches.
    EXPECT_EQ(where("[Comments] Like '*a*a*b'"), (QList<int>{6}));
    // Runs 1, 5 and 6 each hold at least two a's; run 2's "Heavy" and run 7 hold only one.
    EXPECT_EQ(where("[Comments] Like '*a*a*'"), (QList<int>{1, 5, 6}));
    EXPECT_EQ(where("[Comments] Not Like '*a*a*b' and [RunNo] >= 5"), (QList<int>{5, 7}));
    // Run 7 ends "…xxb", so x, one character and b meet the end of the pattern.
    EXPECT_EQ(where("[Comments] Like 'a*x?b'"), (QList<int>{7}));
}

TEST_F(OnALogbook, CatalogDefaultOrderPutsTheDefaultFirst) {
    // Mid is the default, so it sorts first, and the other two follow by name.
    for (const char* name : {"Zig", "Alp", "Mid"}) {
        CatalogItem c = CatalogItem::blank(CatalogKind::Course, name);
        c.isDefault = QLatin1String(name) == "Mid";
        book_->insertCatalogItem(c);
    }
    Statement st =
        prepareBound(book_->db(), selectRows(logbookTable("courses"), {}, "default desc, Courses"));
    QStringList names;
    while (st.step()) names << st.text("Courses");
    EXPECT_EQ(names, (QStringList{"Mid", "Alp", "Zig"}));
}
