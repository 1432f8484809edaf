/*
 * Builds case-insensitive field lookups for old table rows, and an in-memory database that serves
 * such rows. oldFieldIndex maps each lower-cased column name to its first position.
 * MemoryOldDatabase::rows builds one index per call and shares it among every OldRow it returns.
 * OldRow turns a name into a position and then reads by position, so reads by name and by position
 * convert values the same way. Tables are found by a linear scan that ignores case, and a missing
 * table throws OldDataError.
 */
#include "logbook/OldData.h"

#include "logbook/Values.h"

#include <QDateTime>

namespace kestrun {

std::shared_ptr<const QHash<QString, int>> oldFieldIndex(const QStringList& columns) {
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < columns.size(); ++i) {
        const QString key = columns[i].toLower();
        // Only the first of duplicate names is kept: for columns "Date" and "DATE", the key "date"
        // maps to 0, so the later column can be reached only by position.
        if (!index->contains(key)) index->insert(key, i);
    }
    return index;
}

int OldRow::position(const QString& field) const {
    // A default-constructed row has no index, so every lookup by name gives -1 and every read
    // gives an invalid QVariant.
    if (!index_) return -1;
    const auto it = index_->constFind(field.toLower());
    return it == index_->constEnd() ? -1 : *it;
}

QVariant OldRow::value(int position) const {
    // Out-of-range positions, including the -1 that an unknown name gives, return an invalid
    // QVariant; text turns that into "" and number into 0.
    if (position < 0 || position >= static_cast<int>(values_.size())) return {};
    return values_[static_cast<size_t>(position)];
}

QVariant OldRow::value(const QString& field) const {
    return value(position(field));
}

QString OldRow::text(const QString& field) const {
    return text(position(field));
}

double OldRow::number(const QString& field) const {
    return number(position(field));
}

bool OldRow::has(const QString& field) const {
    return index_ && index_->contains(field.toLower());
}

QString OldRow::text(int position) const {
    const QVariant v = value(position);
    // Invalid (no such field) and null (NULL in the table) both read as empty text.
    if (!v.isValid() || v.isNull()) return QString(QLatin1String(""));
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return values::plainNumberText(v.toDouble());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A value at exactly midnight is treated as a date alone and prints as yyyy-MM-dd; any
            // other time of day adds HH:mm:ss.
            if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        default:
            return v.toString();
    }
}

double OldRow::number(int position) const {
    const QVariant v = value(position);
    // Missing fields and NULLs both count as 0.
    if (!v.isValid() || v.isNull()) return 0;
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return v.toDouble();
        default:
            // Any type not listed above, text included, is read through its string form by
            // values::leadingNumber.
            return values::leadingNumber(v.toString());
    }
}

bool OldDatabase::hasTable(const QString& table) const {
    // Works for any subclass, because it only checks the names that tables() lists.
    return tables().contains(table, Qt::CaseInsensitive);
}

void MemoryOldDatabase::addTable(const QString& table, const QStringList& columns) {
    // A second addTable with an existing name adds another entry; find and addRow always match the
    // earliest one.
    tables_.push_back({table, columns, {}});
}

void MemoryOldDatabase::addRow(const QString& table, const QVariantList& values) {
    for (Table& t : tables_) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            // Values are stored as given; a short row reads as invalid at the positions past its
            // end.
            t.rows.push_back(values);
            return;
        }
    }
    throw OldDataError(QStringLiteral("The table \"%1\" is missing.").arg(table));
}

const MemoryOldDatabase::Table& MemoryOldDatabase::find(const QString& table) const {
    for (const Table& t : tables_) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return t;
    }
    throw OldDataError(QStringLiteral("The table \"%1\" is missing.").arg(table));
}

QStringList MemoryOldDatabase::tables() const {
    QStringList out;
    for (const Table& t : tables_) out << t.name;
    return out;
}

QStringList MemoryOldDatabase::columns(const QString& table) const {
    return find(table).columns;
}

int MemoryOldDatabase::rowCount(const QString& table) const {
    return static_cast<int>(find(table).rows.size());
}

std::vector<OldRow> MemoryOldDatabase::rows(const QString& table) const {
    const Table& t = find(table);
    // A fresh index is built on each call and shared by all rows of the result, and the shared
    // pointer keeps it alive as long as any row holds it.
    const auto index = oldFieldIndex(t.columns);
    std::vector<OldRow> out;
    out.reserve(t.rows.size());
    for (const QVariantList& r : t.rows)
        out.emplace_back(index, std::vector<QVariant>(r.begin(), r.end()));
    return out;
}

}  // namespace kestrun
