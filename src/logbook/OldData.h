// Read-only view of the files of a version-2 installation: tables, their
// columns and rows, values read by field name without regard to case. The
// upgrade reads the old files only through this, so the conversion can be
// tested on data built in memory and the file reader stays in the tool.
#pragma once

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

// One row of an old table. Values are QVariant: null for NULL, QString for
// text and memo, qint64 for byte/integer/long/yes-no, double for single,
// double and currency, QDateTime for date/time.
class OldRow {
  public:
    OldRow() = default;
    OldRow(std::shared_ptr<const QHash<QString, int>> index, std::vector<QVariant> values)
        : index_(std::move(index)), values_(std::move(values)) {}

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

  private:
    std::shared_ptr<const QHash<QString, int>> index_;
    std::vector<QVariant> values_;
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
    // Every row, in the table's stored order.
    virtual std::vector<OldRow> rows(const QString& table) const = 0;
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
    std::vector<OldRow> rows(const QString& table) const override;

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
