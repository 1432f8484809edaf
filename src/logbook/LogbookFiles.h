// The runners' logbook files in the program folder: the name proposed for a
// new runner's logbook, making a new logbook from the template, opening a
// runner's logbook, deleting another runner's, and remembering which one
// the next start opens. Also the small rules of the runner's settings that
// the preferences screen and the list of runners share.
#pragma once

#include "logbook/Logbook.h"
#include "logbook/Runners.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrun::logbooks {

inline const QString kTemplateLogbook = QStringLiteral("runlog.mdb");

// True for the program's own files in its folder (the empty template, the
// sample logbook, the runners file), compared without regard to case: none
// of them may ever become a runner's logbook.
bool isProgramFile(const QString& fileName);

// The file name proposed for a runner's new logbook: dots and commas go,
// blanks become "_", one trailing "_" is dropped, ".mdb" follows
// ("Tuesday Club, Group A." gives "Tuesday_Club_Group_A.mdb"). Slashes
// become "_" too, so the name stays a file of the program folder.
QString proposedFileName(const QString& runnerName);

// The full path of a logbook file in the program folder; none when the name
// is not a plain file name there ("../x", "a/b.mdb", "", "..").
std::optional<QString> logbookPath(const QString& programDir, const QString& fileName);

// Makes a new, empty logbook at path from the template: a copy written
// beside the target, compacted, emptied of runs, laps, courses, milestones,
// types and shoes in one transaction, and only then renamed to the path.
// The template is never written; on failure nothing is left behind. Throws
// DbError (also when the path already exists).
void createLogbook(const QString& templatePath, const QString& path);

// The runner whose logbook the file at path is: a runner of the runners
// file whose logbook name, in the data folder, is that very file (links
// and "." or ".." in the path followed). None when no runner keeps it.
std::optional<Runner> runnerOfLogbookFile(const RunnersFile& runners, const QString& dataDir,
                                          const QString& path);

// Opens a runner's logbook, checking that the file is a logbook. Throws
// DbError with a sentence for the user.
std::unique_ptr<Logbook> openLogbook(const QString& path);

// Writes the logbook and runner for the next start into the defaults file,
// when its table holds a row (as the start-up reads it).
void rememberForNextStart(DefaultsFile& defaults, const QString& logFile, qint64 runnerId);

// Removes the runner's row and then its logbook file, when that exists in
// the program folder and no other runner uses it. A file name that leaves
// the folder is never touched.
// Throws DbError when the row or the file cannot be removed.
void deleteRunnerAndLogbook(RunnersFile& runners, const QString& programDir, const Runner& runner);

// The page shown at start (1 Month, 2 Year, 3 Data, 4 Chart) and the unit
// in a stored start tab, which adds 5 for kilometres (5 and above). The one
// reading of the stored value: screens, reports and the upgrade all use it.
struct StartPage {
    int page = 1;
    bool kilometres = false;
};
StartPage startPage(int starttab);
int startTabValue(const StartPage& page);

// What the runner's row decides while the runner is current.
struct RunnerStart {
    int startTab = 1;  // 1 Month, 2 Year, 3 Data, 4 Chart
    int useKilometres = 0;
    QString watchDateKey;   // "yyyymmdd", empty without a watch
    QString watchDateText;  // short date
    bool defaultLast = false;
    int trackWeight = 0;
    int weekStartsMonday = 0;
};
RunnerStart runnerStart(const Runner& runner);

// An optional field's name as shown ("Not used" for an empty or blank name)
// and as stored (" " for an empty one).
QString shownFieldName(const QString& stored);
QString storedFieldName(const QString& shown);

}  // namespace kestrun::logbooks
