// Damaged, hostile and locked data files: each is refused or survived with a
// plain message, never a crash and never a silent change.
#include "logbook/Database.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "support/FitWriter.h"
#include "support/Packing.h"
#include "support/ProgramFolder.h"
#include "support/RawSqlite.h"
#include "watchfiles/WatchFile.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>

using namespace kestrun;
using kestrun::test::ProgramFolder;
using kestrun::test::RawSqlite;

namespace {

// The message the user would see for whatever `action` throws.
QString messageOf(const std::function<void()>& action) {
    // Only DbError is caught, so any other exception still fails the test; the text comes from
    // DbError::message().
    try {
        action();
    } catch (const DbError& e) {
        return e.message();
    }
    // No test's contains check matches this text, so an action that throws nothing fails visibly,
    // with this text in the output.
    return QStringLiteral("(nothing was thrown)");
}

}  // namespace

TEST(HostileFiles, ATriggerInTheFileDoesNotRun) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    // The triggers are written through a raw connection, outside Logbook. If either one ever
    // fired, it would empty both runs and Laps.
    RawSqlite(path).exec(
        "CREATE TRIGGER t2 AFTER INSERT ON totals BEGIN DELETE FROM runs; DELETE FROM Laps; END;"
        "CREATE TRIGGER t3 AFTER UPDATE ON totals BEGIN DELETE FROM runs; DELETE FROM Laps; END;");
    Logbook book(path);
    const int runs = book.runCount();
    // The count must be positive, or an emptied runs table would not show.
    ASSERT_GT(runs, 0);
    // Emptied first so that the first writeLifetimeRow has to insert and the second has to update,
    // reaching each trigger's event in turn.
    book.db().exec("DELETE FROM totals");
    TotalsRow row;
    row.name = "LifeTime";
    row.noRuns = "1";
    book.writeLifetimeRow(row);  // adds the row: the insert trigger
    book.writeLifetimeRow(row);  // and again: the update trigger
    // An unchanged run count and a Laps table that still holds rows show that neither trigger ran.
    EXPECT_EQ(book.runCount(), runs);
    Statement laps = book.db().prepare("SELECT count(*) FROM Laps");
    ASSERT_TRUE(laps.step());
    EXPECT_GT(laps.integer(0), 0);
}

TEST(HostileFiles, ViewsDoNotRunAndTheSchemaCannotBeWritten) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    // A view over runs, planted outside the program.
    RawSqlite(path).exec("CREATE VIEW v AS SELECT * FROM runs");
    Logbook book(path);
    // Reading through the view is refused with DbError rather than returning the runs.
    EXPECT_THROW(book.db().prepare("SELECT * FROM v"), DbError);
    // Turning on writable_schema and editing sqlite_master in one call must throw, so this
    // connection cannot rewrite the file's schema text.
    EXPECT_THROW(book.db().exec("PRAGMA writable_schema = ON; "
                                "UPDATE sqlite_master SET sql = 'x' WHERE name = 'runs'"),
                 DbError);
}

TEST(HostileFiles, AMalformedSchemaEntryIsReportedNotFollowed) {
    ProgramFolder folder;
    for (const char* name : {"sample.mdb", "preferences.mdb", "runlog.mdb"}) {
        SCOPED_TRACE(name);
        const QString path = folder.file(QString::fromLatin1(name));
        test::breakSchema(path);
        // The Database is built inside the lambda, so messageOf catches a DbError thrown by its
        // constructor: opening alone must fail.
        const QString message = messageOf([&] { Database db(path); });
        // The message must name the file and say it is damaged, for each of the three files in
        // turn.
        EXPECT_TRUE(message.contains(QString::fromLatin1(name))) << message.toStdString();
        EXPECT_TRUE(message.contains("the file is damaged")) << message.toStdString();
    }
}

