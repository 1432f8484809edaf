// Snapshots before risky work: real copies of a real logbook, the last ten
// kept, listed with their runs, and restored over the logbook after the
// state it replaces was kept too.
#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/Snapshots.h"
#include "support/ProgramFolder.h"
#include "support/RawSqlite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

using namespace kestrun;

namespace {

// Opened read-only, so counting never changes the file. It gives -1 when no row comes back.
qint64 runsOf(const QString& path) {
    Database db(path, Database::Mode::ReadOnly);
    Statement st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM runs"));
    return st.step() ? st.integer(0) : -1;
}

// An ASSERT failure here only returns from this helper, and the test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Deletes runs through raw SQLite, so that each snapshot taken afterwards holds a different run
// count for the tests to recognise.
void dropRuns(const QString& path, int count) {
    test::RawSqlite db(path);
    db.exec(QStringLiteral("DELETE FROM runs WHERE Run IN (SELECT Run FROM runs LIMIT %1)")
                .arg(count)
                .toUtf8()
                .constData());
}

class Snapshots : public ::testing::Test {
  protected:
    // Every test works on its own copy of the sample logbook. More than 20 runs leaves room for
    // the dropRuns calls.
    void SetUp() override {
        path = folder.file(QStringLiteral("sample.mdb"));
        ASSERT_GT(runsOf(path), 20);
    }
    // An empty QDateTime is passed so that the fixed moment a test set does not carry into the
    // next test.
    void TearDown() override { Clock::setNow({}); }
    QStringList backups() const {
        // Hidden files are included, so half-made or leftover files in the backups folder are
        // counted too.
        return QDir(backupsFolder(path)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    test::ProgramFolder folder;
    QString path;
};

}  // namespace

// Twelve snapshots are taken an hour apart, each followed by dropping one run, so every snapshot
// has its own run count. The list keeps the ten newest, newest first: entry i is snapshot 11 - i.
TEST_F(Snapshots, KeepsTheLastTenNewestFirstWithTheirRuns) {
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0, 0));
    std::vector<qint64> runs;
    for (int i = 0; i < 12; ++i) {
        Clock::setNow(start.addSecs(i * 3600));
        runs.push_back(runsOf(path));
        const Snapshot s = takeSnapshot(path);
        EXPECT_EQ(s.runs, runs.back());
        // Snapshots go to a "backups" folder beside the logbook.
        EXPECT_EQ(QFileInfo(s.path).dir().path(),
                  QDir(folder.path()).filePath(QStringLiteral("backups")));
        dropRuns(path, 1);
    }
    // A snapshot of another logbook whose name begins alike is not one of these.
    const QString other = folder.file(QStringLiteral("sample.mdb.old"));
    ASSERT_TRUE(QFile::copy(path, other));
    // The other logbook's name starts with "sample.mdb", so its snapshot checks that listing
    // matches the whole logbook name.
    takeSnapshot(other);

    const std::vector<Snapshot> list = listSnapshots(path);
    ASSERT_EQ(list.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const QDateTime taken = start.addSecs((11 - i) * 3600);
        EXPECT_EQ(list[i].taken, taken) << i;
        EXPECT_EQ(list[i].runs, runs[11 - i]) << i;
        // Named by the moment in UTC, so that names sort as the moments do.
        EXPECT_EQ(QFileInfo(list[i].path).fileName(),
                  QStringLiteral("sample.mdb.%1Z.snapshot")
                      .arg(taken.toUTC().toString(QStringLiteral("yyyy-MM-dd_HHmmss"))));
    }
    EXPECT_EQ(listSnapshots(other).size(), 1u);
    // Eleven files: this logbook's ten and the other logbook's one.
    EXPECT_EQ(backups().size(), 11);  // nothing half-made left over
}

// Two snapshots in the same second must get different paths. The newer one, with two runs fewer,
// lists first.
TEST_F(Snapshots, TwoInOneSecondAreBothKept) {
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0)));
    const Snapshot a = takeSnapshot(path);
    dropRuns(path, 2);
    const Snapshot b = takeSnapshot(path);
    EXPECT_NE(a.path, b.path);
    const auto list = listSnapshots(path);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, b.path);
    EXPECT_EQ(list[0].runs + 2, list[1].runs);
}

