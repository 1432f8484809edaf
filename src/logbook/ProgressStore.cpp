#include "logbook/ProgressStore.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Quantities.h"

namespace kestrun::progress {

namespace {

const char* const kTables[] = {"TypeMarks", "ShoeLimits",  "TypeShoes",
                               "Goals",     "RecordBests", "RecordState"};

}  // namespace

void ensureTables(const Database& db) {
    if (hasTables(db)) return;
    Transaction tx(db);
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TypeMarks (TypeId INTEGER PRIMARY KEY,"
        " NotCounting INTEGER NOT NULL DEFAULT 0, Race INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS ShoeLimits (ShoeId INTEGER PRIMARY KEY,"
        " DistLimit REAL NOT NULL DEFAULT 0, Retired INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS TypeShoes (TypeId INTEGER PRIMARY KEY, ShoeId INTEGER NOT "
        "NULL);"
        "CREATE TABLE IF NOT EXISTS Goals (Year INTEGER PRIMARY KEY,"
        " Distance REAL NOT NULL DEFAULT 0, Runs INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS RecordBests (Run INTEGER NOT NULL, Meters REAL NOT NULL,"
        " Seconds REAL NOT NULL, Kind INTEGER NOT NULL, PRIMARY KEY (Run, Meters));"
        "CREATE INDEX IF NOT EXISTS RecordBests_Meters ON RecordBests (Meters, Seconds);"
        "CREATE TABLE IF NOT EXISTS RecordState (Id INTEGER PRIMARY KEY CHECK (Id = 1),"
        " Unit INTEGER NOT NULL, Targets TEXT NOT NULL, LastRun INTEGER NOT NULL);"));
    tx.commit();
}

void addTables(Logbook& book) {
    try {
        ensureTables(book.db());
    } catch (const DbError&) {
        // Read-only or busy: the tab reads what there is and says why it cannot save.
    }
}

bool hasTables(const Database& db) {
    for (const char* t : kTables)
        if (!db.hasTable(QString::fromLatin1(t))) return false;
    return true;
}

std::map<qint64, TypeMark> typeMarks(const Database& db) {
    std::map<qint64, TypeMark> out;
    if (!db.hasTable(QStringLiteral("TypeMarks"))) return out;
    Statement st = db.prepare(QStringLiteral("SELECT TypeId, NotCounting, Race FROM TypeMarks"));
    while (st.step()) out[st.integer(0)] = {st.integer(0), st.integer(1) != 0, st.integer(2) != 0};
    return out;
}

void writeTypeMark(const Database& db, const TypeMark& m) {
    Statement st =
        db.prepare(QStringLiteral("INSERT OR REPLACE INTO TypeMarks (TypeId, NotCounting, Race) "
                                  "VALUES (?, ?, ?)"));
    st.bind(1, m.typeId).bind(2, int(m.notCounting)).bind(3, int(m.race));
    st.run();
}

std::map<qint64, ShoeLimit> shoeLimits(const Database& db) {
    std::map<qint64, ShoeLimit> out;
    if (!db.hasTable(QStringLiteral("ShoeLimits"))) return out;
    Statement st = db.prepare(QStringLiteral("SELECT ShoeId, DistLimit, Retired FROM ShoeLimits"));
    while (st.step()) out[st.integer(0)] = {st.integer(0), st.real(1), st.integer(2) != 0};
    return out;
}

void writeShoeLimit(const Database& db, const ShoeLimit& l) {
    Statement st = db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO ShoeLimits (ShoeId, DistLimit, Retired) VALUES (?, ?, ?)"));
    st.bind(1, l.shoeId).bind(2, l.limit).bind(3, int(l.retired));
    st.run();
}

std::map<qint64, qint64> typeDefaultShoes(const Database& db) {
    std::map<qint64, qint64> out;
    if (!db.hasTable(QStringLiteral("TypeShoes"))) return out;
    Statement st = db.prepare(QStringLiteral("SELECT TypeId, ShoeId FROM TypeShoes"));
    while (st.step()) out[st.integer(0)] = st.integer(1);
    return out;
}

