/*
 * Checks the logbook's storage layer against real files: the shipped logbooks' exact tables and
 * columns, the sealed defaults file, error reporting, transactions, bound values, and compaction
 * both by copy and in place. Further tests cover the stored form of multi-line text, copying a
 * runner's row into a logbook, and how run numbers and run fields survive a save. Each test works
 * in its own ProgramFolder, built either with the shipped files or empty, and Logbook::create
 * makes fresh logbooks in the empty ones. The two helpers read a database's schema through SQLite
 * itself, so the expectations do not depend on how Database describes its tables.
 */
#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/Runners.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

QStringList columnsOf(const Database& db, const QString& table) {
    Statement st = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList out;
    while (st.step()) out << st.text(1);
    return out;
}

// User tables sorted by name, leaving out SQLite's own sqlite_ tables. The default binary ordering
// puts capitalised names first, which is why preferences, runs and totals end the expected list.
QStringList tablesOf(const Database& db) {
    Statement st = db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name"));
    QStringList out;
    while (st.step()) out << st.text(0);
    return out;
}

}  // namespace

TEST(DataFiles, LogbookFilesHoldExactlyTheTablesAndFields) {
    ProgramFolder folder;
    for (const char* name : {"runlog.mdb", "sample.mdb"}) {
        Database db(folder.file(QString::fromLatin1(name)), Database::Mode::ReadOnly);
        // The logbook's own tables, and the record of imported runs beside them.
        EXPECT_EQ(tablesOf(db), (QStringList{"Courses", "Events", "Imports", "Laps", "Milestones",
                                             "Shoes", "Types", "preferences", "runs", "totals"}))
            << name;
        EXPECT_EQ(columnsOf(db, "Laps"),
                  (QStringList{"Run", "Lap", "Dist", "Hrs", "Min", "Sec", "pace"}));
        EXPECT_EQ(columnsOf(db, "Events"),
                  (QStringList{"Id", "Date", "Month", "Repeat", "SpecialEvent", "Display", "Color",
                               "Line1", "Line2", "Line3", "Remarks"}));
        EXPECT_EQ(
            columnsOf(db, "Courses"),
            (QStringList{"Id", "Courses", "Default", "Distance", "NoRuns", "BestTime", "WorstTime",
                         "LastTime", "LastPace", "Hrs", "mins", "secs", "route", "Map"}));
        // For runs, only the number of columns is pinned.
        EXPECT_EQ(columnsOf(db, "runs").size(), 31);
    }
    Database runners(folder.file("preferences.mdb"), Database::Mode::ReadOnly);
    EXPECT_EQ(tablesOf(runners), QStringList{"runners"});
    Database sample(folder.file("sample.mdb"), Database::Mode::ReadOnly);
    // The columns of the runners table and of a logbook's preferences table match one for one.
    EXPECT_EQ(columnsOf(runners, "runners"), columnsOf(sample, "preferences"));
}

TEST(DataFiles, DefaultsFileNeedsItsKey) {
    ProgramFolder folder;
    const QString path = folder.file("defaults.zpx");
    EXPECT_THROW(Database(path, Database::Mode::ReadOnly), DbError);  // sealed, not plain
    // DefaultsFile, holding the key, opens the same file and reads its row.
    DefaultsFile defaults(path);
    const auto row = defaults.row();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->defaultFile, "sample.mdb");
    EXPECT_EQ(row->defaultRunner, 1);
}

TEST(DataFiles, TemplateIsEmptyWithAStaleLifetimeRow) {
    ProgramFolder folder;
    Logbook book(folder.file("runlog.mdb"));
    // The template holds no runs, yet its lifetime row still reports zero runs, as text.
    EXPECT_EQ(book.runCount(), 0);
    EXPECT_EQ(book.highestRunNo(), 0);  // a new run gets number 1
    const auto row = book.lifetimeRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->noRuns, "0");
}

