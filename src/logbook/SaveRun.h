// Saving a run with its laps and the statistics of its course, milestone,
// type and shoes, and deleting a run with its laps. Each is one transaction:
// a failure leaves the logbook (and the runners file) as it was.
#pragma once

#include "logbook/Rows.h"

#include "logbook/Database.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kestrun {

class Logbook;

// The names of the run's catalog items when it was loaded on the entry
// screen; " " for a new run and for an item that is not in its catalog.
struct ItemNames {
    QString course = QStringLiteral(" ");
    QString milestone = QStringLiteral(" ");
    QString type = QStringLiteral(" ");
    QString shoe = QStringLiteral(" ");
};

// The names as the entry screen finds them for a stored run.
ItemNames itemNamesOf(const Logbook& book, const Run& run);

// The runner's last values, as typed on the entry screen; an empty weight
// or pulse keeps the runner's value.
struct RunnerLastValues {
    QString weight;
    QString pulse;
    QString time;
    QString temp;
};

struct RunSave {
    // The run as the entry screen collected it: `run.run` is 0 for a new run
    // (its RunNo is then given here); ids of 0 mean "none picked".
    // `paceTot` may hold the run pace text (" 7:30") or the stored one.
    Run run;
    // The laps with a lap text, in order; their `run` is set here.
    std::vector<Lap> laps;
    ItemNames atLoad;
    // The distance to the milestone as typed; written to the milestone
    // when it holds something.
    QString milestoneDistance;
    // Written to the runner's row of the runners file, within the same
    // transaction, when both are given.
    QString runnersFile;
    qint64 runnerId = 0;
    RunnerLastValues last;
};

struct SaveResult {
    bool refused = false;  // the check failed: nothing was written
    qint64 run = 0;        // the run's key
    int runNo = 0;
    // 0, or the catalog whose statistics need a Reset Totals because the run
    // moved to another item: 2 courses, 3 milestones, 4 types, 5 shoes.
    int resetChoice = 0;
};

// "Must pick a Course and enter Performance distance & time before saving"
QString saveCheckMessage();
// A run can be saved once a course is picked and its pace is computed.
bool canSave(const Run& run);

// Saves the run; throws DbError after rolling everything back.
SaveResult saveRun(Logbook& book, const RunSave& save);

// Several runs saved as one transaction, each exactly as saveRun saves it.
// The runners file (when given) is attached before the transaction begins,
// since the engine cannot attach a file inside one, and stays attached
// (Logbook::attachRunners). Destroyed without
// commit(), the batch leaves the logbook and the runners file as they were.
class SaveBatch {
  public:
    SaveBatch(Logbook& book, const QString& runnersFile, qint64 runnerId);
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    ~SaveBatch();

    // As saveRun, within the batch; the runner's last values are written
    // when the batch has the runners file. Throws DbError.
    SaveResult save(const RunSave& save);
    void commit();

    Logbook& book() { return book_; }

  private:
    Logbook& book_;
    qint64 runnerId_ = 0;
    bool withRunner_ = false;
    std::unique_ptr<Transaction> tx_;
};

// Deletes the run, its laps and its import record; statistics are left to
// Reset Totals.
void deleteRun(Logbook& book, qint64 runId);

// Stored-field texts of a run, as the save writes them (exposed for tests and
// for Reset Totals).
QString runPaceTextOf(const QString& paceText);  // " 7:30" from " 7:30" or "   7:30"

}  // namespace kestrun
