// A program killed in the middle of a save or of Reset Totals leaves a sound
// logbook: every save that returned is there with all its laps, and nothing
// half-written is left.
#include "logbook/Logbook.h"
#include "logbook/ResetTotals.h"
#include "logbook/Runners.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <map>

using namespace kestrun;

namespace {

qint64 scalar(const Database& db, const QString& sql) {
    Statement st = db.prepare(sql);
    return st.step() ? st.integer(0) : -1;
}

struct Reported {
    std::map<qint64, int> laps;  // run key -> laps, for every save that returned
    int resets = 0;
    QStringList failures;  // why saves failed
};

Reported parse(const QByteArray& out) {
    Reported r;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "saved")
            r.laps[parts[1].toLongLong()] = parts[2].toInt();
        if (line == "reset") ++r.resets;
        if (line.startsWith("failed ")) r.failures << QString::fromUtf8(line.mid(7));
    }
    return r;
}

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("log.mdb"));
        runners = dir.filePath(QStringLiteral("preferences.mdb"));
        Logbook book = Logbook::create(path);
        for (CatalogKind kind :
             {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
            for (int i = 1; i <= 2; ++i) {
                book.insertCatalogItem(CatalogItem::blank(
                    kind, QStringLiteral("%1 %2").arg(catalogRunNameField(kind)).arg(i)));
            }
        }
        RunnersFile file = RunnersFile::create(runners);
        Runner r;
        r.runner = QStringLiteral("Runner");
        file.insertRunner(r);
    }

    // Runs the child for a random moment, kills it, and checks the files.
    void killAndCheck(const char* mode, int round) {
        SCOPED_TRACE(testing::Message() << mode << " round " << round);
        QProcess child;
        child.start(QStringLiteral(KESTRUN_KILL_CHILD), {QString::fromLatin1(mode), path, runners});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(100 + QRandomGenerator::global()->bounded(1500));
        child.kill();  // SIGKILL
        child.waitForFinished();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().data();
        const Reported done = parse(child.readAllStandardOutput());
        for (const auto& [id, laps] : done.laps) reported[id] = laps;
        saves += static_cast<int>(done.laps.size());
        resets += done.resets;
        checkFile();
    }

    // Every save that returned is there with all its laps, and the file is sound.
    void checkFile() {
        Logbook book(path);
        const Database& db = book.db();
        Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.step());
        ASSERT_EQ(check.text(0), QStringLiteral("ok"));
        for (const auto& [id, laps] : reported) {
            ASSERT_TRUE(book.run(id)) << "run " << id << " lost";
            ASSERT_EQ(static_cast<int>(book.laps(id).size()), laps) << "run " << id;
        }
        // No laps without their run, no run without its laps.
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM Laps WHERE Run NOT IN (SELECT Run FROM runs)"),
                  0);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM runs WHERE Run NOT IN (SELECT Run FROM Laps)"),
                  0);
        // Every run is counted once by its course, type and shoes: by the
        // save that added it or by the reset that rebuilt them.
        const qint64 runs = scalar(db, "SELECT count(*) FROM runs");
        EXPECT_EQ(scalar(db, "SELECT sum(NoRuns) FROM Courses"), runs);
        EXPECT_EQ(scalar(db, "SELECT sum(NoRuns) FROM Types"), runs);
        EXPECT_EQ(scalar(db, "SELECT sum(NoRuns) FROM Shoes"), runs);
        // Run numbers are 1..n, whether or not a renumbering was under way.
        EXPECT_EQ(scalar(db, "SELECT count(DISTINCT RunNo) FROM runs"), runs);
        EXPECT_EQ(scalar(db, "SELECT coalesce(max(RunNo), 0) FROM runs"), runs);
        // The runner's last values belong to the last run saved: the two
        // files were committed together.
        const qint64 lastTemp =
            scalar(db, "SELECT temp FROM runs WHERE Run = (SELECT max(Run) FROM runs)");
        if (runs > 0) {
            EXPECT_EQ(RunnersFile(runners).runner(1)->lastTemp, QString::number(lastTemp));
        }
    }

    QTemporaryDir dir;
    QString path;
    QString runners;
    std::map<qint64, int> reported;
    int saves = 0;
    int resets = 0;
};

}  // namespace

TEST_F(KillTest, KilledSavesAndResetsLeaveASoundLogbook) {
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        killAndCheck(round % 2 ? "reset" : "save", round);
        if (HasFatalFailure()) return;
    }
    // The rounds did real work, or they prove nothing.
    EXPECT_GT(saves, kRounds / 2);
    EXPECT_GT(resets, 0);
    RecordProperty("saves", saves);
    RecordProperty("resets", resets);
    std::printf("%d kills: %d saves and %d resets returned before them\n", kRounds, saves, resets);
}

// Reset Totals compacts a logbook that a second program holds open and keeps
// saving into: no save of that program is lost, the file stays sound, and the
// program goes on saving afterwards.
TEST_F(KillTest, ResetsWhileAnotherProgramSavesLoseNothing) {
    QProcess writer;
    writer.start(QStringLiteral(KESTRUN_KILL_CHILD), {QStringLiteral("hold"), path, runners});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray out;
    // Failed saves report as well, so the wait has an end of its own.
    const auto savesSoFar = [&](int atLeast) {
        const QDeadlineTimer deadline(60000);
        while (static_cast<int>(parse(out).laps.size()) < atLeast) {
            if (deadline.hasExpired() || !writer.waitForReadyRead(30000)) return false;
            out += writer.readAllStandardOutput();
        }
        return true;
    };
    ASSERT_TRUE(savesSoFar(3)) << writer.readAllStandardError().data();
    constexpr int kResets = 6;
    int compacted = 0;
    for (int i = 0; i < kResets; ++i) {
        try {
            const ResetResult r = resetTotals(path, ResetChoice::All);
            if (r.compacted) ++compacted;
            EXPECT_EQ(r.compacted, r.compactProblem.isEmpty());
        } catch (const DbError& e) {
            // A reset too may find the file busy for too long; it then changes nothing.
            EXPECT_TRUE(e.message().contains(QStringLiteral("in use by another program")))
                << e.what();
        }
        // Each reset finds the writer between saves and leaves it saving.
        out += writer.readAllStandardOutput();
        ASSERT_TRUE(savesSoFar(static_cast<int>(parse(out).laps.size()) + 2))
            << writer.readAllStandardError().data();
    }
    // The writer's handle still writes to the logbook itself.
    const int afterResets = static_cast<int>(parse(out).laps.size());
    ASSERT_TRUE(savesSoFar(afterResets + 5)) << writer.readAllStandardError().data();
    writer.kill();
    writer.waitForFinished();
    out += writer.readAllStandardOutput();

    const Reported done = parse(out);
    reported = done.laps;
    checkFile();
    // Saves may wait for a reset or be told the file is busy; nothing else.
    for (const QString& why : done.failures)
        EXPECT_TRUE(why.contains(QStringLiteral("in use by another program"))) << why.toStdString();
    EXPECT_GT(compacted, 0) << "the resets never compacted the file";
    std::printf("%d resets (%d compacted) beside %zu saves, %lld failed as busy\n", kResets,
                compacted, done.laps.size(), static_cast<long long>(done.failures.size()));
}