TEST(Database, MissingFileIsReportedWithItsName) {
    ProgramFolder folder(ProgramFolder::Empty{});
    try {
        Logbook book(folder.file("gone.mdb"));
        // Reached only if opening a missing file did not throw.
        FAIL() << "opened a missing file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("gone.mdb")) << e.message().toStdString();
    }
}

TEST(Database, TransactionRollsBackWhenAWriteFails) {
    ProgramFolder folder(ProgramFolder::Empty{});
    Logbook book = Logbook::create(folder.file("t.mdb"));
    kestrun::Run r;
    r.runNo = 1;
    r.date = QDate(2024, 5, 1);
    book.insertRun(r);
    try {
        // Run 2 and the laps are written inside tx; the failing INSERT throws before commit, and
        // leaving the block uncommitted must undo both, which the counts after the catch check.
        Transaction tx(book.db());
        r.runNo = 2;
        book.insertRun(r);
        book.replaceLaps(1, {Lap{1, 0, 1.0, 0, 7, 29, "7:29"}});  // nested: joins the outer one
        book.db().exec("INSERT INTO no_such_table VALUES (1)");
        tx.commit();
        FAIL() << "the bad statement did not throw";
    } catch (const DbError&) {
    }
    EXPECT_EQ(book.runCount(), 1);
    EXPECT_TRUE(book.laps(1).empty());
}

TEST(Database, ValuesAreBoundNeverPasted) {
    ProgramFolder folder(ProgramFolder::Empty{});
    Logbook book = Logbook::create(folder.file("t.mdb"));
    // The name carries a quote and SQL text; it must be stored and read back unchanged, with runs
    // still present.
    CatalogItem c = CatalogItem::blank(CatalogKind::Course, "O'Brien's Hill'); DROP TABLE runs;--");
    c.id = book.insertCatalogItem(c);
    EXPECT_TRUE(book.db().hasTable("runs"));
    EXPECT_EQ(book.catalogItem(CatalogKind::Course, c.id)->name, c.name);
}

TEST(Database, CompactionReplacesTheFileAndKeepsItsData) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    int before = 0;
    {
        Logbook book(path);
        before = book.runCount();
        // About 2 MB of random blobs are written and then dropped, leaving freed pages in the file
        // that only compaction gives back; the inner scope closes the logbook before the file is
        // measured.
        book.db().exec("CREATE TABLE filler (x)");
        book.db().exec(
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000) "
            "INSERT INTO filler SELECT randomblob(100) FROM c");
        book.db().exec("DROP TABLE filler");
    }
    const qint64 sizeBefore = QFileInfo(path).size();
    compactFile(path);
    EXPECT_LT(QFileInfo(path).size(), sizeBefore);
    // The scratch copy, named with .compact added, is gone afterwards.
    EXPECT_FALSE(QFile::exists(path + ".compact"));
    Logbook book(path);
    EXPECT_EQ(book.runCount(), before);
}

