// Damaged, hostile and locked data files: each is refused or survived with a
// plain message, never a crash and never a silent change.
#include "logbook/Database.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "support/ProgramFolder.h"
#include "support/RawSqlite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include <climits>
#include <functional>

using namespace kestrun;
using kestrun::test::ProgramFolder;
using kestrun::test::RawSqlite;

namespace {

// The message the user would see for whatever `action` throws.
QString messageOf(const std::function<void()>& action) {
    // Only DbError is caught; any other exception escapes to the test framework and fails the test
    // there.
    try {
        action();
    } catch (const DbError& e) {
        return e.message();
    }
    // A fixed text stands for no error, so a check on the message's wording fails visibly when
    // nothing was thrown.
    return QStringLiteral("(nothing was thrown)");
}

}  // namespace

// Triggers on totals that would empty runs and Laps are planted through a raw connection before
// the logbook opens the file.
TEST(HostileFiles, ATriggerInTheFileDoesNotRun) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    RawSqlite(path).exec(
        "CREATE TRIGGER t2 AFTER INSERT ON totals BEGIN DELETE FROM runs; DELETE FROM Laps; END;"
        "CREATE TRIGGER t3 AFTER UPDATE ON totals BEGIN DELETE FROM runs; DELETE FROM Laps; END;");
    Logbook book(path);
    const int runs = book.runCount();
    ASSERT_GT(runs, 0);
    // Emptying totals first makes the first write an insert and the second an update, so each
    // trigger gets its chance to fire.
    book.db().exec("DELETE FROM totals");
    TotalsRow row;
    row.name = "LifeTime";
    row.noRuns = "1";
    book.writeLifetimeRow(row);  // adds the row: the insert trigger
    book.writeLifetimeRow(row);  // and again: the update trigger
    // An unchanged run count and a nonempty Laps table show that neither trigger deleted anything.
    EXPECT_EQ(book.runCount(), runs);
    Statement laps = book.db().prepare("SELECT count(*) FROM Laps");
    ASSERT_TRUE(laps.step());
    EXPECT_GT(laps.integer(0), 0);
}

// Reading a view planted in the file and turning on writable_schema to rewrite a table's
// definition must both be refused with DbError.
TEST(HostileFiles, ViewsDoNotRunAndTheSchemaCannotBeWritten) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    RawSqlite(path).exec("CREATE VIEW v AS SELECT * FROM runs");
    Logbook book(path);
    EXPECT_THROW(book.db().prepare("SELECT * FROM v"), DbError);
    EXPECT_THROW(book.db().exec("PRAGMA writable_schema = ON; "
                                "UPDATE sqlite_master SET sql = 'x' WHERE name = 'runs'"),
                 DbError);
}

// Each of the three files is damaged in turn, and opening it must throw a message that names the
// file and says it is damaged.
TEST(HostileFiles, AMalformedSchemaEntryIsReportedNotFollowed) {
    ProgramFolder folder;
    for (const char* name : {"sample.mdb", "preferences.mdb", "runlog.mdb"}) {
        SCOPED_TRACE(name);
        const QString path = folder.file(QString::fromLatin1(name));
        test::breakSchema(path);
        const QString message = messageOf([&] { Database db(path); });
        EXPECT_TRUE(message.contains(QString::fromLatin1(name))) << message.toStdString();
        EXPECT_TRUE(message.contains("the file is damaged")) << message.toStdString();
    }
}

// Renaming the Date column leaves a file that opens but lacks a field; missingField reports the
// table and the field by name.
TEST(HostileFiles, AFieldTheFileLacksIsNamedNotReadAsAText) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    {
        Logbook book(path);
        EXPECT_FALSE(book.missingField().has_value());
    }
    RawSqlite(path).exec("ALTER TABLE runs RENAME COLUMN Date TO Datum");
    Logbook book(path);
    const auto lacking = book.missingField();
    ASSERT_TRUE(lacking.has_value());
    EXPECT_EQ(lacking->table, "runs");
    EXPECT_EQ(lacking->field, "Date");
    // A query that names it in double quotes fails instead of reading a constant.
    const QString message = messageOf(
        [&] { readList(book.db(), ListId::Runs, "SELECT * FROM [runs]  order by Date desc"); });
    EXPECT_TRUE(message.contains("sample.mdb")) << message.toStdString();
    EXPECT_TRUE(message.contains("Date")) << message.toStdString();
}