// A file that is not a database, and a missing file, both throw and leave no file in the backups
// folder. A plain file standing where the folder belongs also throws, with a message that mentions
// snapshot.
TEST_F(Snapshots, AFailedSnapshotThrowsAndLeavesNothing) {
    // Not a database.
    const QString junk = folder.file(QStringLiteral("junk.mdb"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(takeSnapshot(junk), DbError);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_THROW(takeSnapshot(folder.file(QStringLiteral("missing.mdb"))), DbError);

    // No room for the folder: a file stands where it belongs.
    QDir(backupsFolder(path)).removeRecursively();
    {
        QFile f(backupsFolder(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    try {
        takeSnapshot(path);
        FAIL() << "no snapshot can be made";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("snapshot"))) << e.message().toStdString();
    }
}

// Restoring first takes a snapshot of the state being replaced, so there are two snapshots
// afterwards. The newest holds the five-runs-short state, and the restored logbook passes SQLite's
// integrity check.
TEST_F(Snapshots, RestoreKeepsTheReplacedStateFirst) {
    const qint64 before = runsOf(path);
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0)));
    const Snapshot kept = takeSnapshot(path);
    dropRuns(path, 5);
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(8, 0, 0)));
    restoreSnapshot(path, kept);
    EXPECT_EQ(runsOf(path), before);
    const auto list = listSnapshots(path);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].runs, before - 5);  // the state before the restore
    {
        Database db(path, Database::Mode::ReadOnly);
        Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), QStringLiteral("ok"));
    }
}

// A "-journal" file beside the logbook is SQLite's rollback journal name, and restoring refuses
// while one exists. The logbook keeps its current runs.
TEST_F(Snapshots, RestoreRefusesWhileAJournalLiesBeside) {
    const Snapshot kept = takeSnapshot(path);
    dropRuns(path, 5);
    const qint64 now = runsOf(path);
    {
        QFile journal(path + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("x");
    }
    EXPECT_THROW(restoreSnapshot(path, kept), DbError);
    QFile::remove(path + QStringLiteral("-journal"));
    EXPECT_EQ(runsOf(path), now);
}

// After kSnapshotsKept hourly snapshots, one more is taken with the clock 30 days earlier. By time
// it is the oldest, yet it survives at the end of the list. The first hourly one is removed
// instead: with ten kept, the list runs from hour 9 down to hour 1, then the new one.
TEST_F(Snapshots, TheOneJustTakenIsKeptWhenTheClockWasSetBack) {
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0, 0));
    for (int i = 0; i < kSnapshotsKept; ++i) {
        Clock::setNow(start.addSecs(i * 3600));
        takeSnapshot(path);
    }
    dropRuns(path, 3);
    Clock::setNow(start.addDays(-30));
    const Snapshot before = takeSnapshot(path);
    ASSERT_TRUE(QFileInfo::exists(before.path));
    const auto list = listSnapshots(path);
    ASSERT_EQ(list.size(), size_t(kSnapshotsKept));
    EXPECT_EQ(list.back().path, before.path);
    EXPECT_EQ(list.back().runs, runsOf(path));
    // The oldest of the others made room.
    EXPECT_EQ(list.front().taken, start.addSecs((kSnapshotsKept - 1) * 3600));
    EXPECT_EQ(list[kSnapshotsKept - 2].taken, start.addSecs(3600));
}

