/*
 * Turns a runner's name and the program folder into logbook file names and paths, builds new
 * logbooks from the template, opens and checks existing ones, and removes a runner's row together
 * with its file. Each failure in these file steps is thrown as a DbError carrying the operation,
 * the path and a reason the user can read. The start-tab helpers decode and encode one stored
 * integer, so startTabValue(startPage(v)) gives v back for 1 to 4 and 6 to 9, while 0, 5 and other
 * values come back as 1 or 6.
 */
#include "logbook/LogbookFiles.h"

#include "logbook/HeartRateZones.h"
#include "logbook/ImportRecord.h"
#include "logbook/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrun::logbooks {

QString proposedFileName(const QString& runnerName) {
    QString name = runnerName;
    // Dots and commas are removed before blanks become "_", so "Group A." ends in "A" and never in
    // "A_".
    name.remove(QLatin1Char('.'));
    name.remove(QLatin1Char(','));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.endsWith(QLatin1Char('_'))) name.chop(1);
    return name + QStringLiteral(".mdb");
}

bool isProgramFile(const QString& fileName) {
    for (const char* own : {"runlog.mdb", "sample.mdb", "preferences.mdb"}) {
        if (fileName.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

std::optional<QString> logbookPath(const QString& programDir, const QString& fileName) {
    // A name is refused when it is empty, is "." or "..", holds a slash or backslash, or holds a
    // NUL character, because each of these could reach a file outside programDir.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0))) {
        return std::nullopt;
    }
    return QDir(programDir).filePath(fileName);
}

void createLogbook(const QString& templatePath, const QString& path) {
    const QString operation = QStringLiteral("create the logbook");
    if (QFileInfo::exists(path)) {
        throw DbError(operation, path, QStringLiteral("a file of that name exists already"));
    }
    if (!QFileInfo::exists(templatePath)) {
        throw DbError(operation, templatePath, QStringLiteral("the empty logbook is missing"));
    }
    // Built under a name of its own, so the target appears only when complete.
    const QString work = path + QStringLiteral(".new");
    // A ".new" file left by an earlier failed attempt is removed first, because QFile::copy does
    // not overwrite an existing file.
    QFile::remove(work);
    if (!QFile::copy(templatePath, work)) {
        QFile::remove(work);
        throw DbError(operation, path, QStringLiteral("the empty logbook could not be copied"));
    }
    try {
        // The copy keeps the template's permissions, so owner write access is added before the
        // copy is opened for writing.
        QFile::setPermissions(work, QFile::permissions(work) | QFile::WriteOwner);
        compactFile(work);
        {
            // The inner scope closes the logbook before the rename, so the file is renamed only
            // after its connection is gone.
            Logbook log(work);
            if (const QString missing = log.missingTable(); !missing.isEmpty()) {
                throw DbError(operation, templatePath,
                              QStringLiteral("the empty logbook has no table \"%1\"").arg(missing));
            }
            // All six tables are emptied inside one transaction and committed together.
            Transaction tx(log.db());
            for (const char* table : {"Shoes", "Types", "Laps", "runs", "Courses", "Milestones"}) {
                log.db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            }
            tx.commit();
        }
        // QFile::rename never replaces an existing file.
        if (!QFile::rename(work, path)) {
            throw DbError(operation, path, QStringLiteral("the new file could not be named so"));
        }
    } catch (...) {
        // Any failure, whether from compacting, opening, deleting or renaming, removes the work
        // file and rethrows the same exception.
        QFile::remove(work);
        throw;
    }
}

std::unique_ptr<Logbook> openLogbook(const QString& path) {
    auto log = std::make_unique<Logbook>(path);
    if (const QString why = log->whyNotALogbook(); !why.isEmpty()) {
        throw DbError(QStringLiteral("open the logbook"), path,
                      QStringLiteral("the file is not a Kestrun logbook (%1)").arg(why));
    }
    log->runCount();
    addImportTable(*log);
    return log;
}

void rememberForNextStart(DefaultsFile& defaults, const QString& logFile, qint64 runnerId) {
    // Only a row that already exists is overwritten; when the table is empty, nothing is added.
    if (!defaults.row()) return;
    defaults.setRow({logFile, runnerId});
}

std::optional<Runner> runnerOfLogbookFile(const RunnersFile& runners, const QString& dataDir,
                                          const QString& path) {
    // canonicalFilePath is empty for a path that does not exist, so such a path matches no runner.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty()) return std::nullopt;
    for (const Runner& r : runners.allRunners()) {
        const auto own = logbookPath(dataDir, r.logName.trimmed());
        if (own && QFileInfo(*own).canonicalFilePath() == wanted) return r;
    }
    return std::nullopt;
}

void deleteRunnerAndLogbook(RunnersFile& runners, const QString& programDir, const Runner& runner) {
    {
        // The runner's row and heart-rate settings are removed and committed before the file is
        // touched, so a failing file removal leaves the runner already gone.
        Transaction tx(runners.db());
        Statement st = runners.db().prepare(QStringLiteral("DELETE FROM runners WHERE Id = ?"));
        st.bind(1, runner.id);
        st.run();
        deleteHeartRateSettings(runners.db(), runner.id);
        tx.commit();
    }
    const auto path = logbookPath(programDir, runner.logName);
    if (!path || !QFileInfo(*path).isFile()) return;  // a missing file is no error
    // A runner who chose to share an existing logbook keeps it.
    for (const Runner& other : runners.allRunners()) {
        if (other.logName.compare(runner.logName, Qt::CaseInsensitive) == 0) return;
    }
    if (!QFile::remove(*path)) {
        throw DbError(QStringLiteral("delete the logbook"), *path,
                      QStringLiteral("the file could not be removed"));
    }
}

StartPage startPage(int starttab) {
    StartPage p;
    int tab = starttab;
    if (tab > 4) {
        p.kilometres = true;
        tab -= 5;
    }
    // For example, 7 gives kilometres and page 2 (Year), and 0, 5 or 10 give page 1.
    p.page = (tab >= 1 && tab <= 4) ? tab : 1;
    return p;
}

int startTabValue(const StartPage& page) {
    return page.page + (page.kilometres ? 5 : 0);
}

RunnerStart runnerStart(const Runner& runner) {
    RunnerStart s;
    // An empty starttab reads as 0: the month calendar in miles.
    const StartPage start = startPage(runner.starttab);
    s.useKilometres = start.kilometres ? 1 : 0;
    s.startTab = start.page;
    if (runner.useWatch && runner.watchDate.isValid()) {
        s.watchDateKey = runner.watchDate.toString(QStringLiteral("yyyyMMdd"));
        s.watchDateText = values::shortDateText(runner.watchDate);
    }
    s.defaultLast = runner.defaultLast;
    s.trackWeight = runner.useWeight ? 1 : 0;
    s.weekStartsMonday = runner.calStart ? 1 : 0;
    return s;
}

QString shownFieldName(const QString& stored) {
    return stored.trimmed().isEmpty() ? QStringLiteral("Not used") : stored;
}

QString storedFieldName(const QString& shown) {
    // An empty name is stored as one blank, which shownFieldName trims and shows as "Not used".
    return shown.isEmpty() ? QStringLiteral(" ") : shown;
}

}  // namespace kestrun::logbooks
