/*
 * Keeps each run's best times in the RecordBests table, with one RecordState row holding the unit
 * code, a key of the target distances and the highest run key covered. prepareRecords compares
 * that row with the logbook and fills only runs above lastRun, or clears the table and fills every
 * run when the unit or targets differ; it does this in one transaction under a progress watch.
 * readFacts gathers each run's total, milestone split, laps and first usable imported track, and
 * fill turns them into bests through records::runBests. recordBoard and newRecordTexts then rank
 * the kept rows per target distance, leaving out non-counting types unless asked.
 */
#include "logbook/RecordBoard.h"

#include "logbook/Database.h"
#include "logbook/ImportRecord.h"
#include "logbook/Logbook.h"
#include "logbook/ProgressStore.h"
#include "logbook/Quantities.h"
#include "logbook/QueryProgress.h"
#include "watchfiles/WatchFile.h"
#include "watchfiles/WatchTrack.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace kestrun::progress {

namespace {

// Raised whenever the way a run's bests are worked out changes, so that
// times kept by an earlier way are worked out again.
constexpr int kBestsVersion = 2;

// The distances are sorted so the key does not depend on target order. Seventeen significant
// digits give back each double exactly, so two keys are equal only for the same distances; targets
// of 5000 and 1000 m give "v2:1000,5000".
QString targetsKey(const std::vector<records::Target>& targets) {
    std::vector<double> m;
    for (const auto& t : targets) m.push_back(t.meters);
    std::sort(m.begin(), m.end());
    QStringList parts;
    for (double v : m) parts << QString::number(v, 'g', 17);
    return QStringLiteral("v%1:").arg(kBestsVersion) + parts.join(u',');
}

// Reads the list after the first colon, or the whole text when there is no colon; an empty list
// gives no targets.
std::vector<double> targetMeters(const QString& key) {
    std::vector<double> out;
    const QString list = key.mid(key.indexOf(u':') + 1);
    for (const QString& p : list.split(u',', Qt::SkipEmptyParts)) out.push_back(p.toDouble());
    return out;
}

// The single RecordState row: unit is unitNumber's code, targets the targetsKey text, and lastRun
// the highest run key whose bests are treated as kept.
struct State {
    int unit = 0;
    QString targets;
    qint64 lastRun = 0;
};

// Returns empty both when the table is absent and when it has no row yet; callers treat either
// case as having no kept table.
std::optional<State> readState(const Database& db) {
    if (!db.hasTable(QStringLiteral("RecordState"))) return std::nullopt;
    Statement st = db.prepare(QStringLiteral("SELECT Unit, Targets, LastRun FROM RecordState"));
    if (!st.step()) return std::nullopt;
    return State{int(st.integer(0)), st.text(1), st.integer(2)};
}

void writeState(const Database& db, const State& s) {
    // Id is always 1, so INSERT OR REPLACE keeps the table at one row.
    Statement st = db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO RecordState (Id, Unit, Targets, LastRun) VALUES (1, ?, ?, ?)"));
    st.bind(1, s.unit).bind(2, s.targets).bind(3, s.lastRun);
    st.run();
}

qint64 highestRun(const Database& db) {
    Statement st = db.prepare(QStringLiteral("SELECT MAX(Run) FROM runs"));
    return st.step() ? st.integer(0) : 0;
}

// Reads three columns starting at `first`, in the hours, minutes, seconds order the selects list
// them.
double lapSeconds(const Statement& st, int first) {
    return Duration::of(st.real(first), st.real(first + 1), st.real(first + 2)).seconds;
}

// Run facts of the runs with keys in [from, to], read in three passes in key order.
std::vector<std::pair<qint64, records::RunFacts>> readFacts(const Database& db, double perUnit,
                                                            qint64 from, qint64 to,
                                                            WorkWatch* work) {
    // Runs arrive in key order, so out stays sorted by run key and `find` below can binary search
    // it.
    std::vector<std::pair<qint64, records::RunFacts>> out;
    // A milestone's distance is read as the record targets read it.
    std::map<qint64, double> milestones;
    Statement ms = db.prepare(QStringLiteral("SELECT Id, Distance FROM Milestones"));
    while (ms.step()) milestones[ms.integer(0)] = values::leadingNumber(ms.text(1)) * perUnit;
    Statement runs = db.prepare(QStringLiteral(
        "SELECT Run, disttot, hrstot, mintot, sectot, MilestoneId, MsHrs, Msmins, Mssecs"
        " FROM runs WHERE Run BETWEEN ? AND ? ORDER BY Run"));
    runs.bind(1, from).bind(2, to);
    while (runs.step()) {
        records::RunFacts f;
        f.meters = runs.real(1) * perUnit;
        f.seconds = lapSeconds(runs, 2);
        const auto milestone = milestones.find(runs.integer(5));
        const double split = lapSeconds(runs, 6);
        // A milestone split is kept only for a known milestone of positive distance with a
        // positive split time; otherwise the run's milestone stays empty.
        if (milestone != milestones.end() && milestone->second > 0 && split > 0)
            f.milestone = records::Split{milestone->second, split};
        out.emplace_back(runs.integer(0), std::move(f));
    }
    const auto find = [&](qint64 run) {
        auto it = std::lower_bound(out.begin(), out.end(), run,
                                   [](const auto& p, qint64 r) { return p.first < r; });
        return it != out.end() && it->first == run ? &it->second : nullptr;
    };
    // Ordering by Run then rowid delivers each run's laps together and in the order they were
    // stored.
    Statement laps = db.prepare(QStringLiteral(
        "SELECT Run, Dist, Hrs, Min, Sec FROM Laps WHERE Run BETWEEN ? AND ? ORDER BY Run, rowid"));
    laps.bind(1, from).bind(2, to);
    records::RunFacts* current = nullptr;
    qint64 currentRun = 0;
    while (laps.step()) {
        const qint64 run = laps.integer(0);
        // The last lookup is reused while rows stay on the same run. A null result is looked up
        // again, and laps of runs missing from the first pass are dropped.
        if (run != currentRun || !current) {
            currentRun = run;
            current = find(run);
        }
        if (current) current->laps.push_back({laps.real(1) * perUnit, lapSeconds(laps, 2)});
    }
    if (db.hasTable(QStringLiteral("Imports"))) {
        Statement imp = db.prepare(QStringLiteral(
            "SELECT Run, FileName, Session, FileData FROM Imports WHERE Run BETWEEN ? AND ? "
            "ORDER BY Run, Id"));
        imp.bind(1, from).bind(2, to);
        while (imp.step()) {
            records::RunFacts* f = find(imp.integer(0));
            // Decoding a kept file is our own work between the engine's steps.
            if (work) work->step();
            // Only the first import of a run that yields a non-empty track is kept; later imports
            // of that run are not decoded.
            if (f && f->track.empty())
                f->track = trackOfFile(imp.text(1), int(imp.integer(2)), imp.blob(3));
        }
    }
    return out;
}

void writeBests(const Database& db, qint64 run, const std::vector<records::Best>& bests) {
    // Deleting first makes a run's bests replaceable, so filling the same run twice leaves one
    // set, not two.
    Statement del = db.prepare(QStringLiteral("DELETE FROM RecordBests WHERE Run = ?"));
    del.bind(1, run);
    del.run();
    Statement ins = db.prepare(
        QStringLiteral("INSERT INTO RecordBests (Run, Meters, Seconds, Kind) VALUES (?, ?, ?, ?)"));
    for (const records::Best& b : bests) {
        // The insert is reused for each best, so it is reset before the new values are bound.
        ins.reset();
        ins.bind(1, run).bind(2, b.meters).bind(3, b.seconds).bind(4, int(b.kind));
        ins.run();
    }
}

// Progress is asked once per run before its bests are written and once per import decoded in
// readFacts; either check can throw QueryCancelled.
void fill(const Database& db, const State& state, qint64 from, qint64 to,
          WorkWatch* work = nullptr) {
    const auto targets = targetMeters(state.targets);
    const double perUnit = Distance::metresPer(values::Unit(state.unit));
    for (const auto& [run, facts] : readFacts(db, perUnit, from, to, work)) {
        if (work) work->step();
        writeBests(db, run, records::runBests(facts, targets));
    }
}

// Kilometres is stored as 1 and every other unit as 0.
int unitNumber(values::Unit unit) {
    return unit == values::Unit::Kilometres ? 1 : 0;
}

// Type ids left out unless asked for: " AND r.TypeId NOT IN (...)".
QString countingClause(const Database& db) {
    QStringList ids;
    for (const auto& [id, mark] : typeMarks(db))
        if (mark.notCounting) ids << QString::number(id);
    // With no type marked, no clause is added at all; otherwise runs without a type still count
    // through the IS NULL test.
    if (ids.isEmpty()) return {};
    return QStringLiteral(" AND (r.TypeId IS NULL OR r.TypeId NOT IN (%1))").arg(ids.join(u','));
}

}  // namespace