TEST(HostileFiles, AFieldTheFileLacksIsNamedNotReadAsAText) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    {
        Logbook book(path);
        // An unchanged sample file lacks no field. The block closes this Logbook before the raw
        // connection renames the column.
        EXPECT_FALSE(book.missingField().has_value());
    }
    // The file now lacks a field the program expects.
    RawSqlite(path).exec("ALTER TABLE runs RENAME COLUMN Date TO Datum");
    Logbook book(path);
    const auto lacking = book.missingField();
    ASSERT_TRUE(lacking.has_value());
    EXPECT_EQ(lacking->table, "runs");
    // missingField reports the name the program expects, Date, not the name now in the file.
    EXPECT_EQ(lacking->field, "Date");
    // A query that names it in double quotes fails instead of reading a constant.
    const QString message = messageOf(
        [&] { readList(book.db(), ListId::Runs, "SELECT * FROM [runs]  order by Date desc"); });
    // The failed list query's message names both the file and the lacking field.
    EXPECT_TRUE(message.contains("sample.mdb")) << message.toStdString();
    EXPECT_TRUE(message.contains("Date")) << message.toStdString();
}

TEST(HostileFiles, ALockedFileIsInUseByAnotherProgram) {
    ProgramFolder folder;
    struct Case {
        const char* file;
        std::function<void(const QString&, RawSqlite&)> use;
    };
    // In the first two cases the other connection holds the exclusive lock before the file is
    // opened. In the last case the file opens first, and only the insert meets the lock.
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
             Logbook book(p);  // open before the other program locks it, written after
             other.exec("BEGIN EXCLUSIVE");
             book.insertRun(kestrun::Run{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder.file(QString::fromLatin1(c.file));
        // A fresh raw connection for each case, passed by reference so the action takes its lock
        // at the right moment.
        RawSqlite other(path);
        const QString message = messageOf([&] { c.use(path, other); });
        EXPECT_TRUE(message.contains("in use by another program")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.file))) << message.toStdString();
    }
}

TEST(HostileFiles, AbsurdNumbersStoredAsTextSaturate) {
    ProgramFolder folder;
    const QString path = folder.file("sample.mdb");
    // The trailing x keeps each value from being a well-formed number, so it is stored as text.
    // The newest run gets the real number 1e300 instead.
    RawSqlite(path).exec(
        "UPDATE runs SET RunNo = '99999999999999999999999x', imageno = '-99999999999999999999999x' "
        "WHERE Run = (SELECT min(Run) FROM runs);"
        "UPDATE runs SET RunNo = 1e300 WHERE Run = (SELECT max(Run) FROM runs);");
    Logbook book(path);
    Statement first = book.db().prepare("SELECT RunNo, imageno FROM runs ORDER BY Run LIMIT 1");
    ASSERT_TRUE(first.step());
    // Text beyond the 64-bit range reads as LLONG_MAX and LLONG_MIN, saturated.
    EXPECT_EQ(first.integer(0), LLONG_MAX);
    EXPECT_EQ(first.integer(1), LLONG_MIN);
    const auto runs = book.allRunsByDate();
    // allRunsByDate is in date order, so the oldest row by Run, the one changed first, is found by
    // comparing the run field.
    const auto oldest = std::min_element(
        runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.run < b.run; });
    // The same values read into int fields saturate again, to INT_MAX and INT_MIN.
    EXPECT_EQ(oldest->runNo, INT_MAX);
    EXPECT_EQ(oldest->imageNo, INT_MIN);
    EXPECT_EQ(book.highestRunNo(), INT_MAX);

    const ListRows rows =
        readListRows(book.db(), "SELECT RunNo FROM runs ORDER BY Run DESC LIMIT 1", {}, {"RunNo"});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.integer(0, 0), LLONG_MAX);

    RawSqlite(folder.file("preferences.mdb"))
        .exec("UPDATE runners SET starttab = '99999999999999999999999x'");
    RunnersFile runners(folder.file("preferences.mdb"));
    EXPECT_EQ(runners.runner(1)->starttab, INT_MAX);
}

TEST(HostileFiles, HandlesAreOpenedWithoutTheEnginesMutexes) {
    ProgramFolder folder;
    Logbook book(folder.file("sample.mdb"));
    // Only a connection in serialized mode has a mutex of its own.
    EXPECT_EQ(sqlite3_db_mutex(book.db().handle()), nullptr);
    // The defaults file is checked as well, through its own database handle.
    DefaultsFile defaults(folder.file("defaults.zpx"));
    EXPECT_EQ(sqlite3_db_mutex(defaults.db().handle()), nullptr);
}

