#include "logbook/Snapshots.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kestrun {

namespace {

const QString kSuffix = QStringLiteral(".snapshot");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HHmmss");

// "<logbook file>.<time>[-n].snapshot"; n tells apart snapshots of one second.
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
    part.taken = QDateTime::fromString(middle, kTimeFormat);
    if (!part.taken.isValid()) return std::nullopt;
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

qint64 runsIn(const QString& path) {
    try {
        Database db(path, Database::Mode::ReadOnly);
        Statement st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM runs"));
        return st.step() ? st.integer(0) : -1;
    } catch (const DbError&) {
        return -1;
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

    const QDateTime now = Clock::now();
    const QString base =
        QFileInfo(logbookPath).fileName() + QLatin1Char('.') + now.toString(kTimeFormat);
    QString target = dir.filePath(base + kSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = dir.filePath(base + QLatin1Char('-') + QString::number(n) + kSuffix);

    // Made under a scratch name: a snapshot that exists is a finished one.
    const QString scratch = target + QStringLiteral(".part");
    copyChecked(logbookPath, scratch, operation);
    if (const QString problem = replaceFileWith(target, scratch); !problem.isEmpty())
        throw DbError(operation, logbookPath, problem);

    std::vector<Entry> all = entriesOf(logbookPath);
    for (size_t i = kSnapshotsKept; i < all.size(); ++i) QFile::remove(all[i].path);
    return {target, now, runsIn(target)};
}

std::vector<Snapshot> listSnapshots(const QString& logbookPath) {
    std::vector<Snapshot> out;
    for (const Entry& e : entriesOf(logbookPath))
        out.push_back({e.path, e.name.taken, runsIn(e.path)});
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
    if (QFileInfo::exists(logbookPath)) takeSnapshot(logbookPath);
    const QString target = replaceTarget(logbookPath);
    const QString scratch = target + QStringLiteral(".restore");
    copyChecked(snapshot.path, scratch, operation);
    if (const QString problem = replaceFileWith(target, scratch); !problem.isEmpty())
        throw DbError(operation, logbookPath, problem);
}

}  // namespace kestrun
