// The list query texts, captions, column tables and the row reader, without
// widgets.
#include "logbook/Database.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace kestrun;

TEST(ListQuery, DefaultsOfEveryList) {
    struct Case {
        ListId list;
        const char* sql;
        const char* sortCaption;
        const char* caption;
    };
    const Case cases[] = {
        {ListId::Runs, "SELECT * FROM [runs]   order by Date desc", "Date (d)", "All Runs"},
        {ListId::Courses, "SELECT * FROM [courses]   order by default desc, Courses",
         "default (d), Courses", "All Courses"},
        {ListId::Milestones, "SELECT * FROM [Milestones]   order by Default desc, Milestones",
         "Default (d), Milestones", "All Milestones"},
        {ListId::Types, "SELECT * FROM [Types]   order by Default desc, Types",
         "Default (d), Types", "All Types"},
        {ListId::Shoes, "SELECT * FROM [Shoes]   order by Default desc, Shoes",
         "Default (d), Shoes", "All Shoes"},
        {ListId::Events, "SELECT * FROM [Events]   order by Date", "Date", "All Events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ListState state;
        state.SearchActive = 1;
        state.SortColumns.clear();
        const ListQueryText q = prepareListQuery(c.list, state);
        EXPECT_EQ(q.sql, QString::fromLatin1(c.sql));
        EXPECT_EQ(q.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(state.SortCaption, QString::fromLatin1(c.sortCaption));
        EXPECT_EQ(state.SearchCaption, QString::fromLatin1(c.caption));
        EXPECT_EQ(state.SortColumns, QStringLiteral(" "));
        // Only the runs list resets the search flag before its query.
        EXPECT_EQ(state.SearchActive, c.list == ListId::Runs ? 0 : 1);
    }
}

TEST(ListQuery, ConditionAndOrderAreKeptAsTyped) {
    ListState state;
    state.SearchWhere = QStringLiteral(" [Course]= 'Joe''s Loop'");
    state.SortOrder = QStringLiteral(" [date] asc, [Course] desc");
    state.SortCaption = QStringLiteral(" date, Course(d)");
    state.SearchCaption = QStringLiteral("Course= 'Joe''s Loop'");
    state.SortColumns = QStringLiteral("date, Course");
    const ListQueryText q = prepareListQuery(ListId::Runs, state);
    EXPECT_EQ(q.sql, QStringLiteral("SELECT * FROM [runs]  WHERE  [Course]= 'Joe''s Loop' order "
                                    "by  [date] asc, [Course] desc"));
    EXPECT_EQ(q.caption, QStringLiteral("Course= 'Joe''s Loop' sort by date, Course"));
    EXPECT_EQ(state.SearchActive, 1);
    EXPECT_EQ(state.SortCaption, QStringLiteral(" date, Course(d)"));
}

TEST(ListQuery, BlankOrderKeepsTheCaptionsAndDropsOrderBy) {
    // A filter without a user sort leaves the order one blank: not empty, so
    // the defaults stay away, and blank, so there is no ORDER BY.
    ListState state;
    state.SearchWhere = QStringLiteral(" [temp] > 80");
    state.SortOrder = QStringLiteral(" ");
    state.SearchCaption = QStringLiteral("Temp > 80");
    state.SortColumns = QStringLiteral(" ");
    const ListQueryText q = prepareListQuery(ListId::Runs, state);
    EXPECT_EQ(q.sql, QStringLiteral("SELECT * FROM [runs]  WHERE  [temp] > 80"));
    EXPECT_EQ(q.caption, QStringLiteral("Temp > 80"));

    // A blank condition is no condition.
    ListState blank;
    // Two blanks count as no condition, so the courses list takes its default text unchanged, and
    // the search flag ends at 0.
    blank.SearchWhere = QStringLiteral("  ");
    EXPECT_EQ(prepareListQuery(ListId::Courses, blank).sql,
              QStringLiteral("SELECT * FROM [courses]   order by default desc, Courses"));
    EXPECT_EQ(blank.SearchActive, 0);
}

// cleartots empties the condition, order, search caption, sort columns and header flags, and
// zeroes the search flag and list position, but leaves SortCaption; with SortOrder and SearchWhere
// empty again, the next query is the default one.
TEST(ListQuery, CleartotsClearsSortAndFilterButNotTheSortCaption) {
    ListState state;
    state.SearchWhere = QStringLiteral(" [temp] > 80");
    state.SortOrder = QStringLiteral(" [date] asc");
    state.SortCaption = QStringLiteral(" date");
    state.SearchCaption = QStringLiteral("Temp > 80");
    state.SortColumns = QStringLiteral("date");
    state.SearchActive = 1;
    state.ListPosition = 12;
    state.HeaderMenuFlags = QStringList{QStringLiteral("110")};
    cleartots(state);
    EXPECT_TRUE(state.SearchWhere.isEmpty());
    EXPECT_TRUE(state.SortOrder.isEmpty());
    EXPECT_TRUE(state.SearchCaption.isEmpty());
    EXPECT_TRUE(state.SortColumns.isEmpty());
    EXPECT_TRUE(state.HeaderMenuFlags.isEmpty());
    EXPECT_EQ(state.SearchActive, 0);
    EXPECT_EQ(state.ListPosition, 0);
    EXPECT_EQ(state.SortCaption, QStringLiteral(" date"));
    // The next query starts from the defaults again.
    EXPECT_EQ(prepareListQuery(ListId::Runs, state).caption, QStringLiteral("All Runs"));
}

TEST(ListQuery, ListModesAndHeaderKindCodes) {
    // An empty mode name selects the runs list.
    EXPECT_EQ(listIdForMode(QString()), ListId::Runs);
    EXPECT_EQ(listIdForMode(QStringLiteral("Shoes")), ListId::Shoes);
    EXPECT_EQ(listIdForMode(QStringLiteral("Events")), ListId::Events);

    // Item columns of the runs list pick from their catalog; other columns
    // hand their data type.
    EXPECT_EQ(headerKindCode(ListId::Runs, 6), -1);   // Course
    EXPECT_EQ(headerKindCode(ListId::Runs, 7), -2);   // Type
    EXPECT_EQ(headerKindCode(ListId::Runs, 12), -3);  // Shoe
    EXPECT_EQ(headerKindCode(ListId::Runs, 9), -4);   // Milestone
    EXPECT_EQ(headerKindCode(ListId::Runs, 2), 7);
    EXPECT_EQ(headerKindCode(ListId::Runs, 3), 5);
    EXPECT_EQ(headerKindCode(ListId::Courses, 0), 8);  // a course name in its own list
    EXPECT_EQ(headerKindCode(ListId::Shoes, 1), 7);
    EXPECT_EQ(headerKindCode(ListId::Events, 0), 3);
}

// For every list the id column must be hidden and named id in any letter case, or Run; each
// column's position must equal its index, so columns[position] finds that column.
TEST(ListQuery, IdColumnsPointAtTheKeys) {
    for (ListId list : allLists()) {
        const ListInfo& info = listInfo(list);
        const ListColumn& id = info.columns[info.idColumn];
        EXPECT_TRUE(id.field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
                    id.field == QLatin1String("Run"))
            << qPrintable(info.mode);
        EXPECT_FALSE(id.shown) << qPrintable(info.mode);
        for (int i = 0; i < static_cast<int>(info.columns.size()); ++i)
            EXPECT_EQ(info.columns[i].position, i) << qPrintable(info.mode);
    }
}

// The runner's preferences decide which of the optional runs columns 14 to 19 are shown and under
// which caption; the result always has 20 columns, and the fixed columns 0 to 13 keep the shown
// flags of the runs table.
TEST(ListQuery, OptionalColumnsFollowThePreferences) {
    struct Shown {
        int position;
        const char* caption;
    };
    struct Case {
        const char* name;
        Runner runner;
        std::vector<Shown> shown;
    };
    Runner fields5and6;
    fields5and6.useWeight = false;
    // With weight off, fields 5 and 6 keep their own captions, and the expectation puts field 6 at
    // 14 and field 5 at 15.
    fields5and6.use5 = true;
    fields5and6.field5 = QStringLiteral("Body fat");
    fields5and6.use6 = true;
    fields5and6.field6 = QStringLiteral("Sleep hours");
    // While weight is tracked, columns 14 and 15 read Calories and Weight, whatever field 5 is
    // called.
    Runner weight;
    weight.useWeight = true;
    weight.use5 = true;  // the weight slot is weight itself while tracking
    weight.field5 = QStringLiteral("Body fat");
    // Field 1 lands at 16, field 3 at 17 and the optional text at 19.
    Runner others;
    others.use1 = true;
    others.field1 = QStringLiteral("Heart");
    others.use3 = true;
    others.field3 = QStringLiteral("Cadence");
    others.useText = true;
    others.optionalText = QStringLiteral("Ran with");
    // Steps and PedDist take 17 and 18; 17 is the same slot that field 3 uses.
    Runner pedometer;
    pedometer.usePedometer = true;
    const Case cases[] = {
        {"nothing", Runner{}, {}},
        {"fields 5 and 6", fields5and6, {{14, "Sleep hours"}, {15, "Body fat"}}},
        {"weight", weight, {{14, "Calories"}, {15, "Weight"}}},
        {"others", others, {{16, "Heart"}, {17, "Cadence"}, {19, "Ran with"}}},
        {"pedometer", pedometer, {{17, "Steps"}, {18, "PedDist"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto columns = runsColumnsFor(c.runner);
        ASSERT_EQ(columns.size(), 20u);
        // Each optional position is looked up among the expected ones: a match must be shown with
        // its caption, and any other position must stay hidden.
        for (int p = 14; p <= 19; ++p) {
            const auto it = std::find_if(c.shown.begin(), c.shown.end(),
                                         [p](const Shown& s) { return s.position == p; });
            EXPECT_EQ(columns[p].shown, it != c.shown.end()) << p;
            if (it != c.shown.end()) {
                EXPECT_EQ(columns[p].caption, QString::fromUtf8(it->caption));
                // Resized from the design width, which is only a placeholder.
                EXPECT_LT(columns[p].width, p == 19 ? 4000 : 3200);
            } else {
                // A hidden column keeps the caption of the runs table.
                EXPECT_EQ(columns[p].caption, listInfo(ListId::Runs).columns[p].caption);
            }
        }
        // The fixed columns never change.
        for (int p = 0; p < 14; ++p)
            EXPECT_EQ(columns[p].shown, listInfo(ListId::Runs).columns[p].shown);
    }
}

// readListRows binds the given values in order and returns the columns named in the last list.
// Names match table fields in any letter case ("C" finds c) and come back in that list's order; a
// name the table lacks reads as null.
TEST(ListRows, ReadsTypesNullsAndTextsAsStored) {
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("t.db")), Database::Mode::Create);
    db.exec(QStringLiteral("CREATE TABLE t (a INTEGER, b REAL, c TEXT, d TEXT)"));
    Statement ins = db.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"));
    // The apostrophe and the non-ASCII letter are bound rather than written into the SQL, so they
    // are stored exactly as typed.
    ins.bind(1, qint64(7)).bind(2, 3.25).bind(3, QStringLiteral("Joe's Løop")).bind(4, nullptr);
    ins.run();
    // Reset before binding again for the second row.
    ins.reset();
    ins.bind(1, nullptr).bind(2, 0.0).bind(3, QString()).bind(4, QStringLiteral("x"));
    ins.run();

    // A null QVariant binds SQL NULL, so "a IS ?" picks the second row and "c = ?" picks the
    // first.
    const ListRows rows = readListRows(
        db, QStringLiteral("SELECT * FROM t WHERE a IS ? OR c = ?"),
        {QVariant(), QStringLiteral("Joe's Løop")},
        {QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("missing"), QStringLiteral("b")});
    ASSERT_EQ(rows.rowCount(), 2);
    ASSERT_EQ(rows.columnCount(), 4);
    EXPECT_EQ(rows.text(0, 0), QStringLiteral("Joe's Løop"));
    EXPECT_EQ(rows.integer(0, 1), 7);
    EXPECT_TRUE(rows.isNull(0, 2));  // a field the table lacks reads as null
    EXPECT_DOUBLE_EQ(rows.real(0, 3), 3.25);
    EXPECT_EQ(rows.type(0, 3), ListRows::Type::Real);
    EXPECT_TRUE(rows.isNull(1, 1));
    // A null read as text is an empty QString.
    EXPECT_EQ(rows.text(1, 1), QString());
    // A stored 0.0 is a real value, not a null.
    EXPECT_EQ(rows.value(1, 3), QVariant(0.0));
}

// A new logbook has no runs, so the plain default query gives no rows. A text carrying a second
// statement after a semicolon makes both readList and ListPages::read throw instead of running it,
// and the runs table is still there afterwards.
TEST(ListRows, ReadListRefusesTextsItCannotTranslate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.mdb"));
    Logbook::create(path);
    Logbook log(path);
    EXPECT_EQ(readList(log.db(), ListId::Runs,
                       QStringLiteral("SELECT * FROM [runs]   order by Date desc"))
                  .rowCount(),
              0);
    EXPECT_ANY_THROW(readList(log.db(), ListId::Runs,
                              QStringLiteral("SELECT * FROM [runs]  WHERE 1=1; DROP TABLE runs")));
    EXPECT_ANY_THROW(
        ListPages::read(log.db(), ListId::Runs,
                        QStringLiteral("SELECT * FROM [runs]  WHERE 1=1; DROP TABLE runs")));
    EXPECT_TRUE(log.db().hasTable(QStringLiteral("runs")));
}

// Every list of the demonstration logbook (428 runs: three pages), in its
// default order, sorted by each of its columns both ways and filtered: the
// rows read page by page are the rows of the whole read, in the same order,
// ties included, wherever the reading starts.
TEST(ListPages, ReadsTheRowsOfTheWholeReadPageByPage) {
    test::ProgramFolder folder;
    Logbook log(folder.file(QStringLiteral("sample.mdb")), Database::Mode::ReadOnly);
    for (ListId list : allLists()) {
        const ListInfo& info = listInfo(list);
        // Same prefix that prepareListQuery builds: the table, then two blanks where a condition
        // would go.
        const QString from = QStringLiteral("SELECT * FROM ") + info.table + QStringLiteral("  ");
        QStringList texts{from + QStringLiteral(" order by ") + info.sortOrder};
        // Each column is read in both directions: "" gives ascending order and " desc" descending.
        for (const ListColumn& c : info.columns)
            for (const char* way : {"", " desc"})
                texts << from + QStringLiteral(" order by [") + c.field + QStringLiteral("]") +
                             QLatin1String(way);
        // The filter field is Course for runs, the fourth column for events and the first column
        // for every other list; the Like pattern uses * wildcards.
        const QString named = list == ListId::Runs
                                  ? QStringLiteral("Course")
                                  : info.columns[list == ListId::Events ? 3 : 0].field;
        texts << from + QStringLiteral("WHERE [") + named +
                     QStringLiteral("] Like '*a*' order by ") + info.sortOrder;
        for (const QString& sql : texts) {
            SCOPED_TRACE(sql.toStdString());
            // The whole read is the reference for every row.
            const ListRows whole = readList(log.db(), list, sql);
            ListPages pages = ListPages::read(log.db(), list, sql);
            ASSERT_EQ(pages.rowCount(), whole.rowCount());
            ASSERT_EQ(pages.columnCount(), whole.columnCount());
            // From the end backwards, so pages are read out of order and
            // dropped from the few kept.
            for (int r = pages.rowCount() - 1; r >= 0; --r) {
                // row gives the page holding row r and that row's index within the page, reading
                // the page from the database when it is not among those kept.
                const ListPages::Row row = pages.row(log.db(), r);
                ASSERT_NE(row.page, nullptr);
                for (int c = 0; c < whole.columnCount(); ++c)
                    ASSERT_EQ(row.page->value(row.row, c), whole.value(r, c))
                        << "row " << r << " column " << c;
            }
        }
    }
}

// A row deleted after the ids were read shows as an empty row, not another
// run's; a file that can no longer be read says so.
TEST(ListPages, RowsGoneSinceTheIdsWereReadAndUnreadableFiles) {
    test::ProgramFolder folder;
    Logbook log(folder.file(QStringLiteral("sample.mdb")));
    const QString sql = QStringLiteral("SELECT * FROM [runs]   order by Date desc");
    ListPages pages = ListPages::read(log.db(), ListId::Runs, sql);
    // More rows than one page, so row kPageRows lies on a page not read yet.
    ASSERT_GT(pages.rowCount(), ListPages::kPageRows);
    // The ids were fixed by read; deleting the second run afterwards leaves its id in the list.
    const qint64 second = pages.rowId(1);
    log.db().exec(QStringLiteral("DELETE FROM runs WHERE Run = %1").arg(second));

    // The page is read after the delete: the missing id gives a row of nulls, and row 0 still
    // holds its own run, with the id in column 0.
    const ListPages::Row gone = pages.row(log.db(), 1);
    for (int c = 0; c < pages.columnCount(); ++c) EXPECT_TRUE(gone.page->isNull(gone.row, c));
    const ListPages::Row kept = pages.row(log.db(), 0);
    EXPECT_EQ(kept.page->integer(kept.row, 0), pages.rowId(0));

    // With the table renamed, reading the unread page throws DbError.
    log.db().exec(QStringLiteral("ALTER TABLE runs RENAME TO gone"));
    EXPECT_THROW(pages.row(log.db(), ListPages::kPageRows), DbError);
}
