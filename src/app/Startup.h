// The start-up decisions on the data files, without widgets: which logbook
// and runner to open, and what the runner's row decides (start tab, unit,
// watch, calendars). The desktop window asks the user where a file fails.
#pragma once

#include "logbook/LogbookFiles.h"
#include "logbook/Rows.h"
#include "ui/AppState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrun {

inline const QString kSampleLogbook = QStringLiteral("sample.mdb");
inline const QString kRunnersFileName = QStringLiteral("preferences.mdb");
inline const QString kDefaultsFileName = QStringLiteral("defaults.zpx");
inline constexpr qint64 kSampleRunnerId = 1;
// No runner: the sample logbook shown on its own, the runners file untouched.
inline constexpr qint64 kNoRunner = 0;

// Logbook file and runner named by the defaults file's row; the sample
// logbook with runner 1 when the table has no row.
struct LogbookChoice {
    QString logFile;
    qint64 runnerId = kSampleRunnerId;
};
LogbookChoice logbookFromDefaults(const std::optional<DefaultsRow>& row);

// The logbook named on the command line ("kestrun FILE.mdb", as a file
// manager starts it): the first argument ending in ".mdb", made absolute;
// empty when there is none.
QString logbookOnCommandLine(const QStringList& arguments);

// What the runner's row decides at start-up.
using logbooks::RunnerStart;
using logbooks::runnerStart;

// The watch files named on the command line: every argument after
// "--import", and any other argument named as a watch file or archive
// (.fit, .tcx, .gpx, their .gz, .zip), as "Open with" hands them over.
QStringList importArguments(const QStringList& arguments);

// Start-up steps on the files. Each returns a problem instead of throwing,
// so the desktop can explain it and offer the way out.
class Startup {
  public:
    enum class Problem { None, DefaultsFile, Logbook, RunnersFile, RunnerMissing };
    struct Result {
        Problem problem = Problem::None;
        QString detail;  // DbError::message() or a sentence of ours
        bool ok() const { return problem == Problem::None; }
    };

    // Opens the defaults file into DefaultsDb and sets CurrentLogFile and
    // CurrentRunnerId from it. On failure DefaultsDb stays empty.
    static Result openDefaults(AppState& state);
    // Makes the logbook at path and its runner the ones to open, when a
    // runner of the runners file keeps that logbook; otherwise says why and
    // leaves the choice of the defaults file. The defaults file is not
    // changed: the next start opens the last logbook chosen as before.
    static Result chooseLogbookFile(AppState& state, const QString& path);
    // Falls back to the sample logbook. Its runner is the one whose logbook it
    // is, found when the runners file opens; kNoRunner when there is none.
    static void useSample(AppState& state);
    // Opens LogDb and RunnersDb for CurrentLogFile and checks that
    // the logbook can be read.
    static Result openLogbook(AppState& state);
    // Reads the current runner's row; RunnerMissing when it is not there.
    // With kNoRunner on the sample logbook: a runner of default settings
    // that exists in no file.
    static Result findRunner(const AppState& state, Runner* runner);
    // Makes the runner current on the logbook opened (the session's one way,
    // lock and read-only state included) and marks the start-up done.
    // Returns what to tell the user (empty when this program may write).
    static QString applyRunner(AppState& state, const Runner& runner);
    // The date the calendars open at: the most recently added run's date
    // with DefaultLast, else (and in an empty logbook) today.
    static QDate calendarDate(const AppState& state, bool defaultLast);
};

}  // namespace kestrun
