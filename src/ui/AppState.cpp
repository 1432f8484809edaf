#include "ui/AppState.h"

#include "logbook/DataFolder.h"

#include <QDir>

namespace kestrun {

ListQueryText Lists::queryFor(ListId list) {
    ListQueryText query = listQueryFor(list, ListMode, *this);
    if (list == ListId::Runs) RunsSql = query.sql;
    return query;
}

bool Lists::searchQueried(ListId list) const {
    return kestrun::searchQueried(list, ListMode, *this);
}

QString Session::filePath(const QString& name) const {
    return QDir(ProgramDir).filePath(name);
}

QString Session::holdCurrentLogbook() {
    const QString path = filePath(CurrentLogFile);
    if (LogLock && LogLock->logbookPath() == path) return {};
    LogLock.reset();
    ReadOnlyReason.clear();
    QString told;
    try {
        LogLock = std::make_unique<LogbookLock>(path);
        if (LogLock->isWriter()) return {};
        ReadOnlyReason = readOnlyReason();
        told = ReadOnlyReason + QStringLiteral(
                                    "\n\nYou can look at it here; every command that would "
                                    "change it is disabled.");
    } catch (const Error& e) {
        ReadOnlyReason = QStringLiteral(
            "Kestrun could not make sure that no other window of "
            "Kestrun writes to this logbook, so it is read-only here.");
        told = ReadOnlyReason + QStringLiteral("\n\n") + e.message();
    }
    try {
        LogDb = std::make_unique<Logbook>(path, Database::Mode::ReadOnly);
    } catch (const Error& e) {
        told += QStringLiteral("\n\n") + e.message();
    }
    return told;
}

QString Session::resourcePath(const QString& name) const {
    return resourceFile({executableFolder(), ProgramDir, resourceFolder()}, name);
}

}  // namespace kestrun
