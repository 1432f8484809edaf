// The data generator writes only what is missing, so a rebuild never throws
// away the runners and logbooks a user made in the program folder.
#include "logbook/Runners.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

int makeData(const QString& folder, bool replace = false) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QStringList args;
    if (replace) args << "--replace";
    p.start(QStringLiteral(KESTRUN_MAKEDATA), args << folder);
    if (!p.waitForFinished(120000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList runnerNames(const QString& folder) {
    QStringList names;
    for (const Runner& r : RunnersFile(folder + "/preferences.mdb").allRunners()) names << r.runner;
    return names;
}

}  // namespace

TEST(Generator, ARunnerAddedToTheProgramFolderSurvivesARebuild) {
    ProgramFolder folder{ProgramFolder::Empty{}};
    const QString dir = folder.path();
    ASSERT_EQ(makeData(dir), 0);
    const QStringList files = {"runlog.mdb", "sample.mdb", "preferences.mdb", "defaults.zpx",
                               "map.bmp"};
    for (const QString& f : files) EXPECT_TRUE(QFile::exists(folder.file(f))) << f.toStdString();

    {
        RunnersFile runners(folder.file("preferences.mdb"));
        Runner alice;
        alice.runner = "Alice";
        alice.logName = "alice.mdb";
        runners.insertRunner(alice);
        DefaultsFile(folder.file("defaults.zpx")).setRow({"alice.mdb", 2});
    }
    ASSERT_TRUE(QFile::copy(folder.file("runlog.mdb"), folder.file("alice.mdb")));
    QFile::remove(folder.file("map.bmp"));

    // A rebuild: what is there stays, what is missing comes back.
    ASSERT_EQ(makeData(dir), 0);
    EXPECT_EQ(runnerNames(dir), (QStringList{"Alice", "Sample Runner"}));  // by name
    EXPECT_EQ(DefaultsFile(folder.file("defaults.zpx")).row()->defaultFile, "alice.mdb");
    EXPECT_TRUE(QFile::exists(folder.file("map.bmp")));
    EXPECT_TRUE(QFile::exists(folder.file("alice.mdb")));
    // No temporary file is left behind.
    const QStringList all = QDir(dir).entryList(QDir::Files);
    for (const QString& f : all)
        EXPECT_TRUE(files.contains(f) || f == "alice.mdb") << f.toStdString();

    // Only an explicit request replaces them.
    ASSERT_EQ(makeData(dir, true), 0);
    EXPECT_EQ(runnerNames(dir), (QStringList{"Sample Runner"}));
    EXPECT_EQ(DefaultsFile(folder.file("defaults.zpx")).row()->defaultFile, "sample.mdb");
}
