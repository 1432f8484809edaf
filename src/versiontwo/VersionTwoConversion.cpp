/*
 * Converts one runner's version-2 files into a new logbook and records the runner in the runners
 * file. upgradeRunner fixes the order of work. It first locks and snapshots any logbook of the
 * target name. It then writes the runner row in a transaction on the runners file, and copies the
 * template under a scratch name. Next it fills the copy in one transaction through Converter:
 * catalogs first, because runs are linked through their IdMaps, then runs, whose key map the laps
 * need, then the indexes and lifetime totals. Placement and DefaultsBackup swap the files in, and
 * their destructors undo the swap if anything throws before the final commits.
 */
#include "versiontwo/VersionTwoConversion.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/LogbookFiles.h"
#include "logbook/LogbookLock.h"
#include "logbook/MultiLine.h"
#include "logbook/Runners.h"
#include "logbook/Snapshots.h"
#include "logbook/Values.h"
#include "versiontwo/UpgradeRules.h"
#include "versiontwo/UpgradeTotals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace kestrun::upgrade {

namespace {

// These files live in the program folder: the empty logbook copied for each new one, the runners
// file, and the defaults file that names a runner and logbook.
const QString kTemplate = QStringLiteral("runlog.mdb");
const QString kRunnersFile = QStringLiteral("preferences.mdb");
const QString kDefaultsFile = QStringLiteral("defaults.zpx");

// Old tables are read through their files; a file that is missing reads as
// an error naming what could not be read.
const OldDatabase& need(const OldDatabase* db, const QString& file) {
    // The file name is used only in the message; any caller that gets past this can use the
    // reference.
    if (!db) throw OldDataError(QStringLiteral("The old file \"%1\" could not be read.").arg(file));
    return *db;
}

// Only the first row is used. An empty table throws, naming both the table and the file.
OldRow firstRow(const OldDatabase& db, const QString& table, const QString& file) {
    std::vector<OldRow> rows = db.rows(table);
    if (rows.empty()) {
        throw OldDataError(
            QStringLiteral("The table \"%1\" of the old file \"%2\" is empty.").arg(table, file));
    }
    return rows.front();
}

bool flag(const OldRow& row, const QString& field) {
    // Any nonzero number counts as set, so both -1 and 1 give true.
    return row.number(field) != 0;
}

// Drops the indexes of the tables and gives the statements that make them
// again.
QStringList dropIndexesOf(const Database& db, std::initializer_list<const char*> tables) {
    QStringList made;
    // The statements are collected before the rows are inserted and run again once the rows are
    // in.
    for (const char* table : tables) made << dropIndexes(db, QString::fromLatin1(table));
    return made;
}

// The highest run key the logbook has given so far (0 for none).
qint64 lastRunKey(Logbook& lb) {
    // Takes the larger of the table's autoincrement counter and the largest key present, so new
    // keys clash with neither. For example, counter 3 and max(Run) 5 give 5.
    Statement st = lb.db().prepare(
        QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = 'runs' COLLATE NOCASE"));
    qint64 last = st.step() ? st.integer(0) : 0;
    Statement max = lb.db().prepare(QStringLiteral("SELECT max(Run) FROM runs"));
    if (max.step()) last = std::max(last, max.integer(0));
    return last;
}

void renameOver(const QString& from, const QString& to) {
    // A failed rename throws a DbError naming the destination.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        throw DbError(QStringLiteral("put the new logbook in place"), to,
                      QStringLiteral("the file could not be renamed"));
    }
}

class Converter {
  public:
    // Only references are kept, so the request, old files and progress must outlive the converter.
    Converter(const Request& request, const OldFiles& old, const Progress& progress)
        : req_(request), old_(old), progress_(progress) {}