// ------------------------------------------------------------- watch files

namespace {

using kestrun::test::FitWriter;
using namespace kestrun::watch;

const QTimeZone& newYork() {
    // Built once, on the first call, and handed out by reference, so every case shares one zone
    // object.
    static const QTimeZone zone("America/New_York");
    return zone;
}

// A FIT file of `count` messages of one byte each: a definition of no
// fields for `global`, then data headers alone.
QByteArray oneByteMessages(std::uint16_t global, int count, char header = '\x80') {
    FitWriter w;
    // A record definition with only a timestamp, on local type 0.
    w.define(0, 20, {{253, 4, FitWriter::Uint32}});
    w.data(0, {FitWriter::fitTime(1700000000)});  // a time for the compressed headers
    // Local type 0 is then redefined as `global` with no fields, so each following header byte is
    // a whole message of that type.
    w.define(0, global, {});
    // With the default 0x80, each byte is a compressed-timestamp header for local type 0 with time
    // offset 0. With '\0', each byte is a normal data header for local type 0.
    w.raw(QByteArray(count, header));
    return w.finish();
}

// The pieces are joined with nothing between them: repeated("<a>", "<b/>", 2, "</a>") gives
// "<a><b/><b/></a>".
QByteArray repeated(const char* head, const char* each, int count, const char* tail) {
    QByteArray bytes(head);
    for (int i = 0; i < count; ++i) bytes += each;
    return bytes + tail;
}

}  // namespace