TEST(Database, CompactionOfADamagedFileLeavesTheOriginal) {
    ProgramFolder folder(ProgramFolder::Empty{});
    const QString path = folder.file("bad.mdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 8192 bytes of one letter are no SQLite file, so compaction must fail and leave the original
    // as it was.
    f.write(QByteArray(8192, 'x'));
    f.close();
    EXPECT_THROW(compactFile(path), DbError);
    EXPECT_EQ(QFileInfo(path).size(), 8192);
    EXPECT_FALSE(QFile::exists(path + ".compact"));
}

TEST(Database, CompactionKeepsPermissionsOwnerAndLinks) {
    ProgramFolder folder;
    const QString real = folder.file("sample.mdb");
    const QString link = folder.file("linked.mdb");
    const QByteArray realName = QFile::encodeName(real);
    // Sets a distinctive mode so the check below can tell it was kept.
    ASSERT_EQ(::chmod(realName.constData(), 0640), 0);
    // Giving a file away needs root; elsewhere only the mode is checked.
    const bool owned = ::chown(realName.constData(), 4321, 4321) == 0;
    // Compaction is run through this symbolic link, not through the real path.
    ASSERT_TRUE(QFile::link(real, link));
    {
        Logbook book(real);
        book.db().exec("CREATE TABLE filler (x)");
        book.db().exec(
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000) "
            "INSERT INTO filler SELECT randomblob(100) FROM c");
        book.db().exec("DROP TABLE filler");
    }
    const qint64 sizeBefore = QFileInfo(real).size();
    compactFile(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The link stays a link to the same target, so the compacted data went to the file it points
    // at.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_LT(QFileInfo(real).size(), sizeBefore);  // the target itself was compacted
    struct stat st {};
    ASSERT_EQ(::stat(realName.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Owner and group are checked only where the chown call worked.
    if (owned) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4321u);
    }
    EXPECT_GT(Logbook(link).runCount(), 0);
    EXPECT_FALSE(QFile::exists(real + ".compact"));
}

// A logbook another program may have open is compacted where it is: the same
// file (mode, links) shrinks, an idle handle goes on reading and writing it,
// and a program in the middle of a read makes it wait, then give up plainly.
TEST(Database, CompactionInPlaceKeepsTheFileAndWaitsForOthers) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    const QString linked = folder.file("linked.mdb");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    // A second hard link to the same file, so the link count after compaction shows the file was
    // not replaced.
    ASSERT_EQ(::link(name.constData(), QFile::encodeName(linked).constData()), 0);
    Logbook open(path);  // held by "another window" throughout
    const int runs = open.runCount();
    open.db().exec("CREATE TABLE filler (x)");
    open.db().exec(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000) "
        "INSERT INTO filler SELECT randomblob(100) FROM c");
    open.db().exec("DROP TABLE filler");
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);

    // Runs while open still holds its connection to the file.
    compactInPlace(path);
    struct stat after {};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the file itself, not a copy put in its place
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_LT(after.st_size, before.st_size);
    EXPECT_EQ(open.runCount(), runs);
    open.markLifetimeStale();  // the open handle still writes
    EXPECT_EQ(Logbook(linked).runCount(), runs);
    // No other file whose name starts with sample.mdb is left, such as a journal or a scratch
    // copy.
    EXPECT_EQ(QDir(folder.path()).entryList({"sample.mdb*"}, QDir::Files),
              QStringList{"sample.mdb"});

    // A reader in the middle of its work holds the file: the compaction waits
    // for it, then gives up with the file as it was.
    Database reader(path);
    // An open transaction with a stepped SELECT keeps the file held for reading, which is what
    // makes compactInPlace wait and then throw.
    reader.exec("BEGIN");
    Statement st = reader.prepare("SELECT count(*) FROM runs");
    ASSERT_TRUE(st.step());
    try {
        compactInPlace(path);
        FAIL() << "a file in use must not be compacted";
    } catch (const DbError& e) {
        // The message gives the reason and names the file.
        EXPECT_TRUE(e.message().contains("in use by another program")) << e.what();
        EXPECT_TRUE(e.message().contains("sample.mdb")) << e.what();
    }
    // The statement is released before COMMIT so the reader lets go of the file.
    st = Statement();
    reader.exec("COMMIT");
    // The failed attempt left the file at its compacted size, and the open logbook still reads it.
    EXPECT_EQ(QFileInfo(path).size(), after.st_size);
    EXPECT_EQ(open.runCount(), runs);
}

