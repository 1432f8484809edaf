/*
 * Saves a run and updates the statistics of the catalog items it names, all inside one transaction
 * held by SaveBatch. saveRun makes a one-run batch. The batch attaches the runners file first and
 * then opens the transaction. save() derives the stored texts, writes the run and its laps,
 * refreshes its kept bests, updates the course, milestone, type and shoe rows, and writes the
 * runner's last values. A run that moved to another item is not recounted here; the result names
 * the catalog that needs Reset Totals. deleteRun removes a run, its laps and its import records in
 * a transaction of its own.
 */
#include "logbook/SaveRun.h"

#include "logbook/ImportRecord.h"
#include "logbook/Logbook.h"
#include "logbook/Quantities.h"
#include "logbook/RecordBoard.h"
#include "logbook/Values.h"

namespace kestrun {

using values::digitsValue;
using values::isUnsetTime;

namespace {

QString numberText(double value) {
    return values::plainNumberText(value);
}

// A picker whose text is neither empty nor " " has an item chosen.
bool picked(const QString& name, qint64 id) {
    // Both a positive id and a non-blank name are required, so a picker showing only " " counts as
    // nothing chosen.
    return id > 0 && !name.trimmed().isEmpty();
}

// The hours box shows " " for no hours; minutes plain; seconds "00".
QString hoursBoxText(int hours) {
    // Zero hours show as " ", which is why a course's Hrs can be " " while a milestone's is "0".
    return hours > 0 ? QString::number(hours) : QStringLiteral(" ");
}
QString secondsBoxText(int seconds) {
    return values::formatMask(seconds, QStringLiteral("00"));
}

// The fields the save derives from the others, so the stored texts never
// depend on what a screen happened to fill in.
Run withStoredTexts(Run r) {
    // The stored total and pace texts are rebuilt from the numbers, whatever text the screen
    // supplied.
    r.totalTime = values::runTimeText(r.hrstot, r.mintot, r.sectot);
    r.paceTot = values::padPaceText(runPaceTextOf(r.paceTot));
    // " " in the milestone picker is "no milestone" said on purpose: the run
    // keeps a zero split. An empty picker leaves the split unset.
    const bool noMilestoneChosen = r.milestone == QLatin1String(" ");
    // A milestone without a real pick is cleared, and so are its split times. This also covers "
    // ", which picked() rejects.
    if (!picked(r.milestone, r.milestoneId)) {
        r.milestone = QString();
        r.milestoneId = 0;
        r.msHrs = r.msMins = r.msSecs = 0;
    }
    // With " " chosen, the split was just zeroed, so the stored text is the zero time. With an
    // empty picker, the text stays empty.
    r.milestoneTime = r.milestoneId > 0 || noMilestoneChosen
                          ? values::runTimeText(r.msHrs, r.msMins, r.msSecs)
                          : QString();
    // For course, type and shoe only the id is cleared; the name text is kept as typed.
    if (!picked(r.course, r.courseId)) r.courseId = 0;
    if (!picked(r.type, r.typeId)) r.typeId = 0;
    if (!picked(r.shoe, r.shoeId)) r.shoeId = 0;
    return r;
}

void updateCourse(CatalogItem& c, const Run& r, const QString& runPace, bool newForItem) {
    c.distance = numberText(r.disttot);
    const QString t = values::splitText(QString::number(r.hrstot), r.mintot, r.sectot);
    const double v = digitsValue(t);
    const QString best = c.bestTime;
    const QString worst = c.worstTime;
    // Both tests compare against the old best and worst. When a run is above the old worst and
    // also at or below the old best, the second branch runs last: the best takes this time and the
    // worst goes back to its old text.
    if (v > digitsValue(worst)) {
        c.worstTime = t;
        c.bestTime = best;
    }
    if (v <= digitsValue(best)) {
        c.bestTime = t;
        c.worstTime = worst;
    }
    // On a course's first run the unset best and worst both take this run's time.
    if (isUnsetTime(c.worstTime)) c.worstTime = t;
    if (isUnsetTime(c.bestTime)) c.bestTime = t;
    c.hrs = hoursBoxText(r.hrstot);
    c.mins = QString::number(r.mintot);
    c.secs = secondsBoxText(r.sectot);
    c.lastPace = runPace;
    c.lastTime = values::runTimeText(r.hrstot, r.mintot, r.sectot);
    // The count rises only for a new run or one moved here from another course. Resaving the same
    // run leaves it unchanged.
    if (newForItem) ++c.noRuns;
}

void updateMilestone(CatalogItem& m, const Run& r, const QString& typedDistance, bool newForItem) {
    // Hours as Reset Totals writes them, so both agree ("0", never " ").
    m.hrs = QString::number(r.msHrs);
    m.mins = QString::number(r.msMins);
    m.secs = secondsBoxText(r.msSecs);
    m.lastTime = values::runTimeText(r.msHrs, r.msMins, r.msSecs);
    // The entry screen keeps the split's best and worst as it is typed; the
    // same rule here makes the result independent of where the focus went.
    const QString s = values::splitText(QString::number(r.msHrs), r.msMins, r.msSecs);
    const double v = digitsValue(s);
    // For milestones, a tie goes to the worst (>=) while the best needs a strictly smaller value.
    // For courses, a tie goes to the best.
    if (v >= digitsValue(m.worstTime)) m.worstTime = s;
    if (v < digitsValue(m.bestTime)) m.bestTime = s;
    if (isUnsetTime(m.worstTime)) m.worstTime = s;
    if (isUnsetTime(m.bestTime)) m.bestTime = s;
    // A blank typed distance keeps the stored one. Otherwise only the leading number of the typed
    // text is kept.
    if (!typedDistance.trimmed().isEmpty())
        m.distance = values::plainNumberText(values::leadingNumber(typedDistance));
    if (newForItem) ++m.noRuns;
}

// Types and shoes: paces always, totals only when the run is new for the item.
void updatePacedItem(CatalogItem& c, const Run& r, const QString& runPace, bool newForItem) {
    const double rv = digitsValue(runPace);
    if (rv >= digitsValue(c.worstPace)) c.worstPace = runPace;
    if (rv < digitsValue(c.bestPace)) c.bestPace = runPace;
    if (isUnsetTime(c.worstPace)) c.worstPace = runPace;
    if (isUnsetTime(c.bestPace)) c.bestPace = runPace;
    // A run already counted for this item updates only the paces. Adding its time and distance
    // again would count them twice.
    if (!newForItem) return;
    // An empty secs field means no total yet, so the sum starts from zero instead of parsing blank
    // texts.
    Duration total = c.secs.isEmpty()
                         ? Duration{}
                         : Duration::of(values::leadingNumber(c.hrs), values::leadingNumber(c.mins),
                                        values::leadingNumber(c.secs));
    total += runDuration(r);
    // The sum is split back into parts, so 1:50:00 plus 0:20:00 is stored as 2 hours 10 minutes
    // rather than 1 hour 70 minutes.
    const values::TimeParts t = values::splitSeconds(total.seconds);
    c.hrs = QString::number(t.hours);
    c.mins = QString::number(t.minutes);
    c.secs = QString::number(t.seconds);
    c.totalTime = values::catalogTimeText(t.hours, t.minutes, t.seconds);
    ++c.noRuns;
    // The stored distance is parsed by its leading number, added to, and written with at most two
    // decimals.
    c.distance = values::formatMask(values::leadingNumber(c.distance) + r.disttot,
                                    QStringLiteral("#####0.##"));
}

// A run moved to another item needs that catalog rebuilt; a later catalog
// in this order wins.
int resetChoiceFor(const ItemNames& atLoad, const ItemNames& now) {
    // Each later test overwrites the earlier one, so a run moved to another course and another
    // shoe gives 5. A course change counts even from " "; the other three count only when the run
    // had an item at load.
    int choice = 0;
    if (now.course != atLoad.course) choice = 2;
    if (atLoad.milestone != QLatin1String(" ") && now.milestone != atLoad.milestone) choice = 3;
    if (atLoad.type != QLatin1String(" ") && now.type != atLoad.type) choice = 4;
    if (atLoad.shoe != QLatin1String(" ") && now.shoe != atLoad.shoe) choice = 5;
    return choice;
}

QString nameOrBlank(const QString& name, qint64 id) {
    // Blank picks become " ", the same text ItemNames uses for none, so comparisons with the names
    // at load line up.
    return picked(name, id) ? name : QStringLiteral(" ");
}

void writeRunnerValues(const Database& db, qint64 runnerId, const RunnerLastValues& v) {
    // Time and temperature are always written, even when empty. Weight and pulse join the
    // statement only when something was typed.
    QString sql = QStringLiteral("UPDATE kestrun_runners.runners SET LastTime = ?, LastTemp = ?");
    QVariantList params{v.time, v.temp};
    if (!v.weight.trimmed().isEmpty()) {
        sql += QStringLiteral(", CurrentWeight = ?");
        params << v.weight;
    }
    if (!v.pulse.trimmed().isEmpty()) {
        sql += QStringLiteral(", AvePulse = ?");
        params << v.pulse;
    }
    sql += QStringLiteral(" WHERE Id = ?");
    params << runnerId;
    CachedStatement st = db.cached(sql);
    // Parameters are bound in the order the SQL was built, counting from 1.
    for (int i = 0; i < params.size(); ++i) st->bind(i + 1, params[i]);
    st->run();
}

}  // namespace

QString saveCheckMessage() {
    return QStringLiteral("Must pick a Course and enter Performance distance & time before saving");
}

bool canSave(const Run& run) {
    // A blank pace text means the pace was never computed, so the save is refused.
    return !run.course.isEmpty() && !run.paceTot.trimmed().isEmpty();
}

QString runPaceTextOf(const QString& paceText) {
    const QString t = paceText.trimmed();
    // Texts shorter than five characters are padded on the left ("7:30" becomes " 7:30"); longer
    // ones pass through unchanged.
    return t.size() < 5 ? t.rightJustified(5, QLatin1Char(' ')) : t;
}

ItemNames itemNamesOf(const Logbook& book, const Run& run) {
    ItemNames names;
    auto nameOf = [&book](CatalogKind kind, qint64 id) {
        // An unpicked id, or an id no longer in the catalog, reads as " ", like the ItemNames
        // defaults.
        if (id <= 0) return QStringLiteral(" ");
        const auto item = book.catalogItem(kind, id);
        return item ? item->name : QStringLiteral(" ");
    };
    names.course = nameOf(CatalogKind::Course, run.courseId);
    names.milestone = nameOf(CatalogKind::Milestone, run.milestoneId);
    names.type = nameOf(CatalogKind::Type, run.typeId);
    names.shoe = nameOf(CatalogKind::Shoe, run.shoeId);
    return names;
}

SaveResult saveRun(Logbook& book, const RunSave& save) {
    // A refused run returns before any batch exists, so no runners file is attached and no
    // transaction opens.
    if (!canSave(save.run)) {
        SaveResult result;
        result.refused = true;
        return result;
    }
    const bool withRunner = !save.runnersFile.isEmpty() && save.runnerId > 0;
    SaveBatch batch(book, withRunner ? save.runnersFile : QString(), save.runnerId);
    const SaveResult result = batch.save(save);
    // If save throws, commit is skipped and destroying the batch leaves both files as they were.
    batch.commit();
    return result;
}

SaveBatch::SaveBatch(Logbook& book, const QString& runnersFile, qint64 runnerId)
    : book_(book), runnerId_(runnerId) {
    // Attached before the transaction begins: the engine attaches no file
    // inside one.
    withRunner_ = runnerId > 0 && !runnersFile.isEmpty();
    if (withRunner_) book.attachRunners(runnersFile);
    tx_ = std::make_unique<Transaction>(book.db());
}

SaveBatch::~SaveBatch() = default;

void SaveBatch::commit() {
    tx_->commit();
}

SaveResult SaveBatch::save(const RunSave& save) {
    Logbook& book = book_;
    SaveResult result;
    if (!canSave(save.run)) {
        result.refused = true;
        return result;
    }
    // A key of 0 or less marks a new run. Its at-load names are then all " ", so every picked item
    // counts it as new.
    const bool isNew = save.run.run <= 0;
    const ItemNames atLoad = isNew ? ItemNames{} : save.atLoad;
    Run run = withStoredTexts(save.run);
    // The pace for catalog rows comes from the screen text, not from the stored text built by
    // withStoredTexts.
    const QString runPace = runPaceTextOf(save.run.paceTot);
    const Database& db = book.db();

    if (isNew) {
        // A new run takes the number after the highest one already in the logbook.
        run.runNo = book.highestRunNo() + 1;
        run.run = book.insertRun(run);
    } else {
        const auto stored = book.run(run.run);
        // A run deleted since it was loaded stops the save; the exception leaves the batch
        // uncommitted.
        if (!stored) {
            throw DbError(QStringLiteral("save the run"), book.path(),
                          QStringLiteral("the run is no longer in the logbook"));
        }
        // Only Reset Totals renumbers runs.
        run.runNo = stored->runNo;
        book.updateRun(run);
    }
    // The laps are copied so their run key can be set; a new run's key is known only after the
    // insert above.
    std::vector<Lap> laps = save.laps;
    for (Lap& lap : laps) lap.run = run.run;
    book.replaceLaps(run.run, laps);
    // Kept bests are refreshed only after the run and its laps are written.
    progress::refreshRunBests(db, run.run);

    // Built with nameOrBlank so these names follow the same " " rule as the names at load.
    const ItemNames now{nameOrBlank(run.course, run.courseId),
                        nameOrBlank(run.milestone, run.milestoneId),
                        nameOrBlank(run.type, run.typeId), nameOrBlank(run.shoe, run.shoeId)};
    if (run.courseId > 0) {
        // An id whose item is no longer in its catalog is skipped without error.
        if (auto c = book.catalogItem(CatalogKind::Course, run.courseId)) {
            updateCourse(*c, run, runPace, now.course != atLoad.course);
            book.updateCatalogItem(*c);
        }
    }
    if (run.milestoneId > 0) {
        if (auto m = book.catalogItem(CatalogKind::Milestone, run.milestoneId)) {
            updateMilestone(*m, run, save.milestoneDistance, now.milestone != atLoad.milestone);
            book.updateCatalogItem(*m);
        }
    }
    if (run.typeId > 0) {
        if (auto t = book.catalogItem(CatalogKind::Type, run.typeId)) {
            updatePacedItem(*t, run, runPace, now.type != atLoad.type);
            book.updateCatalogItem(*t);
        }
    }
    if (run.shoeId > 0) {
        if (auto s = book.catalogItem(CatalogKind::Shoe, run.shoeId)) {
            updatePacedItem(*s, run, runPace, now.shoe != atLoad.shoe);
            book.updateCatalogItem(*s);
        }
    }
    // Written only when the batch attached the runners file when it was built.
    if (withRunner_) writeRunnerValues(db, runnerId_, save.last);

    // A new run never needs Reset Totals.
    result.resetChoice = isNew ? 0 : resetChoiceFor(atLoad, now);
    // A run moved to another item waits for Reset Totals, which rebuilds
    // the lifetime row itself.
    if (result.resetChoice == 0) {
        // A lifetime row is created if absent and then marked stale, so it is worked out again
        // later.
        if (!book.lifetimeRow()) book.writeLifetimeRow(TotalsRow{});
        book.markLifetimeStale();
    }
    result.run = run.run;
    result.runNo = run.runNo;
    return result;
}

void deleteRun(Logbook& book, qint64 runId) {
    if (runId <= 0) return;
    const Database& db = book.db();
    // Run, laps and import records are removed together; the catalog statistics and the lifetime
    // row are not touched.
    Transaction tx(db);
    Statement run = db.prepare(QStringLiteral("DELETE FROM runs WHERE Run = ?"));
    run.bind(1, runId);
    run.run();
    Statement laps = db.prepare(QStringLiteral("DELETE FROM Laps WHERE Run = ?"));
    laps.bind(1, runId);
    laps.run();
    deleteImportRecords(db, runId);
    tx.commit();
}

}  // namespace kestrun
