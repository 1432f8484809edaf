/*
 * Implements the session and list-state calls. List queries go through listQueryFor with the
 * current ListMode. A runner becomes current by copying its row's settings into the session and
 * then taking this program's hold on its logbook file. holdCurrentLogbook takes a new lock only
 * when the path changed, records why writing is not allowed, and reopens LogDb read-only when it
 * is not read-only already.
 */
#include "ui/AppState.h"

#include "logbook/DataFolder.h"
#include "logbook/LogbookFiles.h"

#include <QDir>

namespace kestrun {

ListQueryText Lists::queryFor(ListId list) {
    ListQueryText query = listQueryFor(list, ListMode, *this);
    // Only the runs list's SQL is stored; the queries of the other lists are just returned.
    if (list == ListId::Runs) RunsSql = query.sql;
    return query;
}

bool Lists::searchQueried(ListId list) const {
    return kestrun::searchQueried(list, ListMode, *this);
}

QString Session::filePath(const QString& name) const {
    return QDir(ProgramDir).filePath(name);
}

QString Session::makeRunnerCurrent(const Runner& runner, const QString& logFile,
                                   std::unique_ptr<Logbook> log) {
    // The previous logbook is closed before its lock goes.
    if (log) LogDb = std::move(log);
    CurrentLogFile = logFile;
    CurrentRunnerId = runner.id;
    RunnerName = runner.runner;
    const logbooks::RunnerStart start = logbooks::runnerStart(runner);
    StartTab = start.startTab;
    UseKilometres = start.useKilometres;
    WatchDateKey = start.watchDateKey;
    WatchDateText = start.watchDateText;
    TrackWeight = start.trackWeight;
    WeekStartsMonday = start.weekStartsMonday;
    return holdCurrentLogbook();
}

QString Session::holdCurrentLogbook() {
    const QString path = filePath(CurrentLogFile);
    QString told;
    // Same path and a lock already held: the lock and ReadOnlyReason stay as they are, and told
    // stays empty.
    if (!LogLock || LogLock->logbookPath() != path) {
        // The old lock goes before the new one is taken.
        LogLock.reset();
        ReadOnlyReason.clear();
        try {
            LogLock = std::make_unique<LogbookLock>(path);
            if (!LogLock->isWriter()) {
                ReadOnlyReason = readOnlyReason();
                told = ReadOnlyReason +
                       QStringLiteral(
                           "\n\nYou can look at it here; every command that would change it "
                           "is disabled.");
            }
        } catch (const Error& e) {
            // Failing to take the lock also makes the logbook read-only; the error's own message
            // follows after a blank line.
            ReadOnlyReason = QStringLiteral(
                "Kestrun could not make sure that no other window of "
                "Kestrun writes to this logbook, so it is read-only here.");
            told = ReadOnlyReason + QStringLiteral("\n\n") + e.message();
        }
    }
    // A logbook opened for writing, also again while this program is already
    // a reader of it, is opened again read-only.
    if (ReadOnlyReason.isEmpty() || (LogDb && LogDb->db().isReadOnly())) return told;
    try {
        // If this throws, LogDb keeps its previous handle, and the error text is appended (after a
        // blank line only when told already holds text).
        LogDb = std::make_unique<Logbook>(path, Database::Mode::ReadOnly);
    } catch (const Error& e) {
        told += (told.isEmpty() ? QString() : QStringLiteral("\n\n")) + e.message();
    }
    return told;
}

QString Session::resourcePath(const QString& name) const {
    return resourceFile({executableFolder(), ProgramDir, resourceFolder()}, name);
}

}  // namespace kestrun
