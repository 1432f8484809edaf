// Converts the data of one version-2 runner into a new logbook in the program
// folder, adds or edits the runner's row in the runners file, and points the
// defaults file at the new logbook on an installation that still opens the
// first runner.
//
// All or nothing: the new logbook is built under a scratch name and only
// renamed into place when complete; the runners file is changed in one
// transaction committed last; the defaults file is restored when a later step
// fails. The old files are only read.
#pragma once

#include "logbook/Rows.h"
#include "versiontwo/OldData.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kestrun::upgrade {

// The conversion steps with their own progress bar, in the order they run.
enum class Step { Shoes, Types, Courses, Milestones, Runs, Laps };
inline constexpr int kStepCount = 6;

struct Request {
    QString programFolder;
    QString runnerName;  // as shown: the stored name without its leading blank
    QString newLogFile;  // the short name followed by ".mdb"
};

struct OldFiles {
    const OldDatabase* log = nullptr;      // "kestrun.mdb"
    const OldDatabase* options = nullptr;  // "options.mdb"
    const OldDatabase* user = nullptr;     // "user.mdb"
};

struct Progress {
    // A step begins: its record total.
    std::function<void(Step, int total)> started;
    // After each record of a step.
    std::function<void(Step, int done, int total)> record;
    // A step has finished with this many records.
    std::function<void(Step, int count)> finished;
};

struct Result {
    QString logbookPath;
    qint64 runnerId = 0;
    bool runnerAdded = false;
    bool defaultsChanged = false;
    std::array<int, kStepCount> counts{};
    // The lifetime figures of the new logbook; none when no run has a
    // distance (then the "LifeTime" row is left as the template has it).
    std::optional<TotalsRow> totals;
};

// Runs the whole upgrade. Throws DbError or OldDataError with what failed;
// nothing is then left changed in the program folder.
Result upgradeRunner(const Request& request, const OldFiles& old, const Progress& progress = {});

// The scratch file the new logbook is built in.
QString scratchPath(const Request& request);

}  // namespace kestrun::upgrade