std::vector<records::Target> recordTargets(const Database& db, values::Unit unit) {
    // Milestones come in the order of their name column. A distance already present, standard or
    // from an earlier milestone, is skipped by exact equality of metres, so a milestone equal to a
    // standard distance adds nothing.
    std::vector<records::Target> out = records::standardTargets();
    Statement st = db.prepare(
        QStringLiteral("SELECT Milestones, Distance FROM Milestones ORDER BY Milestones"));
    while (st.step()) {
        const double meters = Distance{values::leadingNumber(st.text(1)), unit}.metres();
        // A milestone whose text has no positive leading number is not a target.
        if (meters <= 0) continue;
        const bool known =
            std::any_of(out.begin(), out.end(), [&](const auto& t) { return t.meters == meters; });
        if (!known) out.push_back({st.text(0).trimmed(), meters});
    }
    return out;
}

// Ready only when the stored unit code and targets key match what the logbook gives now, and no
// run key lies above lastRun.
bool recordsReady(const Database& db, values::Unit unit) {
    const auto state = readState(db);
    return state && state->unit == unitNumber(unit) &&
           state->targets == targetsKey(recordTargets(db, unit)) &&
           state->lastRun >= highestRun(db);
}

void prepareRecords(const Database& db, values::Unit unit, const QueryProgress& progress) {
    if (recordsReady(db, unit)) return;
    // The watch ends before the transaction, so its rollback is never stopped.
    Transaction tx(db);
    // Starts from lastRun 0, so a changed unit or target list refills every run from key 1.
    State fresh{unitNumber(unit), targetsKey(recordTargets(db, unit)), 0};
    const auto state = readState(db);
    // With the unit and targets unchanged, the kept range is continued; otherwise every kept best
    // is deleted, because its distances or unit no longer match.
    if (state && state->unit == fresh.unit && state->targets == fresh.targets) {
        fresh.lastRun = state->lastRun;
    } else {
        db.exec(QStringLiteral("DELETE FROM RecordBests"));
    }
    // Example: lastRun 40 with highest run 45 fills runs 41 to 45 and stores 45. With nothing
    // newer, the range 41..40 is empty and no runs are read.
    const qint64 last = highestRun(db);
    WorkWatch work(progress);
    // watched turns the engine's interruption into QueryCancelled, and WorkWatch throws it during
    // decoding and writing; either way the exception leaves before writeState and commit run.
    watched(db, progress, [&] { fill(db, fresh, fresh.lastRun + 1, last, &work); });
    // max keeps the old lastRun when the runs table's highest key is below it.
    fresh.lastRun = std::max(fresh.lastRun, last);
    writeState(db, fresh);
    tx.commit();
}