    // The runner's row of the runners file, edited or added (inside the
    // caller's transaction on that file).
    Runner writeRunnerRow(RunnersFile& runners, Result& result) {
        // Both preference tables must exist and have a row; otherwise this throws before anything
        // is written to the runners file.
        const OldRow user =
            firstRow(need(old_.user, kOldUserFile), QStringLiteral("Preferences"), kOldUserFile);
        const OldRow opts = firstRow(need(old_.options, kOldOptionsFile),
                                     QStringLiteral("Preferences"), kOldOptionsFile);
        // The lookup by the requested name decides between updating the row and inserting a new
        // one.
        const std::optional<Runner> existing = runners.runnerByName(req_.runnerName);
        Runner r = existing.value_or(Runner{});
        // The name as found: the row is found again by it on a second upgrade,
        // and the logbook's copy is made from it.
        r.runner = req_.runnerName;
        r.logName = req_.newLogFile;
        r.stride = user.number(QStringLiteral("stride"));
        r.currentWeight = user.text(QStringLiteral("currentweight"));
        r.avePulse = user.text(QStringLiteral("avepulse"));
        r.lastTemp = user.text(QStringLiteral("lasttemp"));
        r.lastTime = timeOfDayOf(user.value(QStringLiteral("lasttime")));
        r.starttab = static_cast<int>(user.number(QStringLiteral("starttab")));
        // The old option names differ from the new fields: shoedate and shoedesc fill the watch
        // fields, and UseShoes fills useWatch.
        r.watchDate = dateOf(opts.value(QStringLiteral("shoedate")));
        r.watchDesc = opts.text(QStringLiteral("shoedesc"));
        r.defaultToday = flag(opts, QStringLiteral("DefaultToday"));
        r.defaultLast = flag(opts, QStringLiteral("defaultLast"));
        r.field1 = opts.text(QStringLiteral("field1"));
        r.field2 = opts.text(QStringLiteral("field2"));
        r.field3 = opts.text(QStringLiteral("field3"));
        r.field4 = opts.text(QStringLiteral("field4"));
        r.field5 = opts.text(QStringLiteral("field5"));
        r.field6 = opts.text(QStringLiteral("field6"));
        r.use1 = flag(opts, QStringLiteral("use1"));
        r.use2 = flag(opts, QStringLiteral("use2"));
        r.use3 = flag(opts, QStringLiteral("use3"));
        r.use4 = flag(opts, QStringLiteral("use4"));
        r.use5 = flag(opts, QStringLiteral("use5"));
        r.use6 = flag(opts, QStringLiteral("use6"));
        r.useWeight = flag(opts, QStringLiteral("UseWeight"));
        r.usePedometer = flag(opts, QStringLiteral("UsePedometer"));
        r.calStart = flag(opts, QStringLiteral("CalStart"));
        r.useWatch = flag(opts, QStringLiteral("UseShoes"));
        // The unit and the weight flag are remembered for convertRuns, which reads them, so this
        // method must run first.
        kilometres_ = logbooks::startPage(r.starttab).kilometres;
        useWeight_ = r.useWeight;
        if (existing) {
            runners.updateRunner(r);
        } else {
            // Only a newly inserted row sets runnerAdded; both paths report the row's id.
            r.id = runners.insertRunner(r);
            result.runnerAdded = true;
        }
        result.runnerId = r.id;
        return r;
    }

