// Where the programs keep the runner's files: beside a writable program,
// in the per-user folder of a read-only install, filled on the first start
// from the shipped files without ever replacing one the runner has.
#include "logbook/DataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

// A failed ASSERT here returns only from this helper, so the calling test goes on and the missing
// file shows up in its later checks.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // Gives an empty array when the file cannot be opened, so a missing file simply fails the
    // comparison that follows.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(DataFolder, ChoosesByLayoutAndWritability) {
    QTemporaryDir root;
    const QDir r(root.path());
    r.mkpath(QStringLiteral("flat"));
    r.mkpath(QStringLiteral("usr/bin"));
    r.mkpath(QStringLiteral("usr/share/kestrun"));
    r.mkpath(QStringLiteral("lonely/bin"));  // a bin/ without share/kestrun
    const QString user = r.filePath(QStringLiteral("home/.local/share/kestrun"));
    // yes and no answer every writability question the same way, letting each case choose
    // writability without touching the disk.
    const auto yes = [](const QString&) { return true; };
    const auto no = [](const QString&) { return false; };

    // A null data means the per-user folder is expected. Read together, the cases say that a bin
    // folder with share/kestrun beside it takes its resources from share and keeps data per-user
    // even when writable. Any other layout keeps both beside the program unless that folder is not
    // writable.
    struct Case {
        const char* exe;
        bool writable;
        const char* data;
        const char* resources;
        bool perUser;
    } cases[] = {
        {"flat", true, "flat", "flat", false},
        {"flat", false, nullptr, "flat", true},
        {"usr/bin", true, nullptr, "usr/share/kestrun", true},
        {"usr/bin", false, nullptr, "usr/share/kestrun", true},
        {"lonely/bin", true, "lonely/bin", "lonely/bin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + (c.writable ? " writable" : " read-only"));
        const QString exe = r.filePath(QString::fromLatin1(c.exe));
        const DataFolders f =
            chooseDataFolders(exe, user, c.writable ? WritableCheck(yes) : WritableCheck(no));
        // programs always echoes the executable's folder unchanged.
        EXPECT_EQ(f.programs, exe);
        EXPECT_EQ(f.data, c.data ? r.filePath(QString::fromLatin1(c.data)) : user);
        EXPECT_EQ(f.resources, r.filePath(QString::fromLatin1(c.resources)));
        EXPECT_EQ(f.perUser, c.perUser);
    }
}

TEST(DataFolder, RealWritableCheck) {
    QTemporaryDir dir;
    // The check answers false for a folder that does not exist.
    EXPECT_TRUE(folderIsWritable(dir.path()));
    EXPECT_FALSE(folderIsWritable(dir.filePath(QStringLiteral("missing"))));
    // Hidden entries are listed too, so a dot-named probe left behind would also fail this check.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());  // the probe leaves nothing behind
}

TEST(DataFolder, SeedsMissingFilesAndNeverReplacesTheRunners) {
    QTemporaryDir root;
    const QDir r(root.path());
    r.mkpath(QStringLiteral("share"));
    // The data folder lies several levels below folders that do not exist yet, so seeding has to
    // create the whole path.
    DataFolders f;
    f.programs = r.filePath(QStringLiteral("bin"));
    f.resources = r.filePath(QStringLiteral("share"));
    f.data = r.filePath(QStringLiteral("user/deep/kestrun"));
    f.perUser = true;
    // Shipped files are left read-only so the check below proves that each copy is made writable
    // for its owner instead of keeping the source's mode.
    for (const QString& name : seededFiles()) {
        writeFile(QDir(f.resources).filePath(name), "shipped " + name.toUtf8());
        QFile::setPermissions(QDir(f.resources).filePath(name),
                              QFile::ReadOwner | QFile::ReadGroup);
    }
    // An empty string means seeding reported no problem.
    EXPECT_EQ(seedDataFolder(f), QString());
    const QDir data(f.data);
    for (const QString& name : seededFiles()) {
        EXPECT_EQ(readFile(data.filePath(name)), "shipped " + name.toUtf8());
        EXPECT_TRUE(QFileInfo(data.filePath(name)).permissions() & QFile::WriteOwner)
            << name.toStdString();
    }
    // Only the seeded files, no scratch copies.
    EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden).size(), seededFiles().size());

    // The runner's own files survive every later start; a lost one returns.
    writeFile(data.filePath(QStringLiteral("preferences.mdb")), "the runner's");
    QFile::remove(data.filePath(QStringLiteral("sample.mdb")));
    // A second start over a filled folder also reports no problem.
    EXPECT_EQ(seedDataFolder(f), QString());
    EXPECT_EQ(readFile(data.filePath(QStringLiteral("preferences.mdb"))), "the runner's");
    EXPECT_EQ(readFile(data.filePath(QStringLiteral("sample.mdb"))), "shipped sample.mdb");
}

TEST(DataFolder, ProgramFolderIsNeverSeededAndMissingFilesAreTold) {
    QTemporaryDir root;
    // The fields, in order, are programs, data, resources and perUser. With data beside the
    // program and perUser false, seeding does nothing and reports no problem, even though none of
    // the shipped files exist.
    DataFolders beside{root.path(), root.path(), root.path(), false};
    EXPECT_EQ(seedDataFolder(beside), QString());
    EXPECT_TRUE(QDir(root.path()).isEmpty());

    // A per-user data folder with an empty resources folder makes seeding return a text naming the
    // missing shipped file instead of throwing.
    DataFolders installed{root.path(), root.filePath(QStringLiteral("user")), root.path(), true};
    const QString problem = seedDataFolder(installed);
    EXPECT_TRUE(problem.contains(QStringLiteral("\"defaults.zpx\" is missing")))
        << problem.toStdString();
}

TEST(DataFolder, RunnersOwnCopyOfAShippedFileWins) {
    QTemporaryDir root;
    const QDir r(root.path());
    r.mkpath(QStringLiteral("data"));
    r.mkpath(QStringLiteral("share"));
    DataFolders f{root.path(), r.filePath(QStringLiteral("data")),
                  r.filePath(QStringLiteral("share")), true};
    // With no copy in the data folder, the shipped file in resources is returned; once the runner
    // has a copy, that path wins.
    EXPECT_EQ(resourceFile(f, QStringLiteral("kestrun.rpt")),
              r.filePath(QStringLiteral("share/kestrun.rpt")));
    writeFile(r.filePath(QStringLiteral("data/kestrun.rpt")), "own");
    EXPECT_EQ(resourceFile(f, QStringLiteral("kestrun.rpt")),
              r.filePath(QStringLiteral("data/kestrun.rpt")));
}
