/*
 * Keeps the Imports table: creates it on demand, inserts one row per imported activity, looks rows
 * up by run or by file hash and session, and unpacks a kept file back into an activity. Every
 * lookup and delete first checks that the table exists, so a logbook without it reads as one that
 * has never imported. Rows go in through insertImportRecord and come back out through
 * kRecordColumns and readRecord, whose column positions must stay in step.
 */
#include "logbook/ImportRecord.h"

#include <QTimeZone>

#include "logbook/Database.h"
#include "logbook/Logbook.h"

namespace kestrun {

namespace {

// An empty optional becomes a null QVariant, which binds as NULL so readRecord can tell a missing
// value from 0.
QVariant optionalValue(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}
QVariant optionalValue(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

}  // namespace

void ensureImportTable(const Database& db) {
    // Text columns compare with NOCASE, so a hash matches regardless of letter case; AUTOINCREMENT
    // never hands out an old Id again, keeping Id order the order of insertion; the Run index
    // serves deleting and firstImportRecord, the Sha256 index serves isImported and importedRunOf.
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS Imports ("
                       " Id INTEGER PRIMARY KEY AUTOINCREMENT, Run INTEGER,"
                       " FileName TEXT COLLATE NOCASE, Format TEXT COLLATE NOCASE, Session INTEGER,"
                       " Sha256 TEXT COLLATE NOCASE, Device TEXT COLLATE NOCASE,"
                       " StartUtc TEXT COLLATE NOCASE, UtcOffset INTEGER,"
                       " ElapsedSecs REAL, TimerSecs REAL, MovingSecs REAL,"
                       " AvgHeartRate INTEGER, MaxHeartRate INTEGER, Ascent REAL, FileData BLOB);"
                       "CREATE INDEX IF NOT EXISTS Imports_Run ON Imports (Run);"
                       "CREATE INDEX IF NOT EXISTS Imports_Sha256 ON Imports (Sha256);"));
}

void addImportTable(Logbook& book) {
    try {
        if (!hasImportTable(book.db())) ensureImportTable(book.db());
    } catch (const DbError&) {
        // Read-only or busy: the import itself reports it.
    }
}

bool hasImportTable(const Database& db) {
    return db.hasTable(kImportTable);
}

void insertImportRecord(const Database& db, const ImportRecord& r) {
    Statement st = db.prepare(QStringLiteral(
        "INSERT INTO Imports (Run, FileName, Format, Session, Sha256, Device, StartUtc, "
        "UtcOffset, ElapsedSecs, TimerSecs, MovingSecs, AvgHeartRate, MaxHeartRate, Ascent, "
        "FileData) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    st.bind(1, r.run).bind(2, r.fileName).bind(3, r.format).bind(4, r.session);
    // A null device is stored as an empty string rather than NULL.
    st.bind(5, r.sha256).bind(6, r.device.isNull() ? QStringLiteral("") : r.device);
    // Converted to UTC first so every stored start carries the same zone; readRecord parses this
    // ISO text back.
    st.bind(7, r.startUtc.toUTC().toString(Qt::ISODate));
    st.bind(8, r.utcOffsetSeconds).bind(9, r.elapsedSeconds).bind(10, r.timerSeconds);
    st.bind(11, r.movingSeconds).bind(12, optionalValue(r.averageHeartRate));
    st.bind(13, optionalValue(r.maxHeartRate)).bind(14, optionalValue(r.ascentMeters));
    st.bindBlob(15, r.compressedFile);
    st.run();
}

void deleteImportRecords(const Database& db, qint64 runId) {
    // A logbook that never imported has no table, and nothing to delete.
    if (!hasImportTable(db)) return;
    Statement st = db.prepare(QStringLiteral("DELETE FROM Imports WHERE Run = ?"));
    st.bind(1, runId);
    st.run();
}

// Only whether a row exists matters, so LIMIT 1 stops at the first match.
bool isImported(const Database& db, const QString& sha256, int session) {
    if (!hasImportTable(db)) return false;
    Statement st = db.prepare(
        QStringLiteral("SELECT 1 FROM Imports WHERE Sha256 = ? AND Session = ? LIMIT 1"));
    st.bind(1, sha256).bind(2, session);
    return st.step();
}

std::optional<qint64> importedRunOf(const Database& db, const QString& sha256, int session) {
    if (!hasImportTable(db)) return std::nullopt;
    Statement st = db.prepare(
        QStringLiteral("SELECT Run FROM Imports WHERE Sha256 = ? AND Session = ? LIMIT 1"));
    st.bind(1, sha256).bind(2, session);
    if (!st.step()) return std::nullopt;
    return st.integer(0);
}

namespace {

// The trailing space lets a WHERE or ORDER BY clause be appended directly; the column order here
// fixes the indexes readRecord reads.
const QString kRecordColumns = QStringLiteral(
    "SELECT Id, Run, FileName, Format, Session, Sha256, Device, StartUtc, UtcOffset, "
    "ElapsedSecs, TimerSecs, MovingSecs, AvgHeartRate, MaxHeartRate, Ascent, FileData "
    "FROM Imports ");

ImportRecord readRecord(const Statement& st) {
    ImportRecord r;
    r.id = st.integer(0);
    r.run = st.integer(1);
    r.fileName = st.text(2);
    r.format = st.text(3);
    r.session = saturatingInt(st.integer(4));
    r.sha256 = st.text(5);
    r.device = st.text(6);
    // Text that does not parse as an ISO date gives an invalid QDateTime rather than an error.
    r.startUtc = QDateTime::fromString(st.text(7), Qt::ISODate);
    r.utcOffsetSeconds = saturatingInt(st.integer(8));
    r.elapsedSeconds = st.real(9);
    r.timerSeconds = st.real(10);
    r.movingSeconds = st.real(11);
    // The three measurements the watch may not have had stay empty when their column is NULL.
    if (!st.isNull(12)) r.averageHeartRate = saturatingInt(st.integer(12));
    if (!st.isNull(13)) r.maxHeartRate = saturatingInt(st.integer(13));
    if (!st.isNull(14)) r.ascentMeters = st.real(14);
    r.compressedFile = st.blob(15);
    return r;
}

}  // namespace

std::vector<ImportRecord> importRecords(const Database& db) {
    std::vector<ImportRecord> out;
    if (!hasImportTable(db)) return out;
    // Ordered by Id, so records come back in the order they were inserted.
    Statement st = db.prepare(kRecordColumns + QStringLiteral("ORDER BY Id"));
    while (st.step()) out.push_back(readRecord(st));
    return out;
}

std::optional<ImportRecord> firstImportRecord(const Database& db, qint64 runId) {
    if (!hasImportTable(db)) return std::nullopt;
    Statement st = db.prepare(kRecordColumns + QStringLiteral("WHERE Run = ? ORDER BY Id LIMIT 1"));
    st.bind(1, runId);
    if (!st.step()) return std::nullopt;
    return readRecord(st);
}

KeptActivity keptActivity(const QString& fileName, int session, const QByteArray& compressed) {
    KeptActivity kept;
    // An empty blob is never passed to qUncompress, and a corrupt one makes qUncompress return
    // empty bytes, so both cases end in the same "damaged" message.
    const QByteArray bytes = compressed.isEmpty() ? QByteArray() : qUncompress(compressed);
    if (bytes.isEmpty()) {
        kept.why = QStringLiteral("is damaged and cannot be unpacked");
        return kept;
    }
    // The time zone does not matter: only times since the start are used.
    watch::WatchFile file = watch::decodeWatchFile(fileName, bytes, QTimeZone::utc());
    if (!file.error.isEmpty()) {
        kept.why = QStringLiteral("cannot be read: ") + file.error;
    } else if (session < 0 || size_t(session) >= file.activities.size()) {
        kept.why = QStringLiteral("no longer holds activity %1").arg(session + 1);
    } else {
        kept.activity = std::move(file.activities[size_t(session)]);
    }
    return kept;
}

}  // namespace kestrun