    void convertCatalog(Logbook& lb, Step step, CatalogKind kind, const OldDatabase& db,
                        const QString& table, IdMap& map, Result& result) {
        const int total = db.rowCount(table);
        if (progress_.started) progress_.started(step, total);
        int count = 0;
        // The running count feeds the progress callback and, at the end, the step's count in the
        // result.
        db.eachRow(table, [&](const OldRow& old) {
            ++count;
            const CatalogName cn = catalogName(old.text(QStringLiteral("Name")));
            CatalogItem item = CatalogItem::blank(kind, cn.name);
            item.isDefault = cn.isDefault;
            item.distance = old.text(QStringLiteral("dist"));
            item.secs = old.text(QStringLiteral("secs"));
            item.mins = old.text(QStringLiteral("mins"));
            item.hrs = old.text(QStringLiteral("Hrs"));
            item.noRuns = static_cast<int>(old.number(QStringLiteral("no")));
            // The time text is made from the hours as stored and from the numeric minutes and
            // seconds. Shoes and types store it as the total time; courses and milestones store it
            // as the last time.
            const QString timeText = catalogTimeText(item.hrs, values::leadingNumber(item.mins),
                                                     values::leadingNumber(item.secs));
            // Shoes and types keep worst and best as paces; courses and milestones keep them as
            // times, with the route "None".
            if (kind == CatalogKind::Shoe || kind == CatalogKind::Type) {
                item.worstPace = old.text(QStringLiteral("worst"));
                item.bestPace = old.text(QStringLiteral("best"));
                item.totalTime = timeText;
            } else {
                item.worstTime = old.text(QStringLiteral("worst"));
                item.bestTime = old.text(QStringLiteral("best"));
                item.lastTime = timeText;
                item.route = QStringLiteral("None");
            }
            if (kind == CatalogKind::Shoe) {
                item.date = dateOf(old.value(QStringLiteral("Date")));
                // Kept in the stored form of multi-line texts, as the remarks
                // of new items are, so a line break reads back whole.
                item.remarks = toStoredText(old.text(QStringLiteral("Remarks")));
            }
            if (kind == CatalogKind::Type) item.display = QStringLiteral("Yellow");
            if (kind == CatalogKind::Course) item.lastPace = old.text(QStringLiteral("Pace"));
            const qint64 id = lb.insertCatalogItem(item);
            // The old id is read as a number and truncated to an integer key, then linked to the
            // new id and name so that runs can refer to it.
            map.add(static_cast<qint64>(old.number(QStringLiteral("id"))), id, item.name);
            if (progress_.record) progress_.record(step, count, total);
        });
        finish(step, count, result);
    }

