// Tables and fields of the three kinds of data file.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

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

enum class ColumnType {
    Key,  // the row's id, never reused
    Integer,
    Real,
    Text,
    Date,  // a text YYYY-MM-DD
};
struct Column {
    QString name;
    ColumnType type;
};
struct TableDef {
    QString name;
    std::vector<Column> columns;  // in file order
};
// The logbook's tables with their columns, in file order; `preferences`, the
// runner's copy, has runnerColumns().
const std::vector<TableDef>& logbookTableDefs();
// Case-insensitive; null for a table not listed.
const TableDef* logbookTableDef(const QString& table);
// The name as a statement must spell it ("Default" is a word of SQL).
QString quotedColumn(const QString& column);
// The columns of the table in file order, quoted for a statement; the key
// left out unless `withKey`.
QStringList columnNames(const QString& table, bool withKey = true);

// Names of the tables every logbook file holds.
const QStringList& logbookTables();
// Fields of one of those tables, as a file made by createLogbook has them.
QStringList logbookFields(const QString& table);

// Column definitions of a runner's row, shared by `runners` and the
// logbook's `preferences` copy so the two always line up.
QString runnerColumns();

}  // namespace schema
}  // namespace kestrun
