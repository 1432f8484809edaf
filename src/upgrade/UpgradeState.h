// What the upgrade tool's windows share from the lookup of the old files
// until the program ends: the old folder, the runner, the new logbook's file
// name, and how the old files are opened.
#pragma once

#include "versiontwo/OldData.h"

#include <QString>

#include <functional>

namespace kestrun::upgrade {

struct UpgradeState {
    QString ProgramDir;     // the data folder (logbook/DataFolder.h)
    QString ExecutableDir;  // where kestrun is; the data folder when empty
    QString executableFolder() const {
        return ExecutableDir.isEmpty() ? ProgramDir : ExecutableDir;
    }
    QString OldFolder;      // empty until a path naming the old logbook was looked up
    QString UpgradeRunner;  // the runner's name read from the old user file
    QString NewLogFile;     // the short name followed by ".mdb"
    OldFileOpener open;     // the Jet reader, or old data served by a test
};

}  // namespace kestrun::upgrade