    void convertRuns(Logbook& lb, Result& result) {
        const OldDatabase& log = need(old_.log, kOldLogFile);
        const QString table = QStringLiteral("runs");
        // Each field looked up once for the table, not once a row.
        const OldRow fields(oldFieldIndex(log.columns(table)), {});
        const int f_time = fields.position(QStringLiteral("Time"));
        const int f_temp = fields.position(QStringLiteral("temp"));
        const int f_weight = fields.position(QStringLiteral("weight"));
        const int f_pulse = fields.position(QStringLiteral("pulse"));
        const int f_mshrs = fields.position(QStringLiteral("MsHrs"));
        const int f_msmins = fields.position(QStringLiteral("MsMins"));
        const int f_mssecs = fields.position(QStringLiteral("MsSecs"));
        const int f_hrstot = fields.position(QStringLiteral("Hrstot"));
        const int f_disttot = fields.position(QStringLiteral("disttot"));
        const int f_mintot = fields.position(QStringLiteral("mintot"));
        const int f_sectot = fields.position(QStringLiteral("sectot"));
        const int f_calories = fields.position(QStringLiteral("calories"));
        const int f_steps = fields.position(QStringLiteral("steps"));
        const int f_peddist = fields.position(QStringLiteral("peddist"));
        const int f_comments = fields.position(QStringLiteral("Comments"));
        const int f_milestone = fields.position(QStringLiteral("Milestone"));
        const int f_pacetot = fields.position(QStringLiteral("pacetot"));
        const int f_where = fields.position(QStringLiteral("Where"));
        const int f_milestones = fields.position(QStringLiteral("Milestones"));
        const int f_runner = fields.position(QStringLiteral("Runner"));
        const int f_feeling = fields.position(QStringLiteral("feeling"));
        const int f_id = fields.position(QStringLiteral("id"));
        const int f_date = fields.position(QStringLiteral("date"));

        // Runs are numbered and keyed in date order; runs of one day keep
        // their order in the old table. The old rows are read twice rather
        // than held: first their dates, then the whole rows in date order.
        struct Place {
            QDate date;
            int position;
            // The position is the row's index in the first pass, and eachRowAt later uses it to
            // read that row again.
            qint64 oldId;
        };
        std::vector<Place> order;
        // A negative row count is treated as 0 for the reservation.
        order.reserve(static_cast<size_t>(std::max(log.rowCount(table), 0)));
        log.eachRow(table, [&](const OldRow& old) {
            order.push_back({dateOf(old.plainValue(f_date)), static_cast<int>(order.size()),
                             static_cast<qint64>(old.number(f_id))});
        });
        // The stable sort keeps runs of the same date in their old-table order.
        std::stable_sort(order.begin(), order.end(),
                         [](const Place& a, const Place& b) { return a.date < b.date; });
        const int total = static_cast<int>(order.size());
        // The keys follow on from the template's, as they would if added one
        // by one.
        const qint64 firstKey = lastRunKey(lb) + 1;
        std::vector<int> positions;
        positions.reserve(order.size());
        runMap_.reserve(order.size());
        // Rank r gets key firstKey + r and run number r + 1. For example, if the last key was 3
        // and there are three runs, the keys are 4, 5, 6 and the numbers are 1, 2, 3.
        for (int rank = 0; rank < total; ++rank) {
            const Place& p = order[static_cast<size_t>(rank)];
            positions.push_back(p.position);
            // The first run of an old id in date order takes its laps.
            runMap_.try_emplace(p.oldId, firstKey + rank);
        }
        // The dates are no longer needed once the positions and keys are fixed.
        order = {};

        if (progress_.started) progress_.started(Step::Runs, total);
        int count = 0;
        // The rows are expected in the order of positions, so count equals the rank used for the
        // keys above.
        log.eachRowAt(table, positions, [&](int, const OldRow& old) {
            const int rank = count;
            ++count;
            Run r;
            r.run = firstKey + rank;
            r.runNo = rank + 1;
            r.date = dateOf(old.plainValue(f_date));
            r.time = timeOfDayOf(old.plainValue(f_time));
            r.temp = old.number(f_temp);
            r.weight = old.number(f_weight);
            r.pulse = old.number(f_pulse);
            r.msHrs = static_cast<int>(old.number(f_mshrs));
            r.msMins = static_cast<int>(old.number(f_msmins));
            r.msSecs = static_cast<int>(old.number(f_mssecs));
            r.hrstot = static_cast<int>(old.number(f_hrstot));
            r.disttot = old.number(f_disttot);
            r.mintot = static_cast<int>(old.number(f_mintot));
            r.sectot = static_cast<int>(old.number(f_sectot));
            r.calories = old.number(f_calories);
            r.steps = old.number(f_steps);
            r.pedDist = old.number(f_peddist);
            r.comments = commentsText(old.text(f_comments));
            // Hours come in as the stored text, which decides between the long and short forms,
            // and minutes and seconds come in as numbers.
            r.totalTime =
                runTimeText(old.text(f_hrstot), old.number(f_mintot), old.number(f_sectot));
            // A split is written only when the old Milestone text is non-empty; otherwise the
            // field keeps its default.
            if (!old.text(f_milestone).isEmpty()) {
                r.milestoneTime = milestoneTimeText(old.text(f_mshrs), old.number(f_msmins),
                                                    old.number(f_mssecs));
            }
            r.paceTot = paceText(old.text(f_pacetot));
            // The old field names do not match their meanings: Where holds the course, Runner the
            // type and feeling the shoe. An id that is not found leaves the fields at their
            // defaults.
            link(courses_, old.number(f_where), r.courseId, r.course);
            link(milestones_, old.number(f_milestones), r.milestoneId, r.milestone);
            link(types_, old.number(f_runner), r.typeId, r.type);
            link(shoes_, old.number(f_feeling), r.shoeId, r.shoe);
            r.imageNo = 0;
            // With weight tracking on, the old calories are replaced by a value computed from
            // weight, time and pace in the runner's unit.
            if (useWeight_) {
                r.calories =
                    values::calories(r.weight, r.hrstot, r.mintot, r.sectot, r.paceTot,
                                     kilometres_ ? values::Unit::Kilometres : values::Unit::Miles);
            }
            // Each run is inserted with the key chosen above, not with one the database assigns.
            lb.insertRunWithKey(r);
            if (progress_.record) progress_.record(Step::Runs, count, total);
        });
        finish(Step::Runs, count, result);
    }

