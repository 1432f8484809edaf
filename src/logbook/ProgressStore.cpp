/*
 * Reads and writes the Progress tab's own tables (type marks, shoe limits, default shoes per type,
 * yearly goals, the record cache) and sums figures from the logbook's runs and Events tables.
 * ensureTables makes the six tables in one transaction only when one is missing. The readers of
 * those tables first check that their table exists and return an empty result when it does not, so
 * a logbook that could not be written still reads. races joins race events to the runs of their
 * day in two passes: first it picks a longest run for days whose events name no distance, then it
 * gives each run its event and name.
 */
#include "logbook/ProgressStore.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Quantities.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrun::progress {

namespace {

// The six tables that hasTables requires. ensureTables creates the same six, so a new table has to
// go into both lists.
const char* const kTables[] = {"TypeMarks", "ShoeLimits",  "TypeShoes",
                               "Goals",     "RecordBests", "RecordState"};

}  // namespace

void ensureTables(const Database& db) {
    // When all six exist, no transaction is opened and nothing is written. Otherwise CREATE ... IF
    // NOT EXISTS adds only the tables that are missing.
    if (hasTables(db)) return;
    Transaction tx(db);
    // RecordBests keeps one row per run and distance (its primary key), indexed by distance and
    // then time. RecordState can hold only one row, because its Id is forced to 1.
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
    // The statements run inside the transaction, and commit is reached only if exec returns
    // without throwing.
    tx.commit();
}

void addTables(Logbook& book) {
    // Only DbError is caught here; any other exception still propagates to the caller.
    try {
        ensureTables(book.db());
    } catch (const DbError&) {
        // Read-only or busy: the tab reads what there is and says why it cannot save.
    }
}

bool hasTables(const Database& db) {
    // The first missing table ends the check with false.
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
    // A shoeId of 0 or below deletes the type's row instead of storing it. The DELETE has one
    // placeholder and the INSERT has two, which is why the second bind happens only for the
    // insert.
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
    // Returns none both when the table is missing and when the year has no row. A stored goal of 0
    // distance and 0 runs still comes back as a Goal.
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
        // Days whose stored date text does not give a valid QDate are dropped after grouping,
        // together with their totals.
        if (d.isValid()) out.push_back({d, st.real(1), int(st.integer(2))});
    }
    return out;
}

