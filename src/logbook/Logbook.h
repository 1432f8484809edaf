// A runner's logbook file: runs, laps, catalogs, events and cached totals.
#pragma once

#include "logbook/Database.h"
#include "logbook/Rows.h"

#include <optional>
#include <utility>
#include <vector>

namespace kestrun {

class Logbook {
  public:
    // Opens an existing logbook file.
    explicit Logbook(const QString& path, Database::Mode mode = Database::Mode::ReadWrite);
    // Makes a new, empty logbook file with its "LifeTime" row (for the
    // template and for tests; new logbooks are copies of the template).
    static Logbook create(const QString& path);

    // The first logbook table the file lacks, or empty when it has them
    // all: any SQLite file opens, its tables tell whether it is a logbook.
    QString missingTable() const;
    // The first field the file's logbook tables lack, as {table, field}, or
    // nothing. Queries name fields in double quotes, and a lacking one is an
    // error there too, but at opening the user learns it once and plainly.
    struct MissingField {
        QString table;
        QString field;
    };
    std::optional<MissingField> missingField() const;
    // Why the file is not a Kestrun logbook, as the end of a sentence ("it
    // has no table \"runs\"", "its table \"runs\" has no field \"Pulse\""),
    // or empty when it has every table and field the program needs. The one
    // check of whether a file may be opened or put back as a logbook.
    QString whyNotALogbook() const;

    Database& db() { return db_; }
    const Database& db() const { return db_; }
    const QString& path() const { return db_.path(); }

    // Runs
    std::optional<Run> run(qint64 id) const;
    std::vector<Run> runsOnDate(const QDate& date) const;
    std::vector<Run> runsBetween(const QDate& first, const QDate& last) const;
    std::vector<Run> runsOf(CatalogKind kind, qint64 itemId) const;
    std::vector<Run> allRunsByDate() const;
    int highestRunNo() const;  // 0 in an empty logbook
    int runCount() const;
    // The most recently added run (highest key), if any.
    std::optional<Run> lastAddedRun() const;
    qint64 insertRun(const Run& run);  // returns the new key
    // With the key the run already has (`run.run`), for runs written out of
    // their key order.
    void insertRunWithKey(const Run& run);
    void updateRun(const Run& run);

    // Laps, in the order they were written.
    std::vector<Lap> laps(qint64 runId) const;
    // Replaces all laps of the run (one transaction unless one is open).
    void replaceLaps(qint64 runId, const std::vector<Lap>& laps);

    // Catalogs
    std::optional<CatalogItem> catalogItem(CatalogKind kind, qint64 id) const;
    // Default item first, then by name.
    std::vector<CatalogItem> catalogItems(CatalogKind kind) const;
    qint64 insertCatalogItem(const CatalogItem& item);
    void updateCatalogItem(const CatalogItem& item);

    // Events
    std::optional<SpecialEvent> event(qint64 id) const;
    std::vector<SpecialEvent> eventsOnDate(const QDate& date) const;
    std::vector<SpecialEvent> eventsBetween(const QDate& first, const QDate& last) const;
    // Events whose date falls in the month, of any year (for repeating ones).
    std::vector<SpecialEvent> eventsOfMonth(int month) const;
    std::vector<SpecialEvent> allEventsByDate() const;
    qint64 insertEvent(const SpecialEvent& event);

    // Cached lifetime totals
    std::optional<TotalsRow> lifetimeRow() const;
    // Writes the row, adding it when missing.
    void writeLifetimeRow(const TotalsRow& row);
    // Sets NoRuns to 0 so the next display recomputes.
    void markLifetimeStale();

    // The runners file attached to this connection as `kestrun_runners`, so
    // a save writes the runner's row in the logbook's transaction. It stays
    // attached for later saves: attaching and detaching per save opened the
    // file each time and made SQLite prepare every kept statement again. It
    // is attached again when the path, or the file found there, changed.
    // Outside a transaction only. Throws DbError.
    void attachRunners(const QString& path);

    // Row readers for queries built elsewhere. readRun reads by position:
    // the statement must select runColumns() in that order (or SELECT *).
    static QString runColumns();
    static Run readRun(const Statement& st);
    static Lap readLap(const Statement& st);
    static CatalogItem readCatalogItem(CatalogKind kind, const Statement& st);
    static SpecialEvent readEvent(const Statement& st);

  private:
    explicit Logbook(Database db);
    std::vector<Run> runsWhere(const QString& where, const QVariant& a = {},
                               const QVariant& b = {}) const;
    std::vector<SpecialEvent> eventsWhere(const QString& where, const QVariant& a = {},
                                          const QVariant& b = {}) const;
    void bindRun(Statement& st, const Run& run) const;
    void bindCatalogItem(Statement& st, const CatalogItem& item) const;

    Database db_;
    // The runners file attached, and which file it was (device and inode).
    QString runnersPath_;
    std::pair<quint64, quint64> runnersFile_{0, 0};
};

// Dates and times as stored: "YYYY-MM-DD" and "HH:MM:SS".
QString dateToStored(const QDate& date);
QDate dateFromStored(const QString& text);
// The same from the stored bytes, without making a text: for passes over
// every run.
QDate dateFromStored(std::string_view utf8);
// A stored date as numbers, for passes that only group or compare dates:
// QDate's Julian day and the year, month and day. Read from the bytes of
// "yyyy-MM-dd" without a QDate; anything else as dateFromStored reads it.
// Nothing when it is no date.
struct StoredDay {
    qint64 julianDay = 0;
    int year = 0;
    int month = 0;
    int day = 0;
};
std::optional<StoredDay> storedDay(std::string_view utf8);
// QDate's Julian day of a real date of a year after 0, without a QDate.
qint64 julianDayOf(int year, int month, int day);
// The week of the year a day is in: week 1 holds 1 January, weeks begin on
// Sunday or Monday.
int weekOfYear(const StoredDay& day, bool mondayFirst);

}  // namespace kestrun