void refreshRunBests(const Database& db, qint64 run) {
    auto state = readState(db);
    // Without a state row there is no kept table; the run is covered once prepareRecords first
    // fills the table.
    if (!state) return;
    fill(db, *state, run, run);
    // The kept range grows only when no run between it and this one is missing.
    if (run > state->lastRun) {
        Statement gap =
            db.prepare(QStringLiteral("SELECT COUNT(*) FROM runs WHERE Run > ? AND Run < ?"));
        gap.bind(1, state->lastRun).bind(2, run);
        if (gap.step() && gap.integer(0) == 0) {
            state->lastRun = run;
            writeState(db, *state);
        }
    }
}

std::vector<records::TrackSample> trackOfFile(const QString& fileName, int session,
                                              const QByteArray& compressed) {
    std::vector<records::TrackSample> out;
    // A file that cannot be decoded gives an empty track rather than an error.
    const KeptActivity kept = keptActivity(fileName, session, compressed);
    if (!kept.activity) return out;
    const auto& track = kept.activity->track;
    const watch::detail::DistanceAlong along = watch::detail::distanceAlong(track);
    // Points that distanceAlong marks as not carrying a distance are left out.
    for (size_t i = 0; i < track.size(); ++i)
        if (along.carries[i]) out.push_back({track[i].seconds, along.meters[i]});
    return out;
}

std::vector<records::TrackSample> importedTrack(const Database& db, qint64 run) {
    const std::optional<ImportRecord> record = firstImportRecord(db, run);
    if (!record) return {};
    return trackOfFile(record->fileName, record->session, record->compressedFile);
}

