// One writer per logbook: a second program on the same logbook is a
// reader, a killed writer blocks no one, and a logbook is replaced only
// when no other program has it open.
#include "logbook/Database.h"
#include "logbook/LogbookLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

// Another program holding the logbook's lock, until killed.
struct Holder {
    explicit Holder(const QString& path) {
        child.start(QStringLiteral(KESTRUN_KILL_CHILD), {QStringLiteral("lock"), path});
        if (child.waitForStarted() && child.waitForReadyRead(10000))
            role = QString::fromLatin1(child.readLine()).trimmed();
    }
    ~Holder() { kill(); }
    void kill() {
        if (child.state() == QProcess::NotRunning) return;
        child.kill();  // SIGKILL: no chance to clean up
        child.waitForFinished();
    }
    QProcess child;
    QString role;
};

}  // namespace

TEST(LogbookLock, SecondProgramIsAReaderUntilTheWriterIsKilled) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runner.mdb"));
    Holder other(path);
    ASSERT_EQ(other.role, QStringLiteral("writer"));
    {
        // Spelled another way, it is still the same logbook.
        LogbookLock here(dir.path() + QStringLiteral("/./runner.mdb"));
        EXPECT_FALSE(here.isWriter());
        EXPECT_FALSE(here.holdAlone());
        // A refused attempt leaves this program among the holders.
        Holder third(path);
        EXPECT_EQ(third.role, QStringLiteral("reader"));
        third.kill();
        EXPECT_FALSE(here.holdAlone());
    }
    other.kill();
    LogbookLock after(path);
    EXPECT_TRUE(after.isWriter());
    EXPECT_TRUE(after.holdAlone());
    after.releaseAlone();
    // Another logbook in the same folder is not affected.
    Holder elsewhere(dir.filePath(QStringLiteral("other.mdb")));
    EXPECT_EQ(elsewhere.role, QStringLiteral("writer"));
}

TEST(LogbookLock, HoldingAloneKeepsEveryOtherOpenerOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runner.mdb"));
    LogbookLock writer(path);
    ASSERT_TRUE(writer.isWriter());
    {
        // Within one program each lock is its own holder too.
        LogbookLock reader(path);
        EXPECT_FALSE(reader.isWriter());
        EXPECT_FALSE(writer.holdAlone());
        EXPECT_FALSE(reader.holdAlone());
    }
    ASSERT_TRUE(writer.holdAlone());
    // While it is replaced, no one opens it.
    EXPECT_THROW(LogbookLock{path}, DbError);
    writer.releaseAlone();
    LogbookLock later(path);
    EXPECT_FALSE(later.isWriter());
}

TEST(LogbookLock, AFolderThatCannotHoldLocksIsTold) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("locks")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(LogbookLock(dir.filePath(QStringLiteral("runner.mdb"))), DbError);
}
