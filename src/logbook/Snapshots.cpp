#include "logbook/Snapshots.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/FileReplace.h"
#include "logbook/Logbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace kestrun {

namespace {

const QString kSuffix = QStringLiteral(".snapshot");
const QString kScratch = QStringLiteral(".part");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
// Names carry the moment in UTC, marked so, so that they sort by when they
// were taken across a change of zone or of summer time. Names without the
// mark were written in local time and are still read as such.
const QChar kUtcMark = QLatin1Char('Z');

// "<logbook file>.<time>[Z][-n].snapshot"; n tells apart snapshots of one second.
struct NamePart {
    QDateTime taken;
    int sequence = 0;
};

std::optional<NamePart> parseName(const QString& logFile, const QString& name) {
    const QString prefix = logFile + QLatin1Char('.');
    if (!name.startsWith(prefix) || !name.endsWith(kSuffix)) return std::nullopt;
    QString middle = name.mid(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    NamePart part;
    if (const qsizetype dash = middle.indexOf(QLatin1Char('-'), kTimeFormat.size()); dash > 0) {
        bool ok = false;
        part.sequence = middle.mid(dash + 1).toInt(&ok);
        if (!ok) return std::nullopt;
        middle.truncate(dash);
    }
    const bool utc = middle.endsWith(kUtcMark);
    if (utc) middle.chop(1);
    part.taken = QDateTime::fromString(middle, kTimeFormat);
    if (!part.taken.isValid()) return std::nullopt;
    if (utc) part.taken = QDateTime(part.taken.date(), part.taken.time(), QTimeZone::utc());
    return part;
}

struct Entry {
    QString path;
    NamePart name;
};

std::vector<Entry> entriesOf(const QString& logbookPath) {
    const QString logFile = QFileInfo(logbookPath).fileName();
    const QDir dir(backupsFolder(logbookPath));
    std::vector<Entry> out;
    for (const QString& name :
         dir.entryList({logFile + QStringLiteral(".*") + kSuffix}, QDir::Files)) {
        if (const auto part = parseName(logFile, name)) out.push_back({dir.filePath(name), *part});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.name.taken != b.name.taken) return a.name.taken > b.name.taken;
        return a.name.sequence > b.name.sequence;
    });
    return out;
}

// The runs of the file when it is a logbook the program can open; none
// when it is another file (a foreign database, a copy of the runners file)
// or cannot be read.
std::optional<qint64> logbookRuns(const QString& path, QString* why = nullptr) {
    try {
        const Logbook log(path, Database::Mode::ReadOnly);
        if (const QString problem = log.whyNotALogbook(); !problem.isEmpty()) {
            if (why)
                *why = QStringLiteral("the snapshot is not a Kestrun logbook (%1)").arg(problem);
            return std::nullopt;
        }
        return log.runCount();
    } catch (const DbError& e) {
        if (why) *why = e.detail();
    } catch (const Error& e) {
        if (why) *why = e.message();
    }
    return std::nullopt;
}

// Scratch copies of snapshots cut short (the program killed while copying),
// with their journals. Only the one program that may write the logbook
// takes its snapshots, so none of them is still being written.
void removeCutShort(const QString& logbookPath) {
    const QString logFile = QFileInfo(logbookPath).fileName();
    const QDir dir(backupsFolder(logbookPath));
    const QString marker = kSuffix + kScratch;
    for (const QString& name :
         dir.entryList({logFile + QStringLiteral(".*") + marker + QLatin1Char('*')},
                       QDir::Files | QDir::Hidden | QDir::System)) {
        const qsizetype at = name.lastIndexOf(marker);
        if (at > 0 && parseName(logFile, name.left(at + kSuffix.size())))
            QFile::remove(dir.filePath(name));
    }
}

// A compacted copy of source at target, checked before it is trusted.
void copyChecked(const QString& source, const QString& target, const QString& operation) {
    try {
        kestrun::copyChecked(source, target, operation, source,
                             QStringLiteral("the copy failed its check"));
    } catch (const DbError& e) {
        if (e.operation() == operation) throw;
        throw DbError(operation, source, e.detail(), e.code());
    }
}

}  // namespace

QString backupsFolder(const QString& logbookPath) {
    return QFileInfo(logbookPath).dir().filePath(QStringLiteral("backups"));
}

Snapshot takeSnapshot(const QString& logbookPath) {
    const QString operation = QStringLiteral("take a snapshot of the logbook");
    if (!QFileInfo(logbookPath).isFile())
        throw DbError(operation, logbookPath, QStringLiteral("the file does not exist"));
    const QDir dir(backupsFolder(logbookPath));
    if (!dir.mkpath(QStringLiteral(".")))
        throw DbError(operation, logbookPath,
                      QStringLiteral("the folder \"%1\" could not be made").arg(dir.path()));

    removeCutShort(logbookPath);
    const QDateTime now = Clock::now().toUTC();
    const QString base =
        QFileInfo(logbookPath).fileName() + QLatin1Char('.') + now.toString(kTimeFormat) + kUtcMark;
    QString target = dir.filePath(base + kSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = dir.filePath(base + QLatin1Char('-') + QString::number(n) + kSuffix);

    // Made under a scratch name: a snapshot that exists is a finished one.
    const QString scratch = target + kScratch;
    copyChecked(logbookPath, scratch, operation);
    if (const QString problem = replaceFileWith(target, scratch); !problem.isEmpty())
        throw DbError(operation, logbookPath, problem);

    // The one just made is kept whatever its name says: after the clock was
    // set back it sorts older than the others, and it is the state before
    // the risky work about to run.
    size_t kept = 1;
    for (const Entry& e : entriesOf(logbookPath)) {
        if (e.path == target) continue;
        if (kept < kSnapshotsKept) {
            ++kept;
            continue;
        }
        QFile::remove(e.path);
    }
    return {target, now, logbookRuns(target).value_or(-1)};
}

std::vector<Snapshot> listSnapshots(const QString& logbookPath) {
    std::vector<Snapshot> out;
    // Only logbooks are offered: putting back any other file would leave a
    // logbook the program refuses to open.
    for (const Entry& e : entriesOf(logbookPath)) {
        if (const auto runs = logbookRuns(e.path)) out.push_back({e.path, e.name.taken, *runs});
    }
    return out;
}

void restoreSnapshot(const QString& logbookPath, const Snapshot& snapshot) {
    const QString operation = QStringLiteral("restore the logbook from a snapshot");
    // A journal beside the logbook means a write is under way or was cut
    // short; the engine would play it back into the restored file.
    for (const char* side : {"-journal", "-wal"}) {
        if (QFileInfo::exists(logbookPath + QLatin1String(side)))
            throw DbError(operation, logbookPath,
                          QStringLiteral("the logbook is being written or was left half-written; "
                                         "open it once in Kestrun first"));
    }
    if (QString why; !logbookRuns(snapshot.path, &why))
        throw DbError(operation, snapshot.path, why);
    if (QFileInfo::exists(logbookPath)) takeSnapshot(logbookPath);
    const QString target = replaceTarget(logbookPath);
    const QString scratch = target + QStringLiteral(".restore");
    copyChecked(snapshot.path, scratch, operation);
    if (const QString problem = replaceFileWith(target, scratch); !problem.isEmpty())
        throw DbError(operation, logbookPath, problem);
}

}  // namespace kestrun