std::optional<double> raceDistanceOf(const QString& text, values::Unit unit) {
    // Takes the first number followed by a unit word. The \b after the unit rejects words that
    // only start like one: in "10 mins", neither "mi" nor "m" is followed by a word boundary, so
    // nothing matches. "Spring 10K" gives 10 and "k", which is 10000 m.
    static const QRegularExpression withUnit(
        QStringLiteral(
            "(\\d+(?:\\.\\d+)?)\\s*(kilomet(?:er|re)s?|kms?|k|miles?|mi|met(?:er|re)s?|m)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression half(QStringLiteral("\\bhalf[\\s-]*marathon\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marathon(QStringLiteral("\\bmarathon\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression afterSlash(QStringLiteral("/\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    if (const auto m = withUnit.match(text); m.hasMatch()) {
        const double value = m.captured(1).toDouble();
        const QString word = m.captured(2).toLower();
        // A zero value returns none at once, without trying the marathon words or the slash form.
        if (value <= 0) return std::nullopt;
        // Covers "k", "km", "kms" and the kilometre words. "mi", "mile" and "miles" go to the next
        // line; the metre words and a bare "m" fall through to the value test.
        if (word.startsWith(u'k')) return value * 1000;
        if (word.startsWith(QStringLiteral("mi"))) return value * kMetresPerMile;
        // "10M" is ten miles; "800m" or "5000 metres" are metres.
        return value < 100 ? value * kMetresPerMile : value;
    }
    // Tested before the plain marathon pattern, because "half marathon" also contains marathon as
    // a whole word.
    if (half.match(text).hasMatch()) return 21097.5;
    if (marathon.match(text).hasMatch()) return 42195.0;
    // The event's first line is "name / distance": a bare number there is in
    // the logbook's unit.
    if (const auto m = afterSlash.match(text); m.hasMatch()) {
        const double value = m.captured(1).toDouble();
        if (value > 0) return Distance{value, unit}.metres();
    }
    return std::nullopt;
}

std::vector<predictions::Race> races(const Database& db, values::Unit unit, const QDate& from) {
    struct RaceEvent {
        QString name;
        std::optional<double> meters;
    };
    std::map<QDate, std::vector<RaceEvent>> events;
    // Only race events (Color 3) on or after from, in Id order within each date. Each event keeps
    // the distance its Line1 names, or else the one its title names, or none.
    Statement ev = db.prepare(
        QStringLiteral("SELECT Date, SpecialEvent, Line1 FROM Events WHERE Color = 3 AND Date >= ?"
                       " ORDER BY Date, Id"));
    ev.bind(1, dateToStored(from));
    while (ev.step()) {
        const QString name = ev.text(1), line = ev.text(2);
        auto meters = raceDistanceOf(line, unit);
        if (!meters) meters = raceDistanceOf(name, unit);
        events[dateFromStored(ev.text(0))].push_back({name, meters});
    }

    const bool marks = db.hasTable(QStringLiteral("TypeMarks"));
    // Without TypeMarks, %1 becomes the constant 0, so only runs on a race-event day are selected
    // and column 8 reads 0 for every run. The same %1 serves both as the selected race-type column
    // and as the second half of the filter. Runs with no distance are left out here.
    const QString sql =
        QStringLiteral(
            "SELECT r.Run, r.RunNo, r.Date, r.disttot, r.hrstot, r.mintot, r.sectot, r.Course, %1"
            " FROM runs r WHERE r.Date >= ? AND r.disttot > 0 AND (EXISTS (SELECT 1 FROM Events e"
            "  WHERE e.Date = r.Date AND e.Color = 3) OR %1) ORDER BY r.Date, r.Run")
            .arg(marks
                     ? QStringLiteral("r.TypeId IN (SELECT TypeId FROM TypeMarks WHERE Race <> 0)")
                     : QStringLiteral("0"));
    Statement st = db.prepare(sql);
    st.bind(1, dateToStored(from));
    // disttot is in the logbook's unit, so multiplying by metres per unit gives the Race its
    // metres: 3.1 miles becomes 4988.97 m.
    const double perUnit = Distance::metresPer(unit);
    struct Candidate {
        predictions::Race race;
        QString course;
        bool raceType = false;
    };
    std::vector<Candidate> found;
    while (st.step()) {
        Candidate c;
        predictions::Race& r = c.race;
        r.run = st.integer(0);
        r.runNo = int(st.integer(1));
        r.date = dateFromStored(st.text(2));
        r.meters = st.real(3) * perUnit;
        r.seconds = Duration::of(st.real(4), st.real(5), st.real(6)).seconds;
        c.course = st.text(7);
        c.raceType = st.integer(8) != 0;
        // Runs with a total time of zero are dropped here rather than in SQL, because the time is
        // stored in three columns.
        if (r.seconds > 0) found.push_back(c);
    }

    // The event a run on its day is: the one whose distance it ran.
    const auto matching = [](const std::vector<RaceEvent>& day, double meters) {
        for (const RaceEvent& e : day)
            if (e.meters && std::fabs(meters - *e.meters) <= *e.meters * kRaceDistanceShare)
                return &e;
        return static_cast<const RaceEvent*>(nullptr);
    };
    // A day whose events name no distance: its longest run, unless a run of a
    // race type says which run was raced.
    struct Longest {
        qint64 run = 0;  // none once a run of a race type is that day's
        double meters = 0;
    };
    std::map<QDate, Longest> longest;
    // Only days whose events all lack a distance take part. try_emplace seeds the day with its
    // first run. A race-type run sets run to 0, and that 0 stays for the rest of the day. Runs of
    // 8, 12 and 10 km give the 12 km run, with ties kept by the earlier run; if any one of them is
    // of a race type, no run is chosen.
    for (const Candidate& c : found) {
        const auto day = events.find(c.race.date);
        if (day == events.end()) continue;
        const bool named = std::any_of(day->second.begin(), day->second.end(),
                                       [](const RaceEvent& e) { return bool(e.meters); });
        if (named) continue;
        auto [at, fresh] = longest.try_emplace(c.race.date, Longest{c.race.run, c.race.meters});
        if (c.raceType) {
            at->second.run = 0;
        } else if (!fresh && at->second.run != 0 && c.race.meters > at->second.meters) {
            at->second = {c.race.run, c.race.meters};
        }
    }
    std::vector<predictions::Race> out;
    for (Candidate& c : found) {
        const auto day = events.find(c.race.date);
        const RaceEvent* event = nullptr;
        // Runs on days without a race event are here only because they are of a race type, so they
        // keep event as null.
        if (day != events.end()) {
            event = matching(day->second, c.race.meters);
            // No event matched the distance. A race-type run is still kept, even on a day whose
            // events name distances. Otherwise only the longest run chosen for a day of unnamed
            // events is kept.
            if (!event) {
                const auto l = longest.find(c.race.date);
                const bool chosen = l != longest.end() && l->second.run == c.race.run;
                if (!c.raceType && !chosen) continue;  // another run of the day
                // The kept run takes the title of the day's first event, whatever that event's
                // distance.
                event = &day->second.front();
            }
        }
        // The event's title names the race; a run of a race type off a race
        // day keeps its course.
        c.race.name = event ? event->name : c.course;
        out.push_back(c.race);
    }
    return out;
}

}  // namespace kestrun::progress
