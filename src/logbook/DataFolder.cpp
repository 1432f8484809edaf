/*
 * Decides where the shipped files and the runner's data live, and fills a per-user data folder
 * with copies of the shipped files. chooseDataFolders picks one of three layouts from the
 * executable's folder. seedDataFolder then copies in each file of seededFiles that the data folder
 * lacks. dataFoldersAtStart runs the two in that order, using the per-user location. resourceFile
 * later prefers the data folder's copy of a file to the shipped one.
 */
#include "logbook/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace kestrun {

namespace {

// Programs installed as <prefix>/bin/kestrun find their shipped files in
// <prefix>/share/kestrun.
QString installedResources(const QString& executableDir) {
    const QDir bin(executableDir);
    // Only a folder named exactly "bin" counts: for /usr/bin the result is /usr/share/kestrun when
    // that folder exists, and empty otherwise.
    if (bin.dirName() != QLatin1String("bin")) return {};
    const QString share = QDir::cleanPath(bin.filePath(QStringLiteral("../share/kestrun")));
    return QFileInfo(share).isDir() ? share : QString();
}

}  // namespace

QStringList seededFiles() {
    return {QStringLiteral("preferences.mdb"), QStringLiteral("defaults.zpx"),
            QStringLiteral("runlog.mdb"), QStringLiteral("sample.mdb")};
}

QString perUserDataFolder() {
    // The application data location of "kestrun", spelled out so that
    // ferrox3 finds the same folder as kestrun.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kestrun"));
}

bool folderIsWritable(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kestrun-probe-XXXXXX")));
    // Creating a uniquely named file is the test itself, and QTemporaryFile removes it again when
    // it goes out of scope.
    return probe.open();
}

DataFolders chooseDataFolders(const QString& executableDir, const QString& perUserDir,
                              const WritableCheck& writable) {
    DataFolders f;
    f.programs = QDir::cleanPath(executableDir);
    const QString shared = installedResources(f.programs);
    // An installed layout keeps data per user even when the executable's folder happens to be
    // writable.
    if (!shared.isEmpty()) {
        f.resources = shared;
        f.data = QDir::cleanPath(perUserDir);
        f.perUser = true;
    } else if (writable(f.programs)) {
        f.resources = f.programs;
        f.data = f.programs;
    } else {
        f.resources = f.programs;
        f.data = QDir::cleanPath(perUserDir);
        f.perUser = true;
    }
    return f;
}

QString seedDataFolder(const DataFolders& folders) {
    // When data sits beside the resources there is nothing to copy; an empty result means no
    // problem.
    if (!folders.perUser) return {};
    const QDir data(folders.data);
    if (!data.mkpath(QStringLiteral("."))) {
        return QStringLiteral("The data folder \"%1\" could not be made.")
            .arg(QDir::toNativeSeparators(folders.data));
    }
    QStringList problems;
    for (const QString& name : seededFiles()) {
        const QString target = data.filePath(name);
        // An existing file is never replaced, so the runner's edited copies survive each start.
        if (QFileInfo::exists(target)) continue;
        const QString source = QDir(folders.resources).filePath(name);
        if (!QFileInfo::exists(source)) {
            problems << QStringLiteral("\"%1\" is missing from \"%2\".")
                            .arg(name, QDir::toNativeSeparators(folders.resources));
            continue;
        }
        // A copy under a scratch name, then a rename that never replaces: a
        // second program starting at the same moment cannot leave a
        // half-copied file under the real name, nor lose one it made.
        const QString scratch = data.filePath(QStringLiteral(".") + name + QStringLiteral(".seed"));
        // Clears a scratch copy left from an earlier attempt, since QFile::copy will not overwrite
        // an existing file.
        QFile::remove(scratch);
        if (!QFile::copy(source, scratch)) {
            problems << QStringLiteral("\"%1\" could not be copied into \"%2\".")
                            .arg(name, QDir::toNativeSeparators(folders.data));
            continue;
        }
        // Shipped files are read-only; the runner's copies are not.
        QFile::setPermissions(
            scratch, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!QFile::rename(scratch, target)) {
            QFile::remove(scratch);
            // The rename fails if the target already exists, so a file another program put there
            // first is not reported.
            if (!QFileInfo::exists(target)) {
                problems << QStringLiteral("\"%1\" could not be put into \"%2\".")
                                .arg(name, QDir::toNativeSeparators(folders.data));
            }
        }
    }
    // One line per file that could not be provided; empty when every file is in place.
    return problems.join(QLatin1Char('\n'));
}

DataFolders dataFoldersAtStart(const QString& executableDir, QString* problem) {
    const DataFolders f = chooseDataFolders(executableDir, perUserDataFolder());
    const QString seeding = seedDataFolder(f);
    // The problem pointer may be null when the caller does not want the text.
    if (problem) *problem = seeding;
    return f;
}

QString resourceFile(const DataFolders& folders, const QString& name) {
    const QString own = QDir(folders.data).filePath(name);
    // The runner's own copy in the data folder wins; otherwise the shipped file's path is
    // returned, whether or not it exists.
    if (QFileInfo::exists(own)) return own;
    return QDir(folders.resources).filePath(name);
}

}  // namespace kestrun