TEST_F(Snapshots, SortedByTheMomentAcrossZonesAndOldLocalNames) {
    // 08:00 at UTC+5 is 03:00 UTC; 07:00 at UTC-5, taken later, is 12:00 UTC.
    const QDateTime east(QDate(2026, 3, 1), QTime(8, 0), QTimeZone(5 * 3600));
    const QDateTime west(QDate(2026, 3, 1), QTime(7, 0), QTimeZone(-5 * 3600));
    Clock::setNow(east);
    const Snapshot first = takeSnapshot(path);
    dropRuns(path, 1);
    Clock::setNow(west);
    const Snapshot second = takeSnapshot(path);
    EXPECT_TRUE(second.path.endsWith(QStringLiteral(".2026-03-01_120000Z.snapshot")))
        << second.path.toStdString();
    // A snapshot named in local time by an earlier version of the program.
    const QDateTime local(QDate(2026, 3, 1), QTime(6, 0), QTimeZone::systemTimeZone());
    const QString old =
        QDir(backupsFolder(path))
            .filePath(QStringLiteral("sample.mdb.%1.snapshot")
                          .arg(local.toString(QStringLiteral("yyyy-MM-dd_HHmmss"))));
    ASSERT_TRUE(QFile::copy(first.path, old));

    // The list must be newest first by the actual moment, whatever zone each name was written in.
    std::vector<QDateTime> expected = {east, west, local};
    std::sort(expected.begin(), expected.end(), std::greater<>());
    const auto list = listSnapshots(path);
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].taken, expected[i]) << i;
}

// Half-written ".part" files of this logbook go when the next snapshot is taken: the -journal file
// beside one, a "-2" name, and an old local-time name without "Z". Another logbook's part file, a
// name with no timestamp, and an unrelated file must stay.
TEST_F(Snapshots, CopiesCutShortGoAtTheNextSnapshot) {
    const QDir dir(backupsFolder(path));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QStringList cutShort = {
        QStringLiteral("sample.mdb.2026-03-01_080000Z.snapshot.part"),
        QStringLiteral("sample.mdb.2026-03-01_080000Z.snapshot.part-journal"),
        QStringLiteral("sample.mdb.2026-03-01_080000Z-2.snapshot.part"),
        QStringLiteral("sample.mdb.2026-02-01_080000.snapshot.part"),
    };
    const QStringList others = {
        // Another logbook's, and files that are not scratch copies.
        QStringLiteral("other.mdb.2026-03-01_080000Z.snapshot.part"),
        QStringLiteral("sample.mdb.notes.snapshot.part"),
        QStringLiteral("readme.txt"),
    };
    for (const QString& name : cutShort + others) writeFile(dir.filePath(name), "half");
    const Snapshot s = takeSnapshot(path);
    QStringList expected = others;
    expected << QFileInfo(s.path).fileName();
    expected.sort();
    EXPECT_EQ(backups(), expected);
}

// A foreign database, the runners file, a logbook missing a column, and a non-database are placed
// under snapshot names. None is listed, and restoring any of them throws without touching the
// logbook.
TEST_F(Snapshots, OnlyLogbooksAreOfferedOrPutBack) {
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0)));
    const Snapshot real = takeSnapshot(path);
    const QDir dir(backupsFolder(path));
    const auto named = [&dir](int day) {
        return dir.filePath(QStringLiteral("sample.mdb.2026-03-%1_080000Z.snapshot")
                                .arg(day, 2, 10, QLatin1Char('0')));
    };
    // A database of one foreign table.
    {
        test::RawSqlite db(named(2));
        db.exec("CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES ('hi');");
    }
    // The runners file, copied in by hand.
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("preferences.mdb")), named(3)));
    // A logbook whose runs lack a field the program reads.
    ASSERT_TRUE(QFile::copy(path, named(4)));
    // Pulse is a runs column the program reads, so without it this copy no longer counts as a
    // logbook.
    test::RawSqlite(named(4)).exec("ALTER TABLE runs DROP COLUMN Pulse");
    // Not a database at all.
    writeFile(named(5), QByteArray(4096, 'x'));

    const auto list = listSnapshots(path);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, real.path);

    dropRuns(path, 4);
    const qint64 now = runsOf(path);
    for (int day : {2, 3, 4, 5}) {
        try {
            restoreSnapshot(path, Snapshot{named(day), {}, 1});
            ADD_FAILURE() << "put back " << day;
        } catch (const DbError& e) {
            // Only the three databases are checked for the message; the non-database file only has
            // to throw.
            if (day != 5) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("not a Kestrun logbook")))
                    << e.message().toStdString();
            }
        }
        // The run count is checked after each attempt, so a partial restore by any one of them
        // would show.
        EXPECT_EQ(runsOf(path), now) << day;
    }
    // Nothing was replaced, so nothing was kept either.
    EXPECT_EQ(listSnapshots(path).size(), 1u);
}
