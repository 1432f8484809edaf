// The record board over a logbook: each run's best times kept in a table of
// our own (filled once for the runs it lacks, and again for a run whenever
// it is saved or imported), ranked per distance with the runs' type, course
// and year as filters.
#pragma once

#include "logbook/QueryProgress.h"
#include "logbook/Records.h"
#include "logbook/Values.h"

#include <QDate>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace kestrun {

class Database;

namespace progress {

// The standard distances, then the runner's milestones (in the logbook's
// unit, turned into metres).
std::vector<records::Target> recordTargets(const Database& db, values::Unit unit);

// Whether the kept best times cover every run for these targets and unit.
bool recordsReady(const Database& db, values::Unit unit);
// Fills the best times the table lacks (all of them again when the targets
// or the unit changed), in one transaction. Throws DbError; with `progress`
// it can be followed and stopped (QueryCancelled, nothing written).
void prepareRecords(const Database& db, values::Unit unit, const QueryProgress& progress = {});
// Recomputes one run's best times when the table is kept (part of the
// caller's transaction); nothing when the logbook has no table yet.
void refreshRunBests(const Database& db, qint64 run);

// The track a run's import record holds, as time and distance; empty when
// the run was not imported or the file has no distances or positions.
std::vector<records::TrackSample> importedTrack(const Database& db, qint64 run);
// The same from a kept file.
std::vector<records::TrackSample> trackOfFile(const QString& fileName, int session,
                                              const QByteArray& compressed);

struct RecordFilter {
    qint64 typeId = 0;      // that type only
    qint64 courseId = 0;    // that course only
    int year = 0;           // that year only
    bool allTypes = false;  // also the types marked as not counting
};

struct RecordEntry {
    qint64 run = 0;
    int runNo = 0;
    QDate date;
    double seconds = 0;
    records::Kind kind = records::Kind::WholeRun;
};

struct BoardRow {
    records::Target target;
    std::vector<RecordEntry> entries;  // fastest first, at most three runs
};

// Needs prepareRecords first; targets without a run are listed empty.
std::vector<BoardRow> recordBoard(const Database& db, values::Unit unit,
                                  const RecordFilter& filter);

// A run's kept times before it is saved again, so a save that changes
// nothing does not announce its own record again.
std::map<double, double> keptBests(const Database& db, qint64 run);
// "New record: 5 km in 21:14, 0:32 faster than 12 March 2025", one line per
// distance where the saved run is now the fastest of the counting runs.
// `savedWith` are runs saved together with it (an import): they are not the
// record it beat, and where one of them is faster it tells the record instead.
QStringList newRecordTexts(const Database& db, values::Unit unit, qint64 run,
                           const std::map<double, double>& before = {},
                           const std::set<qint64>& savedWith = {});

}  // namespace progress
}  // namespace kestrun
