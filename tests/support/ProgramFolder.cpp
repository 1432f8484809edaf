/*
 * Fills a temporary folder with copies of the build's fresh program files, leaving out
 * executables, and finds the shared fixtures folder.
 */
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kestrun::test {

ProgramFolder::ProgramFolder() {
    const QDir fresh(freshProgramDir());
    const QStringList entries = fresh.entryList(QDir::Files);
    // Throws before copying anything when sample.mdb is absent.
    if (!fresh.exists(QStringLiteral("sample.mdb"))) {
        throw std::runtime_error(
            "the fresh program files are missing (no sample.mdb); build first");
    }
    for (const QString& name : entries) {
        const QFileInfo info(fresh.filePath(name));
        if (info.isExecutable()) continue;
        QFile::copy(info.filePath(), file(name));
        // The copies are made owner read-write, so a test can change them.
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
    }
}

ProgramFolder::ProgramFolder(Empty) {}

QString ProgramFolder::file(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

QString ProgramFolder::freshProgramDir() {
    return QStringLiteral(KESTRUN_TEST_PROGRAM_DIR);
}

QString ProgramFolder::sharedDir() {
    // A work tree kept elsewhere names the folder in the environment.
    const QString named = qEnvironmentVariable("KESTRUN_SHARED_DIR");
    const QString dir = named.isEmpty() ? QStringLiteral(KESTRUN_TEST_SHARED_DIR) : named;
    // Resolves the path to its canonical form, and gives an empty string when the folder does not
    // exist.
    return QFileInfo::exists(dir) ? QDir(dir).canonicalPath() : QString();
}

}  // namespace kestrun::test