std::vector<BoardRow> recordBoard(const Database& db, values::Unit unit,
                                  const RecordFilter& filter) {
    std::vector<BoardRow> out;
    QString where;
    // A typeId above 0 takes precedence over allTypes and the counting clause, so that type is
    // shown even when it is marked not counting. The ids are written into the text as numbers,
    // while the year bounds are bound as parameters.
    if (filter.typeId > 0) {
        where += QStringLiteral(" AND r.TypeId = ") + QString::number(filter.typeId);
    } else if (!filter.allTypes) {
        where += countingClause(db);
    }
    if (filter.courseId > 0)
        where += QStringLiteral(" AND r.CourseId = ") + QString::number(filter.courseId);
    if (filter.year > 0) where += QStringLiteral(" AND r.Date BETWEEN ? AND ?");
    // Prepared once and reset per target. Ordering by seconds and then date gives a tie to the
    // earlier run, and LIMIT 3 keeps the three fastest. A row matches a target only when its
    // stored Meters equals the target's metres exactly.
    Statement st = db.prepare(
        QStringLiteral(
            "SELECT b.Run, r.RunNo, r.Date, b.Seconds, b.Kind FROM RecordBests b"
            " JOIN runs r ON r.Run = b.Run WHERE b.Meters = ?%1 ORDER BY b.Seconds, r.Date LIMIT 3")
            .arg(where));
    for (const records::Target& t : recordTargets(db, unit)) {
        BoardRow row{t, {}};
        st.reset();
        st.bind(1, t.meters);
        // The bounds are the first and last day of the year as stored dates, so BETWEEN covers the
        // whole year.
        if (filter.year > 0) {
            st.bind(2, dateToStored(QDate(filter.year, 1, 1)));
            st.bind(3, dateToStored(QDate(filter.year, 12, 31)));
        }
        while (st.step())
            row.entries.push_back({st.integer(0), int(st.integer(1)), dateFromStored(st.text(2)),
                                   st.real(3), records::Kind(st.integer(4))});
        out.push_back(std::move(row));
    }
    return out;
}

std::map<double, double> keptBests(const Database& db, qint64 run) {
    std::map<double, double> out;
    // A run key of 0 or below, or a logbook without the table, gives an empty map.
    if (run <= 0 || !db.hasTable(QStringLiteral("RecordBests"))) return out;
    Statement st =
        db.prepare(QStringLiteral("SELECT Meters, Seconds FROM RecordBests WHERE Run = ?"));
    st.bind(1, run);
    while (st.step()) out[st.real(0)] = st.real(1);
    return out;
}

QStringList newRecordTexts(const Database& db, values::Unit unit, qint64 run,
                           const std::map<double, double>& before,
                           const std::set<qint64>& savedWith) {
    QStringList out;
    // Without a state row there are no kept bests to compare, so nothing is announced.
    if (!readState(db)) return out;
    const QString counting = countingClause(db);
    // The counting clause applies to the run's own rows too, so a run of a non-counting type
    // leaves mine empty and announces nothing.
    Statement self = db.prepare(
        QStringLiteral("SELECT b.Meters, b.Seconds FROM RecordBests b JOIN runs r ON r.Run = b.Run"
                       " WHERE b.Run = ?%1")
            .arg(counting));
    self.bind(1, run);
    std::map<double, double> mine;
    while (self.step()) mine[self.real(0)] = self.real(1);
    if (mine.empty()) return out;
    Statement other = db.prepare(
        QStringLiteral(
            "SELECT b.Seconds, r.Date, b.Run FROM RecordBests b JOIN runs r ON r.Run = b.Run"
            " WHERE b.Meters = ? AND b.Run <> ?%1 ORDER BY b.Seconds, r.Date")
            .arg(counting));
    for (const records::Target& t : recordTargets(db, unit)) {
        const auto it = mine.find(t.meters);
        if (it == mine.end()) continue;
        // Times are compared rounded to whole seconds, so a resave whose time rounds the same as
        // in `before` announces nothing for that distance.
        const double seconds = std::round(it->second);
        const auto was = before.find(t.meters);
        if (was != before.end() && std::round(was->second) == seconds) continue;
        other.reset();
        other.bind(1, t.meters).bind(2, run);
        QString text =
            QStringLiteral("New record: %1 in %2").arg(t.name, values::chartTimeText(seconds));
        // The fastest run saved before, passing over those saved with this one
        // unless one of them is faster.
        bool found = false, beaten = false;
        // Rows come fastest first. A savedWith run that is not faster is passed over, and the
        // first other run ends the search as the record to beat. A faster savedWith run also ends
        // the search, and then this distance is not announced.
        while (!found && !beaten && other.step()) {
            if (!savedWith.count(other.integer(2))) {
                found = true;
            } else if (std::round(other.real(0)) < seconds) {
                beaten = true;
            }
        }
        if (beaten) continue;
        if (found) {
            // other still stands on the found row, so real(0) and text(1) read that run. Example:
            // 1274 s against 1306 s adds the 32 s gap and that run's date, while an equal or
            // slower time skips the distance.
            const double best = std::round(other.real(0));
            if (seconds >= best) continue;
            text += QStringLiteral(", %1 faster than %2")
                        .arg(values::chartTimeText(best - seconds),
                             QLocale(QLocale::English)
                                 .toString(dateFromStored(other.text(1)),
                                           QStringLiteral("d MMMM yyyy")));
        }
        // When no other counting run exists at all, the text is just "New record: name in time".
        out << text;
    }
    return out;
}

}  // namespace kestrun::progress