void writeTypeDefaultShoe(const Database& db, qint64 typeId, qint64 shoeId) {
    Statement st =
        db.prepare(shoeId > 0 ? QStringLiteral("INSERT OR REPLACE INTO TypeShoes "
                                               "(TypeId, ShoeId) VALUES (?, ?)")
                              : QStringLiteral("DELETE FROM TypeShoes WHERE TypeId = ?"));
    st.bind(1, typeId);
    if (shoeId > 0) st.bind(2, shoeId);
    st.run();
}

std::map<qint64, double> shoeDistances(const Database& db) {
    std::map<qint64, double> out;
    Statement st = db.prepare(QStringLiteral(
        "SELECT ShoeId, SUM(disttot) FROM runs WHERE ShoeId IS NOT NULL GROUP BY ShoeId"));
    while (st.step()) out[st.integer(0)] = st.real(1);
    return out;
}

double shoeDistance(const Database& db, qint64 shoeId, qint64 exceptRun) {
    Statement st =
        db.prepare(QStringLiteral("SELECT TOTAL(disttot) FROM runs WHERE ShoeId = ? AND Run <> ?"));
    st.bind(1, shoeId).bind(2, exceptRun);
    return st.step() ? st.real(0) : 0;
}

std::optional<Goal> goal(const Database& db, int year) {
    if (!db.hasTable(QStringLiteral("Goals"))) return std::nullopt;
    Statement st = db.prepare(QStringLiteral("SELECT Distance, Runs FROM Goals WHERE Year = ?"));
    st.bind(1, year);
    if (!st.step()) return std::nullopt;
    return Goal{year, st.real(0), int(st.integer(1))};
}

void writeGoal(const Database& db, const Goal& g) {
    Statement st = db.prepare(
        QStringLiteral("INSERT OR REPLACE INTO Goals (Year, Distance, Runs) VALUES (?, ?, ?)"));
    st.bind(1, g.year).bind(2, g.distance).bind(3, g.runs);
    st.run();
}

std::vector<DayTotal> dayTotals(const Database& db) {
    std::vector<DayTotal> out;
    Statement st = db.prepare(
        QStringLiteral("SELECT Date, TOTAL(disttot), COUNT(*) FROM runs WHERE Date IS NOT NULL "
                       "GROUP BY Date ORDER BY Date"));
    while (st.step()) {
        const QDate d = dateFromStored(st.text(0));
        if (d.isValid()) out.push_back({d, st.real(1), int(st.integer(2))});
    }
    return out;
}

std::vector<predictions::Race> races(const Database& db, values::Unit unit, const QDate& from) {
    std::vector<predictions::Race> out;
    const bool marks = db.hasTable(QStringLiteral("TypeMarks"));
    // The event's title names the race; a run of a race type keeps its course.
    const QString sql =
        QStringLiteral(
            "SELECT r.Run, r.RunNo, r.Date, r.disttot, r.hrstot, r.mintot, r.sectot, r.Course,"
            " (SELECT e.SpecialEvent FROM Events e WHERE e.Date = r.Date AND e.Color = 3"
            "  ORDER BY e.Id LIMIT 1) AS RaceName"
            " FROM runs r WHERE r.Date >= ? AND r.disttot > 0 AND (EXISTS (SELECT 1 FROM Events e"
            "  WHERE e.Date = r.Date AND e.Color = 3)%1) ORDER BY r.Date, r.Run")
            .arg(marks ? QStringLiteral(" OR r.TypeId IN (SELECT TypeId FROM "
                                        "TypeMarks WHERE Race <> 0)")
                       : QString());
    Statement st = db.prepare(sql);
    st.bind(1, dateToStored(from));
    const double perUnit = Distance::metresPer(unit);
    while (st.step()) {
        predictions::Race r;
        r.run = st.integer(0);
        r.runNo = int(st.integer(1));
        r.date = dateFromStored(st.text(2));
        r.meters = st.real(3) * perUnit;
        r.seconds = Duration::of(st.real(4), st.real(5), st.real(6)).seconds;
        r.name = st.isNull(8) ? st.text(7) : st.text(8);
        if (r.seconds > 0) out.push_back(r);
    }
    return out;
}

}  // namespace kestrun::progress
