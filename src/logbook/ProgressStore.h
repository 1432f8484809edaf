// The logbook's own tables for the Progress tab, beside the logbook's
// tables (which stay exactly as they are): how each type counts, the limits
// and defaults of shoes, yearly goals, and the cache of each run's best
// times. Made in one transaction when the Progress tab first reads a logbook
// (a logbook only opened stays byte for byte as it was); a logbook that
// cannot be written reads as if they were empty.
#pragma once

#include "logbook/Predictions.h"
#include "logbook/Values.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace kestrun {

class Database;
class Logbook;

namespace progress {

// Creates the tables the file lacks, in one transaction. Throws DbError.
void ensureTables(const Database& db);
// The same for a logbook just opened; a file that cannot be written is left
// as it is (the tab then shows what it can and says why it cannot save).
void addTables(Logbook& book);
bool hasTables(const Database& db);

// ---------------------------------------------------------------- types

struct TypeMark {
    qint64 typeId = 0;
    bool notCounting = false;  // left out of records by default (walks, treadmill)
    bool race = false;         // its runs are races
};
std::map<qint64, TypeMark> typeMarks(const Database& db);
void writeTypeMark(const Database& db, const TypeMark& mark);

// ---------------------------------------------------------------- shoes

struct ShoeLimit {
    qint64 shoeId = 0;
    double limit = 0;  // in the logbook's unit; 0 is none
    bool retired = false;
};
std::map<qint64, ShoeLimit> shoeLimits(const Database& db);
void writeShoeLimit(const Database& db, const ShoeLimit& limit);
// The pair each type proposes, by type id.
std::map<qint64, qint64> typeDefaultShoes(const Database& db);
// 0 removes the type's default.
void writeTypeDefaultShoe(const Database& db, qint64 typeId, qint64 shoeId);
// Distance run in each pair, by shoe id.
std::map<qint64, double> shoeDistances(const Database& db);
// Distance of the pair's runs other than `exceptRun`.
double shoeDistance(const Database& db, qint64 shoeId, qint64 exceptRun = 0);

// ---------------------------------------------------------------- goals

struct Goal {
    int year = 0;
    double distance = 0;  // logbook unit; 0 is none
    int runs = 0;         // 0 is none
};
std::optional<Goal> goal(const Database& db, int year);
void writeGoal(const Database& db, const Goal& goal);

struct DayTotal {
    QDate date;
    double distance = 0;
    int runs = 0;
};
// Distance and number of runs of each day with runs, by date.
std::vector<DayTotal> dayTotals(const Database& db);

// ---------------------------------------------------------------- races

// A run on a race's day is that race when its distance is within this share
// of the race's (a watch measures a course a little long or short).
constexpr double kRaceDistanceShare = 0.05;

// The distance a race event names ("Spring 10K", "Half marathon",
// "Great South Run 10M", "Turkey Trot / 5" in the logbook's unit), in metres.
std::optional<double> raceDistanceOf(const QString& text, values::Unit unit);

// Races on or after `from`, distances in metres: runs of the types marked as
// races, and runs on the day of a race event that are that race: within
// kRaceDistanceShare of the distance the event names, or, when it names
// none and no run of a race type is that day's, the day's longest run.
std::vector<predictions::Race> races(const Database& db, values::Unit unit, const QDate& from);

}  // namespace progress
}  // namespace kestrun
