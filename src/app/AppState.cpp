/*
 * Resolves file names against the program folder and opens the logbook twice, as the main and the
 * auxiliary handle, together with the runners file.
 */
#include "app/AppState.h"

#include <QDir>

namespace kestrun {

QString AppState::filePath(const QString& name) const {
    return QDir(ProgramDir).filePath(name);
}

void AppState::openLogbookFiles() {
    // All three are built before any is assigned, so a throw while building any of them leaves the
    // previous handles in place.
    auto log = std::make_unique<Logbook>(filePath(CurrentLogFile));
    auto aux = std::make_unique<Logbook>(filePath(CurrentLogFile));
    auto runners = std::make_unique<RunnersFile>(filePath(QStringLiteral("preferences.mdb")));
    LogDb = std::move(log);
    LogDbAux = std::move(aux);
    RunnersDb = std::move(runners);
}

}  // namespace kestrun
