#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kestrun::test {

ProgramFolder::ProgramFolder() {
    const QDir built(builtProgramDir());
    const QStringList entries = built.entryList(QDir::Files);
    if (!built.exists(QStringLiteral("sample.mdb"))) {
        throw std::runtime_error("the built program folder has no sample.mdb; build first");
    }
    for (const QString& name : entries) {
        const QFileInfo info(built.filePath(name));
        if (info.isExecutable()) continue;
        QFile::copy(info.filePath(), file(name));
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
    }
}

ProgramFolder::ProgramFolder(Empty) {}

QString ProgramFolder::file(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

QString ProgramFolder::builtProgramDir() {
    return QStringLiteral(KESTRUN_TEST_PROGRAM_DIR);
}

QString ProgramFolder::sharedDir() {
    const QString dir = QStringLiteral(KESTRUN_TEST_SHARED_DIR);
    return QFileInfo::exists(dir) ? QDir(dir).canonicalPath() : QString();
}

}  // namespace kestrun::test
