/*
 * Carries out the start-up steps on the data files. Each step catches the database Error and turns
 * it into a Result holding a Problem kind and a message. The steps share AppState. openDefaults
 * sets CurrentLogFile and CurrentRunnerId, and chooseLogbookFile or useSample may replace them.
 * openLogbook then opens RunnersDb and LogDb for that choice, findRunner reads the runner's row
 * through RunnersDb, and applyRunner makes that runner current. Outside the sample-without-runner
 * case, findRunner dereferences RunnersDb, so openLogbook must have succeeded first. Free helpers
 * pick a logbook and the files to import out of the command line.
 */
#include "app/Startup.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/ImportRecord.h"
#include "logbook/LogbookFiles.h"
#include "watchfiles/WatchFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kestrun {

LogbookChoice logbookFromDefaults(const std::optional<DefaultsRow>& row) {
    // With no defaults row, the sample logbook opens with runner kSampleRunnerId (1).
    if (!row) return {kSampleLogbook, kSampleRunnerId};
    return {row->defaultFile, row->defaultRunner};
}

QString logbookOnCommandLine(const QStringList& arguments) {
    // Index 0 is the program itself and is skipped. Example: {"kestrun", "-x.mdb", "Runs.MDB"}
    // skips the option and returns the absolute path of "Runs.MDB", because the ".mdb" test
    // ignores case.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!a.startsWith(QLatin1Char('-')) &&
            a.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
            return QFileInfo(a).absoluteFilePath();
    }
    return {};
}

QStringList importArguments(const QStringList& arguments) {
    // at is -1 without "--import", which keeps afterOption false throughout; only the first
    // "--import" counts.
    const qsizetype at = arguments.indexOf(QStringLiteral("--import"));
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i == at) continue;
        const bool afterOption = at >= 0 && i > at;
        // Before "--import", options and names that are not importable are dropped; after it,
        // every argument is kept unchecked. Example: {"kestrun", "a.fit", "--import", "-odd",
        // "b.txt"} gives a.fit, -odd and b.txt, while "--import" itself is skipped.
        if (!afterOption && (a.startsWith(QLatin1Char('-')) || !watch::isImportableName(a)))
            continue;
        // A file manager hands over names relative to where it started us;
        // the program's own folder becomes the working folder at start-up.
        files << QFileInfo(a).absoluteFilePath();
    }
    return files;
}

Startup::Result Startup::openDefaults(AppState& state) {
    // Cleared first, so a failure leaves DefaultsDb empty. The state fields change only after
    // row() has been read without throwing, so a failed read leaves CurrentLogFile and
    // CurrentRunnerId as they were.
    state.DefaultsDb.reset();
    try {
        auto defaults = std::make_unique<DefaultsFile>(state.filePath(kDefaultsFileName));
        const LogbookChoice choice = logbookFromDefaults(defaults->row());
        state.DefaultsDb = std::move(defaults);
        state.CurrentLogFile = choice.logFile;
        state.CurrentRunnerId = choice.runnerId;
        return {};
    } catch (const Error& e) {
        return {Problem::DefaultsFile, e.message()};
    }
}

namespace {

bool isSample(const QString& logFile) {
    // Case-insensitive, so "Sample.MDB" also counts as the sample.
    return logFile.compare(kSampleLogbook, Qt::CaseInsensitive) == 0;
}

// The runner whose logbook is the sample, never another runner's row: saves
// would write that runner's settings against the sample's data.
qint64 sampleRunnerId(const RunnersFile& runners) {
    // The first runner whose trimmed logName is the sample wins.
    for (const Runner& r : runners.allRunners())
        if (isSample(r.logName.trimmed())) return r.id;
    return kNoRunner;
}

}  // namespace

Startup::Result Startup::chooseLogbookFile(AppState& state, const QString& path) {
    // Native separators are used only in the messages; the checks use path as given.
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return {Problem::Logbook, QStringLiteral("The logbook \"%1\" does not exist.").arg(shown)};
    try {
        // Opened locally for this check only and closed on return; state.RunnersDb is not touched.
        const RunnersFile runners(state.filePath(kRunnersFileName));
        const auto runner = logbooks::runnerOfLogbookFile(runners, state.ProgramDir, path);
        if (!runner) {
            return {Problem::Logbook,
                    QStringLiteral("\"%1\" is not the logbook of any runner in the list of "
                                   "runners, so Kestrun cannot open it.\n\nKestrun opens the "
                                   "logbooks of its runners from the folder \"%2\".")
                        .arg(shown, QDir::toNativeSeparators(state.ProgramDir))};
        }
        // The runner's own trimmed logName is stored, not the path that was passed in, so
        // openLogbook later opens the file under that name.
        state.CurrentLogFile = runner->logName.trimmed();
        state.CurrentRunnerId = runner->id;
        return {};
    } catch (const Error& e) {
        return {Problem::RunnersFile, e.message()};
    }
}