TEST(HostileWatchFiles, TinyMessagesCannotTakeTheMemory) {
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    const char* gpx = "<gpx creator=\"x\">";
    const char* tcx = "<TrainingCenterDatabase><Activities><Activity Sport=\"Running\">";
    const Case cases[] = {
        {"records of one byte", "x.fit", oneByteMessages(20, 400'000),
         "too many track points (over 360,000)"},
        {"sessions of one byte", "x.fit", oneByteMessages(18, 1'001, '\0'),
         "too many activities (over 1,000)"},
        {"laps of one byte", "x.fit", oneByteMessages(19, 10'001, '\0'),
         "too many laps (over 10,000)"},
        {"empty tracks", "x.gpx", repeated(gpx, "<trk/>", 1'001, "</gpx>"),
         "too many activities (over 1,000)"},
        {"empty points", "x.gpx",
         repeated("<gpx><trk><trkseg>", "<trkpt/>", 360'001, "</trkseg></trk></gpx>"),
         "too many track points (over 360,000)"},
        {"empty laps", "x.tcx",
         repeated(tcx, "<Lap/>", 10'001, "</Activity></Activities></TrainingCenterDatabase>"),
         "too many laps (over 10,000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes are gzipped even though the names end in .fit, .gpx or .tcx, so each small
        // input reaches its count only once expanded.
        const auto files =
            readWatchBytes(QString::fromLatin1(c.name), test::gzip(c.bytes), nullptr, newYork());
        // A refused input is still one entry, carrying the error, no activities and no content.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].error.toStdString(), c.error);
        EXPECT_TRUE(files[0].activities.empty());
        EXPECT_TRUE(files[0].content.isEmpty());
    }
    // Just under the limits, the same files are read.
    EXPECT_EQ(decodeWatchFile("x.fit", oneByteMessages(20, 359'999), newYork()).error, QString());
    // 1,000 empty tracks become 1,000 activities, one per track.
    EXPECT_EQ(decodeWatchFile("x.gpx", repeated(gpx, "<trk/>", 1'000, "</gpx>"), newYork())
                  .activities.size(),
              1'000u);
}

TEST(HostileWatchFiles, ArchivesAreBoundedAfterEveryLayerAndReadOneMemberAtATime) {
    // Five small .fit.gz members, each 60 MB when expanded: 300 MB together.
    const QByteArray bomb = test::gzip(QByteArray(60 << 20, '\0'));
    // Checks that the input itself is small, so any stop must come from expansion and not from the
    // archive's size.
    ASSERT_LT(bomb.size(), 100'000);
    const QByteArray bombs = test::zip({{"1.fit.gz", bomb},
                                        {"2.fit.gz", bomb},
                                        {"3.fit.gz", bomb},
                                        {"4.fit.gz", bomb},
                                        {"5.fit.gz", bomb}});
    const auto files = readWatchBytes("bombs.zip", bombs, nullptr, newYork());
    // Four members expand within the limit; the fifth stops the archive.
    ASSERT_EQ(files.size(), 5u);
    // Four members at 60 MB each make 240 MB, within 256 MB. The fifth would bring the total to
    // 300 MB, so its place goes to a row for the archive itself.
    EXPECT_EQ(files[3].name, u"bombs.zip/4.fit.gz");
    EXPECT_EQ(files.back().name, u"bombs.zip");
    EXPECT_EQ(files.back().error, u"the archive expands past 256 MB");

    // Each member is handed on before the next is read: a stop after the
    // first reads no more.
    std::atomic_bool stop{false};
    int handed = 0;
    // The callback form hands each file over as it is read. Setting stop in the first call leaves
    // the other four members unread.
    readWatchBytes("bombs.zip", bombs, &stop, newYork(), [&](WatchFile&&) {
        ++handed;
        stop = true;
    });
    EXPECT_EQ(handed, 1);

    // Thousands of empty members: the runs of one archive are bounded too.
    std::vector<std::string> names;
    for (int i = 0; i < 1'100; ++i) names.push_back(std::to_string(i) + ".fit");
    std::vector<std::pair<const char*, QByteArray>> empty;
    for (const std::string& n : names) empty.emplace_back(n.c_str(), QByteArray());
    const auto many = readWatchBytes("many.zip", test::zip(empty), nullptr, newYork());
    // 1,000 member rows, each an empty file, and one row for the archive saying the last 100
    // members were not read.
    ASSERT_EQ(many.size(), 1'001u);
    EXPECT_EQ(many[999].error, u"empty file");
    EXPECT_EQ(many.back().name, u"many.zip");
    EXPECT_EQ(many.back().error, u"more than 1,000 runs in the archive: the rest were not read");
}

TEST(HostileWatchFiles, ACancelStopsTheFileBeingRead) {
    // Set before the call, so every read stops at once.
    const std::atomic_bool cancel{true};
    const std::pair<const char*, QByteArray> cases[] = {
        {"x.fit", oneByteMessages(20, 100'000)},
        {"x.gpx", repeated("<gpx><trk><trkseg>", "<trkpt/>", 100, "</trkseg></trk></gpx>")},
        {"x.fit.gz", test::gzip(oneByteMessages(20, 100'000))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A plain FIT, a GPX and a gzipped FIT: each gives one entry that says it was cancelled
        // and holds no activities.
        const auto files = readWatchBytes(QString::fromLatin1(name), bytes, &cancel, newYork());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].error, u"not read: cancelled");
        EXPECT_TRUE(files[0].activities.empty());
        // Not cancelled, the same bytes are read.
        EXPECT_EQ(readWatchBytes(QString::fromLatin1(name), bytes, nullptr, newYork())[0].error,
                  QString());
    }
}

TEST(HostileWatchFiles, OnlyOrdinaryFilesAreOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("x.fit"));
    // A named pipe with a watch file's extension. Opening it for reading would block until a
    // writer arrives.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that gives up at once, should the pipe ever be opened for
    // reading: then the read would end instead of hanging the test.
    std::thread writer([&] {
        // Blocks until some reader opens the pipe, then closes at once, so that reader sees end of
        // file.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    });
    const QString refused =
        QStringLiteral("not an ordinary file: a folder, a device or a pipe is not read");
    // A pipe, a device that never ends and a folder all get the same refusal, each as one entry.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const auto files = readWatchFiles(path, nullptr, newYork());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].error, refused);
    }
    // Lets the writer go.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (reader >= 0) ::close(reader);
}
