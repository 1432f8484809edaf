// Snapshots of a logbook before risky work (Reset Totals, an upgrade over
// an existing logbook, a large import): a compacted, checked copy made with
// VACUUM INTO in the folder "backups" beside the logbook, named after the
// logbook and the moment it was taken (UTC). The last ten of each logbook
// are kept. A snapshot can replace the logbook again, after one of the
// state it replaces was taken.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace kestrun {

inline constexpr int kSnapshotsKept = 10;

struct Snapshot {
    QString path;
    QDateTime taken;
    qint64 runs = -1;  // -1 when the copy cannot be read (never in a list)
};

// "<folder of the logbook>/backups".
QString backupsFolder(const QString& logbookPath);

// Copies the logbook into a new snapshot and drops the oldest beyond ten,
// never the new one; copies that an earlier snapshot left cut short go too.
// Throws DbError (nothing is left behind) when the copy cannot be made or
// fails its check: the risky step must then not run.
Snapshot takeSnapshot(const QString& logbookPath);

// The logbook's snapshots that are logbooks, newest first, with their run
// counts. A file of backups that is not a logbook, or cannot be read, is
// left out.
std::vector<Snapshot> listSnapshots(const QString& logbookPath);

// Replaces the logbook by a checked copy of the snapshot, after taking a
// snapshot of the logbook as it is. The caller makes sure that no one has
// the logbook open. Throws DbError, also for a snapshot that is not a
// logbook; the logbook is then unchanged.
void restoreSnapshot(const QString& logbookPath, const Snapshot& snapshot);

}  // namespace kestrun
