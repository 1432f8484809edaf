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

using namespace kestrun;

namespace {

qint64 runsOf(const QString& path) {
    Database db(path, Database::Mode::ReadOnly);
    Statement st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM runs"));
    return st.step() ? st.integer(0) : -1;
}

void dropRuns(const QString& path, int count) {
    test::RawSqlite db(path);
    db.exec(QStringLiteral("DELETE FROM runs WHERE Run IN (SELECT Run FROM runs LIMIT %1)")
                .arg(count)
                .toUtf8()
                .constData());
}

class Snapshots : public ::testing::Test {
  protected:
    void SetUp() override {
        path = folder.file(QStringLiteral("sample.mdb"));
        ASSERT_GT(runsOf(path), 20);
    }
    void TearDown() override { Clock::setNow({}); }
    QStringList backups() const {
        return QDir(backupsFolder(path)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    test::ProgramFolder folder;
    QString path;
};

}  // namespace

TEST_F(Snapshots, KeepsTheLastTenNewestFirstWithTheirRuns) {
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0, 0));
    std::vector<qint64> runs;
    for (int i = 0; i < 12; ++i) {
        Clock::setNow(start.addSecs(i * 3600));
        runs.push_back(runsOf(path));
        const Snapshot s = takeSnapshot(path);
        EXPECT_EQ(s.runs, runs.back());
        EXPECT_EQ(QFileInfo(s.path).dir().path(),
                  QDir(folder.path()).filePath(QStringLiteral("backups")));
        dropRuns(path, 1);
    }
    // A snapshot of another logbook whose name begins alike is not one of these.
    const QString other = folder.file(QStringLiteral("sample.mdb.old"));
    ASSERT_TRUE(QFile::copy(path, other));
    takeSnapshot(other);

    const std::vector<Snapshot> list = listSnapshots(path);
    ASSERT_EQ(list.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list[i].taken, start.addSecs((11 - i) * 3600)) << i;
        EXPECT_EQ(list[i].runs, runs[11 - i]) << i;
        EXPECT_TRUE(QFileInfo(list[i].path)
                        .fileName()
                        .startsWith(QStringLiteral("sample.mdb.2026-03-01_")));
    }
    EXPECT_EQ(listSnapshots(other).size(), 1u);
    EXPECT_EQ(backups().size(), 11);  // nothing half-made left over
}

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
