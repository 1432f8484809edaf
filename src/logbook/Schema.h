// Tables and fields of the three kinds of data file.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrun {

class Database;

namespace schema {

// Logbook file: runs, Laps, Courses, Milestones, Types, Shoes, Events,
// totals and the one-row preferences copy. Adds the "LifeTime" totals row.
void createLogbook(const Database& db);
// Runners file: runners.
void createRunners(const Database& db);
// Defaults file: Preferences.
void createDefaults(const Database& db);

// Names of the tables every logbook file holds.
const QStringList& logbookTables();
// Fields of one of those tables, as a file made by createLogbook has them.
QStringList logbookFields(const QString& table);

// Column definitions of a runner's row, shared by `runners` and the
// logbook's `preferences` copy so the two always line up.
QString runnerColumns();

}  // namespace schema
}  // namespace kestrun
