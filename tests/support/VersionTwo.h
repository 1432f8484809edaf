// Version-2 data built in memory, in the tables and fields of the old files,
// served through the same interface as the real Jet files.
#pragma once

#include "versiontwo/OldData.h"
#include "versiontwo/VersionTwoConversion.h"

#include <QVariantMap>

namespace kestrun::test {

struct VersionTwo {
    VersionTwo();

    MemoryOldDatabase log;      // kestrun.mdb: runs, laps, places, milestones
    MemoryOldDatabase options;  // options.mdb: Preferences, shoes, types
    MemoryOldDatabase user;     // user.mdb: Preferences

    // Rows by field name; fields left out are NULL.
    void add(MemoryOldDatabase& db, const QString& table, const QVariantMap& fields);
    void setUser(const QVariantMap& fields);     // replaces the default user row
    void setOptions(const QVariantMap& fields);  // replaces the default options row

    upgrade::OldFiles files() const { return {&log, &options, &user}; }
    // Serves the three tables for the paths of a folder (any folder).
    OldFileOpener opener() const;
};

}  // namespace kestrun::test
