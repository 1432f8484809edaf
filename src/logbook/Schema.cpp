#include "logbook/Schema.h"

#include "logbook/Database.h"
#include "logbook/ImportRecord.h"

#include <map>

namespace kestrun::schema {

namespace {

// Texts compare and sort without regard to case throughout the logbook.
#define T " TEXT COLLATE NOCASE"

const char* const kLogbook[] = {
    "CREATE TABLE runs ("
    " Run INTEGER PRIMARY KEY AUTOINCREMENT,"
    " RunNo INTEGER,"
    " Date" T
    ","
    " Time" T
    ","
    " temp REAL,"
    " Course" T
    ", CourseId INTEGER,"
    " disttot REAL,"
    " hrstot INTEGER, mintot INTEGER, sectot INTEGER,"
    " TotalTime" T
    ","
    " PaceTot" T
    ","
    " Milestone" T
    ", MilestoneId INTEGER,"
    " MsHrs INTEGER, Msmins INTEGER, Mssecs INTEGER,"
    " MilestoneTime" T
    ","
    " Comments" T
    ","
    " Type" T
    ", TypeId INTEGER,"
    " Shoe" T
    ", ShoeId INTEGER,"
    " Weight REAL, calories REAL, steps REAL, PedDist REAL, Pulse REAL,"
    " OptText" T
    ","
    " imageno INTEGER)",

    "CREATE TABLE Laps ("
    " Run INTEGER, Lap INTEGER, Dist REAL, Hrs REAL, Min REAL, Sec REAL, pace" T ")",

    "CREATE TABLE Courses ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT, Courses" T
    ", \"Default\" INTEGER,"
    " Distance" T ", NoRuns INTEGER, BestTime" T ", WorstTime" T ", LastTime" T
    ","
    " LastPace" T ", Hrs" T ", mins" T ", secs" T ", route" T ", Map" T ")",

    "CREATE TABLE Milestones ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT, Milestones" T
    ", \"Default\" INTEGER,"
    " Distance" T ", NoRuns INTEGER, BestTime" T ", WorstTime" T ", LastTime" T
    ","
    " Hrs" T ", mins" T ", secs" T ", route" T ")",

    "CREATE TABLE Types ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT, Types" T
    ", \"Default\" INTEGER,"
    " Distance" T ", NoRuns INTEGER, BestPace" T ", WorstPace" T ", TotalTime" T
    ","
    " Hrs" T ", mins" T ", secs" T ", Display" T ", Remarks" T ")",

    "CREATE TABLE Shoes ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT, Shoes" T
    ", \"Default\" INTEGER,"
    " Distance" T ", NoRuns INTEGER, BestPace" T ", WorstPace" T ", TotalTime" T
    ","
    " Hrs" T ", mins" T ", secs" T ", Remarks" T ", Date" T ")",

    "CREATE TABLE Events ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT, Date" T
    ", Month INTEGER, Repeat INTEGER,"
    " SpecialEvent" T ", Display" T ", Color INTEGER, Line1" T ", Line2" T ", Line3" T
    ","
    " Remarks" T ")",

    "CREATE TABLE totals ("
    " Name" T ", NoRuns" T ", TotalMiles" T ", TotalTime" T ", PaceAverage" T
    ","
    " PaceBest" T ", PaceWorst" T ", DistAverage" T ", DistBest" T ", DistWorst" T
    ","
    " WatchDate" T ", WatchDist" T ", Weightlow" T ", Weighthi" T ", calories" T ")",

    "CREATE INDEX runs_Date ON runs (Date)",
    "CREATE INDEX runs_CourseId ON runs (CourseId)",
    "CREATE INDEX runs_MilestoneId ON runs (MilestoneId)",
    "CREATE INDEX runs_TypeId ON runs (TypeId)",
    "CREATE INDEX runs_ShoeId ON runs (ShoeId)",
    "CREATE INDEX runs_RunNo ON runs (RunNo)",
    "CREATE INDEX Laps_Run ON Laps (Run)",
    "CREATE INDEX Events_Date ON Events (Date)",
    "CREATE INDEX Events_Month ON Events (Month)",

    "INSERT INTO totals (Name, NoRuns) VALUES ('LifeTime', '0')",
};

#undef T

}  // namespace

const QStringList& logbookTables() {
    static const QStringList tables = {"runs",  "Laps",   "Courses", "Milestones", "Types",
                                       "Shoes", "Events", "totals",  "preferences"};
    return tables;
}

QStringList logbookFields(const QString& table) {
    // Read back from the schema itself, so the check cannot drift from it.
    static const std::map<QString, QStringList> fields = [] {
        std::map<QString, QStringList> out;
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
    return it == fields.end() ? QStringList() : it->second;
}

QString runnerColumns() {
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
    Transaction tx(db);
    for (const char* sql : kLogbook) db.exec(QString::fromUtf8(sql));
    db.exec(QStringLiteral("CREATE TABLE preferences (%1)").arg(runnerColumns()));
    ensureImportTable(db);
    tx.commit();
}

void createRunners(const Database& db) {
    Transaction tx(db);
    db.exec(QStringLiteral("CREATE TABLE runners (%1)").arg(runnerColumns()));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX runners_runner ON runners (runner)"));
    tx.commit();
}

void createDefaults(const Database& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE Preferences (defaultfile TEXT COLLATE NOCASE, DefaultRunner INTEGER)"));
}

}  // namespace kestrun::schema
