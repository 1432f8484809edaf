// Runs from watch files: what each activity of a file becomes as a run of
// the logbook (date and time of day, distance in the logbook's unit, laps,
// course, type, shoes), whether it may be imported (new, duplicate, already
// imported, unusable), and saving the chosen ones through the save of a
// typed run, all in one transaction.
#pragma once

#include "logbook/Error.h"
#include "logbook/ImportRecord.h"
#include "logbook/Rows.h"
#include "logbook/Values.h"
#include "watchfiles/WatchFile.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace kestrun {

class Logbook;

namespace importing {

// What the conversion needs from the logbook and the runner; read once on
// the window's thread, then used by the readers' thread.
struct ImportSettings {
    values::Unit unit = values::Unit::Miles;
    // The runner's prefills and optional fields, as the entry screen has them
    // for a new run; a default runner when the logbook has none.
    Runner runner;
    struct Course {
        QString name;
        double distance = 0;
    };
    std::vector<Course> courses;
    QString defaultType;
    QString defaultShoe;
};
ImportSettings readSettings(const Logbook& book, values::Unit unit, const Runner& runner);

enum class RowState {
    New,              // ticked
    Duplicate,        // unticked; may be ticked
    AlreadyImported,  // unticked; may be ticked
    Unusable,         // cannot be ticked
};

struct ImportRow {
    QString file;  // as shown: "run.fit", "week.zip/run.fit"
    RowState state = RowState::New;
    QString status;
    bool ticked = false;
    // The run as the entry screen would hold it before saving: catalog
    // names (ids are found when it is saved), totals and pace from its laps.
    Run run;
    std::vector<Lap> laps;
    // The last values the entry screen writes for the runner.
    QString timeText;
    QString tempText;
    QString pulseText;
    ImportRecord record;  // `run` is set when saved

    bool canTick() const { return state != RowState::Unusable; }
    double elapsedSeconds() const { return record.elapsedSeconds; }
};

// The course whose distance is closest to the run's, when within 2 %.
QString closestCourse(const std::vector<ImportSettings::Course>& courses, double distance);

// The rows of one file: one per activity, or one saying why it cannot be
// used. Pure: safe on any thread.
std::vector<ImportRow> rowsOfFile(const watch::WatchFile& file, const ImportSettings& settings);
// Reads the file at path (a .gz or .zip too) into rows.
std::vector<ImportRow> readRows(const QString& path, const ImportSettings& settings,
                                const std::atomic_bool* cancel = nullptr);
// A row for a file that was not read, saying why.
ImportRow unusableRow(const QString& file, const QString& reason);

// Marks rows whose content was imported before, rows listed twice, rows
// that look like a run the logbook already holds on that date, and rows
// that look like a run listed above them ("Duplicate of run.fit in this
// list"), and ticks the new ones. Rows already unusable stay as they are. Rows before
// `from` were checked before: they only count as listed.
void checkRows(const Logbook& book, std::vector<ImportRow>& rows, size_t from = 0);

// "Duplicate of run 12 (05/01/2024, 5.02, 25:10)"
QString duplicateStatus(const Run& existing);

// The files of rows (in the order given) that have no course.
QStringList rowsWithoutCourse(const std::vector<const ImportRow*>& rows);

// A save that failed: nothing of the import was written.
// Its message: "The runs were not imported; nothing was written. The file
// "x.fit" failed: ..."
class ImportFailed : public Error {
  public:
    ImportFailed(QString file, QString reason);
    const QString& file() const { return file_; }
    const QString& reason() const { return reason_; }

  private:
    QString file_;
    QString reason_;
};

struct ImportOptions {
    QString runnersFile;  // the runner's last values go there when given
    qint64 runnerId = 0;
    QDate today;  // a new pair of shoes starts today
};

struct ImportOutcome {
    std::vector<qint64> runs;  // keys of the new runs, in saving order
    bool createdItems = false;
};

// Saves the rows (earliest start first, so run numbers follow the dates)
// through the same save as a typed run, each with its import record; names
// of courses, types and shoes not in the logbook create the items as the
// entry screen's pickers do. One transaction: a failure throws ImportFailed
// naming the file, with nothing written.
ImportOutcome importRows(Logbook& book, std::vector<const ImportRow*> rows,
                         const ImportOptions& options);

}  // namespace importing
}  // namespace kestrun