void Startup::useSample(AppState& state) {
    state.CurrentLogFile = kSampleLogbook;
    state.CurrentRunnerId = kNoRunner;
}

Startup::Result Startup::openLogbook(AppState& state) {
    // Both handles are cleared first, so after any failure below neither still holds a file from
    // an earlier logbook.
    state.LogDb.reset();
    state.RunnersDb.reset();
    try {
        state.RunnersDb = std::make_unique<RunnersFile>(state.filePath(kRunnersFileName));
        // Only after useSample, when there is no runner yet: the sample's runner is looked up now
        // that the runners file is open. The id stays kNoRunner if no runner keeps the sample.
        if (state.CurrentRunnerId == kNoRunner && isSample(state.CurrentLogFile))
            state.CurrentRunnerId = sampleRunnerId(*state.RunnersDb);
    } catch (const Error& e) {
        return {Problem::RunnersFile, e.message()};
    }
    // The runners file stays open when the logbook fails, so that another
    // logbook can be chosen from it.
    if (state.CurrentLogFile.trimmed().isEmpty()) {
        return {Problem::Logbook, QStringLiteral("The defaults file names no logbook file.")};
    }
    try {
        auto log = std::make_unique<Logbook>(state.filePath(state.CurrentLogFile));
        // An empty reason means the file is a logbook. Otherwise the reason goes into the message,
        // and log is dropped, so LogDb stays empty.
        if (const QString why = log->whyNotALogbook(); !why.isEmpty()) {
            return {Problem::Logbook,
                    QStringLiteral("The file \"%1\" is not a Kestrun logbook (%2).")
                        .arg(state.CurrentLogFile, why)};
        }
        // Called for the read alone: a logbook whose runs cannot be counted throws here and is
        // reported as a Logbook problem. The count is not kept.
        log->runCount();
        // Done before the move into state, so an Error here also leaves LogDb empty.
        addImportTable(*log);
        state.LogDb = std::move(log);
        return {};
    } catch (const Error& e) {
        return {Problem::Logbook, e.message()};
    }
}

Startup::Result Startup::findRunner(const AppState& state, Runner* runner) {
    // The sample without a runner gets a default Runner named "Sample" and needs no runners file.
    // runner may be null when only the check is wanted.
    if (state.CurrentRunnerId == kNoRunner && isSample(state.CurrentLogFile)) {
        if (runner) {
            *runner = Runner();
            runner->runner = QStringLiteral("Sample");
            runner->logName = kSampleLogbook;
        }
        return {};
    }
    try {
        // An empty optional means the id is not in the file, which is reported as RunnerMissing,
        // not as a file failure.
        const auto row = state.RunnersDb->runner(state.CurrentRunnerId);
        if (!row) {
            return {Problem::RunnerMissing,
                    QStringLiteral("The runners file \"%1\" has no runner number %2.")
                        .arg(kRunnersFileName)
                        .arg(state.CurrentRunnerId)};
        }
        if (runner) *runner = *row;
        return {};
    } catch (const Error& e) {
        return {Problem::RunnersFile, e.message()};
    }
}

QString Startup::applyRunner(AppState& state, const Runner& runner) {
    const QString told = state.makeRunnerCurrent(runner, state.CurrentLogFile);
    // Done even for a runner without a start tab: the first activation's
    // steps must not run again on every later activation.
    state.StartupDone = true;
    return told;
}

QDate Startup::calendarDate(const AppState& state, bool defaultLast) {
    // The last added run's date is used only with defaultLast and an open logbook. An empty
    // logbook or an invalid date falls back to Clock::today().
    if (defaultLast && state.LogDb) {
        if (const auto last = state.LogDb->lastAddedRun(); last && last->date.isValid()) {
            return last->date;
        }
    }
    return Clock::today();
}

}  // namespace kestrun