TEST(MultiLineText, StoredFormRoundTrips) {
    struct Case {
        // Each line break, \r\n or \n, is stored as a space, a newline and a space, so an empty
        // line becomes two spaces between breaks. Reading back gives plain \n, which is why the
        // expected text has \r\n replaced.
        QString typed, stored;
    } cases[] = {
        {"one line", "one line"},
        {"first\r\nsecond", "first \n second"},
        {"first\nsecond\nthird", "first \n second \n third"},
        {"a\n\nb", "a \n  \n b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toStoredText(c.typed), c.stored);
        QString back = c.typed;
        back.replace("\r\n", "\n");
        EXPECT_EQ(fromStoredText(c.stored), back);
    }
}

TEST(Runners, PreferencesCopyIsBoundAndReplacesTheRow) {
    ProgramFolder folder;
    RunnersFile runners(folder.file("preferences.mdb"));
    Runner r;
    r.runner = "Pat O'Neil";
    r.logName = "pat.mdb";
    r.starttab = 8;
    const qint64 id = runners.insertRunner(r);
    EXPECT_EQ(runners.runnerByName("pat o'neil")->id, id);  // names match without case
    // Copying twice leaves exactly one preferences row, so each copy replaces the row instead of
    // adding one.
    runners.copyRunnerToLogbook(r.runner, folder.file("runlog.mdb"));
    runners.copyRunnerToLogbook(r.runner, folder.file("runlog.mdb"));
    Database lb(folder.file("runlog.mdb"), Database::Mode::ReadOnly);
    Statement st = lb.prepare("SELECT runner, starttab FROM preferences");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "Pat O'Neil");
    EXPECT_EQ(st.integer(1), 8);
    EXPECT_FALSE(st.step());
}

TEST(Logbook, RunNumbersAreNeverRenumbered) {
    ProgramFolder folder(ProgramFolder::Empty{});
    Logbook book = Logbook::create(folder.file("t.mdb"));
    EXPECT_EQ(book.highestRunNo() + 1, 1);  // an empty logbook starts at 1
    std::vector<qint64> ids;
    for (int n = 1; n <= 3; ++n) {
        kestrun::Run r;
        // The next number is one above the highest in use.
        r.runNo = book.highestRunNo() + 1;
        r.date = QDate(2024, 1, n);
        ids.push_back(book.insertRun(r));
    }
    // Rows are deleted by their Run key, the id that insertRun returned, not by run number.
    book.db().prepare("DELETE FROM runs WHERE Run = ?").bind(1, ids[0]).run();
    EXPECT_EQ(book.run(ids[1])->runNo, 2);  // the others keep their numbers
    book.db().prepare("DELETE FROM runs WHERE Run = ?").bind(1, ids[2]).run();
    // Deleting the top run frees its number, so 3 is handed out again.
    EXPECT_EQ(book.highestRunNo() + 1, 3);  // the highest number is given again
    kestrun::Run r;
    const qint64 id = book.insertRun(r);
    EXPECT_GT(id, ids[2]);  // keys are never reused
}

TEST(Logbook, RunFieldsSurviveASaveAndReload) {
    ProgramFolder folder(ProgramFolder::Empty{});
    Logbook book = Logbook::create(folder.file("t.mdb"));
    kestrun::Run r;
    r.runNo = 7;
    // A leap day, a quote in the course name, padded time texts and a comment with an empty line
    // each test a field that a save could alter.
    r.date = QDate(2024, 2, 29);
    r.time = "18:45:00";
    r.course = "O'Brien's Hill";
    r.courseId = 3;
    r.disttot = 6.25;
    r.hrstot = 1;
    r.mintot = 5;
    r.sectot = 9;
    r.totalTime = " 1:05:09";
    r.paceTot = "  10:25";
    r.comments = toStoredText("First line\r\nsecond line\r\n\r\nlast");
    r.imageNo = 47;
    const qint64 id = book.insertRun(r);
    const auto back = book.run(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, r.date);
    EXPECT_EQ(back->time, r.time);
    EXPECT_EQ(back->course, r.course);
    EXPECT_EQ(back->totalTime, r.totalTime);
    EXPECT_EQ(back->paceTot, r.paceTot);
    EXPECT_DOUBLE_EQ(back->disttot, 6.25);
    EXPECT_EQ(back->imageNo, 47);
    EXPECT_TRUE(back->milestone.isNull());  // none picked: left unwritten
    EXPECT_EQ(back->milestoneId, 0);
    EXPECT_EQ(fromStoredText(back->comments), "First line\nsecond line\n\nlast");
    EXPECT_EQ(book.runsOnDate(QDate(2024, 2, 29)).size(), 1u);
    // The run is found through its courseId, set to 3 above.
    EXPECT_EQ(book.runsOf(CatalogKind::Course, 3).size(), 1u);
}
