// The record the logbook keeps of every run imported from a watch file: where
// it came from, what the watch measured beyond the run's own fields, and the
// file itself, compressed, so nothing the watch recorded is lost. The table
// lives beside the logbook's own tables, which stay exactly as they are; a
// logbook made before imports existed gets it at its first import.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "watchfiles/WatchFile.h"

#include <optional>
#include <vector>

namespace kestrun {

class Database;
class Logbook;

inline const QString kImportTable = QStringLiteral("Imports");

struct ImportRecord {
    qint64 id = 0;
    qint64 run = 0;  // the run's key (`Run`), never its RunNo
    QString fileName;
    QString format;   // "FIT", "TCX", "GPX"
    int session = 0;  // which activity of the file
    QString sha256;   // of the file's content, lower-case hex
    QString device;
    QDateTime startUtc;
    int utcOffsetSeconds = 0;
    double elapsedSeconds = 0;
    double timerSeconds = 0;
    double movingSeconds = 0;
    std::optional<int> averageHeartRate;
    std::optional<int> maxHeartRate;
    std::optional<double> ascentMeters;
    QByteArray compressedFile;  // qCompress of the file's content
};

// Makes the table when the file lacks it (part of the caller's transaction).
void ensureImportTable(const Database& db);
// The same for a logbook just opened for the runner. A file that cannot be
// written is left as it is: an import into it says why when it is tried.
void addImportTable(Logbook& book);
bool hasImportTable(const Database& db);

void insertImportRecord(const Database& db, const ImportRecord& record);
// Removes the records of a run (with the run's own deletion).
void deleteImportRecords(const Database& db, qint64 runId);
// Whether the activity of that file content was imported before.
bool isImported(const Database& db, const QString& sha256, int session);
// The run imported from that activity of that file content, if any.
std::optional<qint64> importedRunOf(const Database& db, const QString& sha256, int session);
std::vector<ImportRecord> importRecords(const Database& db);
// The first record of a run (a run imported from one file once has one).
std::optional<ImportRecord> firstImportRecord(const Database& db, qint64 runId);

// Activity `session` of a file the import kept, decoded; without it, `why`
// says what became of the copy ("is damaged and cannot be unpacked").
struct KeptActivity {
    std::optional<watch::WatchActivity> activity;
    QString why;
};
KeptActivity keptActivity(const QString& fileName, int session, const QByteArray& compressed);

}  // namespace kestrun