// A second connection holds an exclusive lock, and the message must say the file is in use and
// name it.
TEST(HostileFiles, ALockedFileIsInUseByAnotherProgram) {
    ProgramFolder folder;
    struct Case {
        const char* file;
        std::function<void(const QString&, RawSqlite&)> use;
    };
    const Case cases[] = {
        {"sample.mdb",
         [](const QString& p, RawSqlite& other) {
             other.exec("BEGIN EXCLUSIVE");
             Logbook book(p);
         }},
        {"preferences.mdb",
         [](const QString& p, RawSqlite& other) {
             other.exec("BEGIN EXCLUSIVE");
             RunnersFile runners(p);
         }},
        {"runlog.mdb",
         [](const QString& p, RawSqlite& other) {
             // Here the lock comes after the open, so the failure has to surface from the write
             // rather than from the open.
             Logbook book(p);  // open before the other program locks it, written after
             other.exec("BEGIN EXCLUSIVE");
             book.insertRun(kestrun::Run{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder.file(QString::fromLatin1(c.file));
        // A new connection is made for each case, so each file is locked on its own.
        RawSqlite other(path);
        const QString message = messageOf([&] { c.use(path, other); });
        EXPECT_TRUE(message.contains("in use by another program")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.file))) << message.toStdString();
    }
}

// Numbers written as text with a trailing letter, and a real of 1e300, must clamp to the limits of
// the type they are read into instead of wrapping or failing.
TEST(HostileFiles, AbsurdNumbersStoredAsTextSaturate) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    RawSqlite(path).exec(
        "UPDATE runs SET RunNo = '99999999999999999999999x', imageno = '-99999999999999999999999x' "
        "WHERE Run = (SELECT min(Run) FROM runs);"
        "UPDATE runs SET RunNo = 1e300 WHERE Run = (SELECT max(Run) FROM runs);");
    Logbook book(path);
    Statement first = book.db().prepare("SELECT RunNo, imageno FROM runs ORDER BY Run LIMIT 1");
    ASSERT_TRUE(first.step());
    // Raw statement reads clamp to the 64-bit limits.
    EXPECT_EQ(first.integer(0), LLONG_MAX);
    EXPECT_EQ(first.integer(1), LLONG_MIN);
    const auto runs = book.allRunsByDate();
    const auto oldest = std::min_element(
        runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.run < b.run; });
    // The run's fields are int, so the same values clamp to the 32-bit limits.
    EXPECT_EQ(oldest->runNo, INT_MAX);
    EXPECT_EQ(oldest->imageNo, INT_MIN);
    EXPECT_EQ(book.highestRunNo(), INT_MAX);

    // The newest run holds 1e300, which a list read clamps to LLONG_MAX.
    const ListRows rows =
        readListRows(book.db(), "SELECT RunNo FROM runs ORDER BY Run DESC LIMIT 1", {}, {"RunNo"});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.integer(0, 0), LLONG_MAX);

    RawSqlite(folder.file("preferences.mdb"))
        .exec("UPDATE runners SET starttab = '99999999999999999999999x'");
    RunnersFile runners(folder.file("preferences.mdb"));
    // The runners file clamps its integer fields the same way.
    EXPECT_EQ(runners.runner(1)->starttab, INT_MAX);
}

// sqlite3_db_mutex returns null unless a connection was opened in serialized mode, so null shows
// that both handles were opened without it.
TEST(HostileFiles, HandlesAreOpenedWithoutTheEnginesMutexes) {
    ProgramFolder folder;
    Logbook book(folder.file("sample.mdb"));
    // Only a connection in serialized mode has a mutex of its own.
    EXPECT_EQ(sqlite3_db_mutex(book.db().handle()), nullptr);
    DefaultsFile defaults(folder.file("defaults.zpx"));
    EXPECT_EQ(sqlite3_db_mutex(defaults.db().handle()), nullptr);
}
