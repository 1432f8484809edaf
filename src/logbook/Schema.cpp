/*
 * Defines the logbook's tables from one column list and creates the logbook, runners and defaults
 * databases. tableDefs holds each table's columns and types. createLogbook turns them into CREATE
 * TABLE statements through sqlType and quotedColumn, then adds the indexes, the LifeTime totals
 * row, the preferences table and the import table in one transaction. The lookups read that same
 * list, while logbookFields reads the column names back from a template logbook built once. The
 * runners table and a logbook's preferences table share runnerColumns, so a runner's row fits
 * either one column for column.
 */
#include "logbook/Schema.h"

#include "logbook/Database.h"
#include "logbook/ImportRecord.h"

#include <map>

namespace kestrun::schema {

namespace {

using T = ColumnType;

// Every column of the logbook's tables, in file order: the one list the
// schema, the condition reader and the row reads and writes all go by.
const std::vector<TableDef>& tableDefs() {
    // Built once, on the first call, through a static local initialised by a lambda. The returned
    // reference stays valid for the rest of the program.
    static const std::vector<TableDef> tables = [] {
        const auto table = [](const char* name,
                              std::initializer_list<std::pair<const char*, T>> cs) {
            TableDef t{QString::fromLatin1(name), {}};
            for (const auto& [column, type] : cs)
                t.columns.push_back({QString::fromLatin1(column), type});
            return t;
        };
        std::vector<TableDef> out;
        // A run names each catalog item both by its text (Course, Milestone, Type, Shoe) and by
        // its id.
        out.push_back(table("runs", {{"Run", T::Key},
                                     {"RunNo", T::Integer},
                                     {"Date", T::Date},
                                     {"Time", T::Text},
                                     {"temp", T::Real},
                                     {"Course", T::Text},
                                     {"CourseId", T::Integer},
                                     {"disttot", T::Real},
                                     {"hrstot", T::Integer},
                                     {"mintot", T::Integer},
                                     {"sectot", T::Integer},
                                     {"TotalTime", T::Text},
                                     {"PaceTot", T::Text},
                                     {"Milestone", T::Text},
                                     {"MilestoneId", T::Integer},
                                     {"MsHrs", T::Integer},
                                     {"Msmins", T::Integer},
                                     {"Mssecs", T::Integer},
                                     {"MilestoneTime", T::Text},
                                     {"Comments", T::Text},
                                     {"Type", T::Text},
                                     {"TypeId", T::Integer},
                                     {"Shoe", T::Text},
                                     {"ShoeId", T::Integer},
                                     {"Weight", T::Real},
                                     {"calories", T::Real},
                                     {"steps", T::Real},
                                     {"PedDist", T::Real},
                                     {"Pulse", T::Real},
                                     {"OptText", T::Text},
                                     {"imageno", T::Integer}}));
        // Laps has no key of its own: Run is a plain integer naming the run, and Lap gives the
        // order within it. columnNames therefore keeps Run even without the key.
        out.push_back(table("Laps", {{"Run", T::Integer},
                                     {"Lap", T::Integer},
                                     {"Dist", T::Real},
                                     {"Hrs", T::Real},
                                     {"Min", T::Real},
                                     {"Sec", T::Real},
                                     {"pace", T::Text}}));
        // The four catalog tables share Id, a name column named after the table, Default, Distance
        // and NoRuns. The saved times, paces and totals are all text.
        out.push_back(table("Courses", {{"Id", T::Key},
                                        {"Courses", T::Text},
                                        {"Default", T::Integer},
                                        {"Distance", T::Text},
                                        {"NoRuns", T::Integer},
                                        {"BestTime", T::Text},
                                        {"WorstTime", T::Text},
                                        {"LastTime", T::Text},
                                        {"LastPace", T::Text},
                                        {"Hrs", T::Text},
                                        {"mins", T::Text},
                                        {"secs", T::Text},
                                        {"route", T::Text},
                                        {"Map", T::Text}}));
        out.push_back(table("Milestones", {{"Id", T::Key},
                                           {"Milestones", T::Text},
                                           {"Default", T::Integer},
                                           {"Distance", T::Text},
                                           {"NoRuns", T::Integer},
                                           {"BestTime", T::Text},
                                           {"WorstTime", T::Text},
                                           {"LastTime", T::Text},
                                           {"Hrs", T::Text},
                                           {"mins", T::Text},
                                           {"secs", T::Text},
                                           {"route", T::Text}}));
        out.push_back(table("Types", {{"Id", T::Key},
                                      {"Types", T::Text},
                                      {"Default", T::Integer},
                                      {"Distance", T::Text},
                                      {"NoRuns", T::Integer},
                                      {"BestPace", T::Text},
                                      {"WorstPace", T::Text},
                                      {"TotalTime", T::Text},
                                      {"Hrs", T::Text},
                                      {"mins", T::Text},
                                      {"secs", T::Text},
                                      {"Display", T::Text},
                                      {"Remarks", T::Text}}));
        out.push_back(table("Shoes", {{"Id", T::Key},
                                      {"Shoes", T::Text},
                                      {"Default", T::Integer},
                                      {"Distance", T::Text},
                                      {"NoRuns", T::Integer},
                                      {"BestPace", T::Text},
                                      {"WorstPace", T::Text},
                                      {"TotalTime", T::Text},
                                      {"Hrs", T::Text},
                                      {"mins", T::Text},
                                      {"secs", T::Text},
                                      {"Remarks", T::Text},
                                      {"Date", T::Date}}));
        // Events is indexed by Date and Month below.
        out.push_back(table("Events", {{"Id", T::Key},
                                       {"Date", T::Date},
                                       {"Month", T::Integer},
                                       {"Repeat", T::Integer},
                                       {"SpecialEvent", T::Text},
                                       {"Display", T::Text},
                                       {"Color", T::Integer},
                                       {"Line1", T::Text},
                                       {"Line2", T::Text},
                                       {"Line3", T::Text},
                                       {"Remarks", T::Text}}));
        // totals has no key and stores every value as text. createLogbook seeds its LifeTime row.
        out.push_back(table("totals", {{"Name", T::Text},
                                       {"NoRuns", T::Text},
                                       {"TotalMiles", T::Text},
                                       {"TotalTime", T::Text},
                                       {"PaceAverage", T::Text},
                                       {"PaceBest", T::Text},
                                       {"PaceWorst", T::Text},
                                       {"DistAverage", T::Text},
                                       {"DistBest", T::Text},
                                       {"DistWorst", T::Text},
                                       {"WatchDate", T::Text},
                                       {"WatchDist", T::Text},
                                       {"Weightlow", T::Text},
                                       {"Weighthi", T::Text},
                                       {"calories", T::Text}}));
        return out;
    }();
    return tables;
}

QString sqlType(ColumnType type) {
    switch (type) {
        case T::Key:
            // With AUTOINCREMENT, SQLite does not reuse the keys of deleted rows, so a deleted
            // run's key never comes back.
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case T::Integer:
            return QStringLiteral("INTEGER");
        case T::Real:
            return QStringLiteral("REAL");
        case T::Text:
        case T::Date:
            // Texts compare and sort without regard to case throughout the
            // logbook; dates are texts YYYY-MM-DD.
            return QStringLiteral("TEXT COLLATE NOCASE");
    }
    // Reached only for a value outside the enum; the column then gets no declared type.
    return {};
}

// Created by createLogbook after all tables exist; each index names a table from tableDefs.
const char* const kIndexes[] = {
    "CREATE INDEX runs_Date ON runs (Date)",
    "CREATE INDEX runs_CourseId ON runs (CourseId)",
    "CREATE INDEX runs_MilestoneId ON runs (MilestoneId)",
    "CREATE INDEX runs_TypeId ON runs (TypeId)",
    "CREATE INDEX runs_ShoeId ON runs (ShoeId)",
    "CREATE INDEX runs_RunNo ON runs (RunNo)",
    "CREATE INDEX Laps_Run ON Laps (Run)",
    "CREATE INDEX Events_Date ON Events (Date)",
    "CREATE INDEX Events_Month ON Events (Month)",
};

}  // namespace

const std::vector<TableDef>& logbookTableDefs() {
    return tableDefs();
}

const TableDef* logbookTableDef(const QString& table) {
    // The match ignores case, so "laps" finds Laps. An unknown name gives nullptr.
    for (const TableDef& t : tableDefs())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString quotedColumn(const QString& column) {
    // The one column whose name is a word of SQL.
    if (column.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return QLatin1Char('"') + column + QLatin1Char('"');
    // Every other name goes into SQL as it stands.
    return column;
}

// An unknown table gives an empty list. With withKey false, only a column of type Key is dropped,
// such as Id or runs.Run.
QStringList columnNames(const QString& table, bool withKey) {
    QStringList out;
    if (const TableDef* t = logbookTableDef(table)) {
        for (const Column& c : t->columns)
            if (withKey || c.type != ColumnType::Key) out << quotedColumn(c.name);
    }
    return out;
}

const QStringList& logbookTables() {
    // preferences is listed here but is not in tableDefs, since its columns come from
    // runnerColumns. The import table is in neither list.
    static const QStringList tables = {"runs",  "Laps",   "Courses", "Milestones", "Types",
                                       "Shoes", "Events", "totals",  "preferences"};
    return tables;
}

QStringList logbookFields(const QString& table) {
    // Read back from the schema itself, so the check cannot drift from it.
    static const std::map<QString, QStringList> fields = [] {
        std::map<QString, QStringList> out;
        // A throwaway database made from an image instead of a file. It exists only while this
        // initialiser runs.
        Database db = Database::fromImage(QStringLiteral("logbook template"), {});
        createLogbook(db);
        for (const QString& t : logbookTables()) {
            Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
            st.bind(1, t);
            while (st.step()) out[t] << st.text(0);
        }
        return out;
    }();
    const auto it = fields.find(table);
    // This lookup is exact and case-sensitive, unlike logbookTableDef, so "laps" gives an empty
    // list.
    return it == fields.end() ? QStringList() : it->second;
}

QString runnerColumns() {
    // Only Id is a key. The weight, pulse, temperature and time values are texts, and
    // writeRunnerValues binds them as typed.
    return QStringLiteral(
        "Id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " runner TEXT COLLATE NOCASE,"
        " LogName TEXT COLLATE NOCASE,"
        " starttab INTEGER,"
        " Stride REAL,"
        " CurrentWeight TEXT COLLATE NOCASE, AvePulse TEXT COLLATE NOCASE,"
        " LastTemp TEXT COLLATE NOCASE, LastTime TEXT COLLATE NOCASE,"
        " UseWeight INTEGER, UsePedometer INTEGER,"
        " UseWatch INTEGER, WatchDate TEXT COLLATE NOCASE, WatchDesc TEXT COLLATE NOCASE,"
        " DefaultToday INTEGER, DefaultLast INTEGER, CalStart INTEGER,"
        " Use1 INTEGER, Use3 INTEGER, Use4 INTEGER, Use5 INTEGER, Use6 INTEGER, UseText INTEGER,"
        " field1 TEXT COLLATE NOCASE, field3 TEXT COLLATE NOCASE, field4 TEXT COLLATE NOCASE,"
        " field5 TEXT COLLATE NOCASE, field6 TEXT COLLATE NOCASE,"
        " OptionalText TEXT COLLATE NOCASE,"
        " use2 INTEGER, field2 TEXT COLLATE NOCASE,"
        " Font TEXT COLLATE NOCASE, FontSize REAL, PictX REAL, PictY REAL, TextTop REAL");
}

void createLogbook(const Database& db) {
    // Tables, indexes, the seed row, preferences and the import table are committed together.
    Transaction tx(db);
    for (const TableDef& t : tableDefs()) {
        QStringList columns;
        for (const Column& c : t.columns)
            columns << quotedColumn(c.name) + QLatin1Char(' ') + sqlType(c.type);
        db.exec(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", "))));
    }
    for (const char* sql : kIndexes) db.exec(QString::fromUtf8(sql));
    // Seeds the LifeTime totals row with zero runs; NoRuns is a text column, hence '0'.
    db.exec(QStringLiteral("INSERT INTO totals (Name, NoRuns) VALUES ('LifeTime', '0')"));
    db.exec(QStringLiteral("CREATE TABLE preferences (%1)").arg(runnerColumns()));
    // The import table is created inside the same transaction as the rest of the logbook.
    ensureImportTable(db);
    tx.commit();
}

void createRunners(const Database& db) {
    Transaction tx(db);
    db.exec(QStringLiteral("CREATE TABLE runners (%1)").arg(runnerColumns()));
    // The index makes runner names unique, and because of the column's NOCASE collation, names
    // differing only in case clash.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX runners_runner ON runners (runner)"));
    tx.commit();
}

void createDefaults(const Database& db) {
    // A single statement, so no transaction is opened.
    db.exec(QStringLiteral(
        "CREATE TABLE Preferences (defaultfile TEXT COLLATE NOCASE, DefaultRunner INTEGER)"));
}

}  // namespace kestrun::schema