    void convertLaps(Logbook& lb, Result& result) {
        const OldDatabase& log = need(old_.log, kOldLogFile);
        const QString table = QStringLiteral("laps");
        // Each field looked up once for the table, not once a row.
        const OldRow fields(oldFieldIndex(log.columns(table)), {});
        const int f_run = fields.position(QStringLiteral("run"));
        const int f_lap = fields.position(QStringLiteral("Lap"));
        const int f_dist = fields.position(QStringLiteral("dist"));
        const int f_hrs = fields.position(QStringLiteral("Hrs"));
        const int f_min = fields.position(QStringLiteral("Min"));
        const int f_sec = fields.position(QStringLiteral("Sec"));
        const int f_pace = fields.position(QStringLiteral("Pace"));

        const int total = log.rowCount(table);
        if (progress_.started) progress_.started(Step::Laps, total);
        // One cached statement serves every lap; it is reset before each row is bound.
        CachedStatement st = lb.db().cached(QStringLiteral(
            "INSERT INTO Laps (Run, Lap, Dist, Hrs, Min, Sec, pace) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        int count = 0;
        log.eachRow(table, [&](const OldRow& old) {
            ++count;
            st->reset();
            // A lap whose run is not among the old runs is kept without one.
            const auto it = runMap_.find(static_cast<qint64>(old.number(f_run)));
            if (it != runMap_.end())
                st->bind(1, it->second);
            else
                st->bind(1, nullptr);
            st->bind(2, static_cast<qint64>(old.number(f_lap)));
            st->bind(3, old.number(f_dist));
            st->bind(4, old.number(f_hrs));
            st->bind(5, old.number(f_min));
            st->bind(6, old.number(f_sec));
            st->bind(7, old.text(f_pace));
            st->run();
            if (progress_.record) progress_.record(Step::Laps, count, total);
        });
        finish(Step::Laps, count, result);
    }

    void convertCatalogs(Logbook& lb, Result& result) {
        // Both files are checked before any catalog row is written.
        const OldDatabase& options = need(old_.options, kOldOptionsFile);
        const OldDatabase& log = need(old_.log, kOldLogFile);
        // These four calls fill the IdMaps that convertRuns links through, so this must run before
        // convertRuns.
        convertCatalog(lb, Step::Shoes, CatalogKind::Shoe, options, QStringLiteral("shoes"), shoes_,
                       result);
        convertCatalog(lb, Step::Types, CatalogKind::Type, options, QStringLiteral("types"), types_,
                       result);
        convertCatalog(lb, Step::Courses, CatalogKind::Course, log, QStringLiteral("places"),
                       courses_, result);
        convertCatalog(lb, Step::Milestones, CatalogKind::Milestone, log,
                       QStringLiteral("milestones"), milestones_, result);
    }

  private:
    // When nothing is found, the id and name are left as they were.
    static void link(const IdMap& map, double oldValue, qint64& id, QString& name) {
        if (const auto found = map.find(oldValue)) {
            id = found->id;
            name = found->name;
        }
    }

    void finish(Step step, int count, Result& result) {
        // The step's enum value indexes the counts array.
        result.counts[static_cast<size_t>(step)] = count;
        if (progress_.finished) progress_.finished(step, count);
    }

    const Request& req_;
    const OldFiles& old_;
    const Progress& progress_;
    // These stay false until writeRunnerRow sets them.
    bool kilometres_ = false;
    bool useWeight_ = false;
    IdMap shoes_, types_, courses_, milestones_;
    // Each old run id maps to the key of its first run in date order; convertLaps reads it.
    std::unordered_map<qint64, qint64> runMap_;
};

// Puts the finished logbook in place and keeps what it replaced until the
// whole upgrade has succeeded, so a later failure can put things back.
class Placement {
  public:
    Placement(QString scratch, QString target)
        : scratch_(std::move(scratch)),
          target_(std::move(target)),
          previous_(target_ + QStringLiteral(".previous")) {}
    // If commit was never reached, a placed logbook is undone: the previous file is put back, or
    // the new one is removed if nothing was there. The scratch file is deleted in every case;
    // after a successful place it no longer exists.
    ~Placement() {
        if (done_) return;
        if (placed_) {
            if (hadTarget_)
                std::rename(QFile::encodeName(previous_).constData(),
                            QFile::encodeName(target_).constData());
            else
                QFile::remove(target_);
        }
        QFile::remove(scratch_);
    }
    void place() {
        // A stale ".previous" left from an earlier attempt is cleared first.
        QFile::remove(previous_);
        const QFileInfo target(target_);
        // A directory or other non-file of the target name stops the upgrade before anything is
        // moved.
        if (target.exists() && !target.isFile()) {
            throw DbError(QStringLiteral("put the new logbook in place"), target_,
                          QStringLiteral("something that is not a logbook file has that name"));
        }
        hadTarget_ = target.exists();
        if (hadTarget_) renameOver(target_, previous_);
        try {
            renameOver(scratch_, target_);
        } catch (...) {
            // If the move of the scratch file fails, the old logbook is moved back. hadTarget_ is
            // then cleared and placed_ stays false, so the destructor does not undo the move a
            // second time.
            if (hadTarget_) renameOver(previous_, target_);
            hadTarget_ = false;
            throw;
        }
        placed_ = true;
    }
    void commit() {
        // After commit the destructor does nothing, and the displaced logbook is deleted.
        done_ = true;
        QFile::remove(previous_);
    }

  private:
    QString scratch_, target_, previous_;
    bool hadTarget_ = false;
    bool placed_ = false;
    bool done_ = false;
};

// A copy of the defaults file from before the upgrade, put back unless the
// upgrade succeeds.
class DefaultsBackup {
  public:
    explicit DefaultsBackup(QString path)
        : path_(std::move(path)), backup_(path_ + QStringLiteral(".previous")) {}
    // The copy goes back only if one was taken and the upgrade did not commit.
    ~DefaultsBackup() {
        if (taken_ && !done_)
            std::rename(QFile::encodeName(backup_).constData(),
                        QFile::encodeName(path_).constData());
    }
    void take() {
        // QFile::copy does not overwrite an existing file, so a stale backup is removed first.
        QFile::remove(backup_);
        if (!QFile::copy(path_, backup_)) {
            throw DbError(QStringLiteral("keep a copy of the file"), path_,
                          QStringLiteral("the copy could not be written"));
        }
        taken_ = true;
    }
    void commit() {
        done_ = true;
        // The backup is deleted only if one was taken.
        if (taken_) QFile::remove(backup_);
    }

  private:
    QString path_, backup_;
    bool taken_ = false;
    bool done_ = false;
};

}  // namespace

QString scratchPath(const Request& request) {
    // The scratch file sits in the program folder with "TMP" before the new name: "ann.mdb" gives
    // "TMPann.mdb".
    return QDir(request.programFolder).filePath(QStringLiteral("TMP") + request.newLogFile);
}

Result upgradeRunner(const Request& request, const OldFiles& old, const Progress& progress) {
    const QDir folder(request.programFolder);
    const QString target = folder.filePath(request.newLogFile);
    const QString scratch = scratchPath(request);
    Result result;
    result.logbookPath = target;
    // A logbook of that name is replaced. A Kestrun that has it open would
    // go on writing to the replaced file, so it is held alone until the
    // upgrade is over, and a snapshot of it is kept first.
    std::optional<LogbookLock> alone;
    // Locking and a snapshot are needed only when a logbook already has the target name.
    if (QFileInfo(target).isFile()) {
        alone.emplace(target);
        // If the lock cannot be held alone, the upgrade throws before any file changes.
        if (!alone->holdAlone()) {
            throw DbError(QStringLiteral("upgrade over the logbook"), target,
                          QStringLiteral("it is open in Kestrun; close Kestrun, then upgrade "
                                         "again"));
        }
        takeSnapshot(target);
    }
    // Placement is made before the scratch file is written, so its destructor deletes the scratch
    // file on any later throw.
    Converter converter(request, old, progress);
    Placement placement(scratch, target);

    // The runners file changes in one transaction, committed last.
    RunnersFile runners(folder.filePath(kRunnersFile));
    // This transaction is committed only after the new logbook is in place.
    Transaction runnersTx(runners.db());
    const Runner runner = converter.writeRunnerRow(runners, result);

    // The new logbook: a checked copy of the template under the scratch name.
    QFile::remove(scratch);
    const QString templatePath = folder.filePath(kTemplate);
    if (!QFile::copy(templatePath, scratch)) {
        throw DbError(QStringLiteral("copy the empty logbook"), templatePath,
                      QFileInfo::exists(templatePath)
                          ? QStringLiteral("the copy could not be written")
                          : QStringLiteral("the file does not exist"));
    }
    // The copy is made readable and writable by its owner, whatever the template's permissions.
    QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner);
    compactFile(scratch);
    {
        Logbook lb(scratch);
        // A template that lacks one of the expected tables is reported by the table's name before
        // any rows are written.
        const QString missing = lb.missingTable();
        if (!missing.isEmpty()) {
            throw DbError(QStringLiteral("use the empty logbook"), templatePath,
                          QStringLiteral("it has no table \"%1\"").arg(missing));
        }
        // The scratch file is thrown away on any failure, so its rollback
        // journal is kept in memory, not written; the indexes of runs and
        // laps are made once after their rows instead of kept up row by row.
        lb.db().exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        Transaction tx(lb.db());
        // Any rows the template carries in these six tables are cleared before the old data goes
        // in.
        for (const char* table : {"shoes", "types", "laps", "runs", "courses", "milestones"})
            lb.db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        const QStringList indexes = dropIndexesOf(lb.db(), {"runs", "Laps"});
        RunnersFile::writeLogbookCopy(lb.db(), runner);
        // Catalogs come before runs, and runs before laps, because each step fills the maps the
        // next one reads.
        converter.convertCatalogs(lb, result);
        converter.convertRuns(lb, result);
        converter.convertLaps(lb, result);
        // The indexes are remade before the totals, which read the runs back.
        for (const QString& index : indexes) lb.db().exec(index);
        // The totals are computed inside the same transaction, so they are committed together with
        // the rows.
        result.totals = upgradeLifetimeTotals(lb);
        tx.commit();
    }

    // The defaults file follows the first runner upgraded on an installation
    // that still opens the first runner: pointed at the id this runner has.
    DefaultsBackup defaultsBackup(folder.filePath(kDefaultsFile));
    {
        DefaultsFile defaults(folder.filePath(kDefaultsFile));
        const std::optional<DefaultsRow> row = defaults.row();
        // Only a missing row or a default runner of 1 is replaced; the file is copied first, then
        // pointed at this logbook and runner.
        if (!row || row->defaultRunner == 1) {
            defaultsBackup.take();
            defaults.setRow({request.newLogFile, result.runnerId});
            result.defaultsChanged = true;
        }
    }

    // Placement comes before the runners commit. If that commit throws, Placement's destructor
    // puts back the previous logbook and DefaultsBackup restores the defaults file.
    placement.place();
    runnersTx.commit();
    placement.commit();
    defaultsBackup.commit();
    return result;
}

}  // namespace kestrun::upgrade
