// Read-only view of the files of a version-2 installation: tables, their
// columns and rows, values read by field name without regard to case. The
// upgrade reads the old files only through this, so the conversion can be
// tested on data built in memory and the file reader stays in the tool.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>
#include "logbook/Error.h"

namespace kestrun {

// A failure reading an old file: what could not be read, and where.
class OldDataError : public Error {
  public:
    using Error::Error;
};

// A date/time of an old file: days since 1899-12-30, the time of day as the
// fraction (for days before that date the fraction still counts forward from
// midnight); stored times are whole seconds. Invalid when out of range.
// `spec` Qt::UTC makes it without a look at the local time zone.
QDateTime oldDateTime(double days, Qt::TimeSpec spec = Qt::LocalTime);

// One row of an old table. Values are QVariant: null for NULL, QString for
// text and memo, qint64 for byte/integer/long/yes-no, double for single,
// double and currency, QDateTime for date/time.
class OldRow {
  public:
    OldRow() = default;
    OldRow(std::shared_ptr<const QHash<QString, int>> index, std::vector<QVariant> values)
        : index_(std::move(index)), values_(std::move(values)) {}

    // For readers that fill one row again for every row of a table: the
    // fields of the table, then the value of each field.
    void reset(std::shared_ptr<const QHash<QString, int>> index, size_t fields);
    void set(size_t position, QVariant value);
    // A date/time held as its days (see oldDateTime), made a QDateTime only
    // when asked for.
    void setDays(size_t position, double days);

    // The value of the field; a null QVariant when the field is NULL or the
    // table has no such field.
    QVariant value(const QString& field) const;
    bool has(const QString& field) const;
    // The value as text ("" for NULL); whole numbers without a decimal point.
    QString text(const QString& field) const;
    // Numeric value of the value (text read leniently by its leading number).
    double number(const QString& field) const;
    // The same by the field's position in the table (-1 or beyond: none), for
    // readers that look their fields up once per table.
    int position(const QString& field) const;
    QVariant value(int position) const;
    QString text(int position) const;
    double number(int position) const;
    // The value, with a date/time as its date and time of day in Qt::UTC:
    // the same date and time as value() gives, without the cost of the
    // local time zone (for readers of the date or the time alone).
    QVariant plainValue(int position) const;

  private:
    bool isDays(int position) const;

    std::shared_ptr<const QHash<QString, int>> index_;
    std::vector<QVariant> values_;
    // Per field: the days of a date/time held as such, NaN for the others;
    // empty when the row holds none.
    std::vector<double> days_;
};

// Lower-cased field name to column position, for OldRow.
std::shared_ptr<const QHash<QString, int>> oldFieldIndex(const QStringList& columns);

class OldDatabase {
  public:
    virtual ~OldDatabase() = default;
    virtual QStringList tables() const = 0;
    // Case-insensitive table names. Throw OldDataError for a missing table.
    virtual QStringList columns(const QString& table) const = 0;
    virtual int rowCount(const QString& table) const = 0;
    // Each row in the table's stored order, one at a time: the row passed is
    // only valid during the call. Old tables may be large; nothing holds them
    // whole.
    virtual void eachRow(const QString& table,
                         const std::function<void(const OldRow&)>& visit) const = 0;
    // The rows at these positions of the stored order (from 0), one at a
    // time in the order given, each with its position.
    virtual void eachRowAt(const QString& table, const std::vector<int>& positions,
                           const std::function<void(int, const OldRow&)>& visit) const = 0;
    // Every row, in the table's stored order (for small tables).
    std::vector<OldRow> rows(const QString& table) const;
    bool hasTable(const QString& table) const;
};

// Old data held in memory: what the tests and the benchmark build.
class MemoryOldDatabase : public OldDatabase {
  public:
    void addTable(const QString& table, const QStringList& columns);
    // Values in the order of the table's columns.
    void addRow(const QString& table, const QVariantList& values);

    QStringList tables() const override;
    QStringList columns(const QString& table) const override;
    int rowCount(const QString& table) const override;
    void eachRow(const QString& table,
                 const std::function<void(const OldRow&)>& visit) const override;
    void eachRowAt(const QString& table, const std::vector<int>& positions,
                   const std::function<void(int, const OldRow&)>& visit) const override;

  private:
    struct Table {
        QString name;
        QStringList columns;
        std::vector<QVariantList> rows;
    };
    const Table& find(const QString& table) const;
    std::vector<Table> tables_;
};

// Opens an old file read-only (with its password where it has one).
// Throws OldDataError when the file cannot be read.
using OldFileOpener = std::function<std::unique_ptr<OldDatabase>(const QString& path)>;

}  // namespace kestrun
