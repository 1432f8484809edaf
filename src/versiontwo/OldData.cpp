/*
 * Holds the rows of version-2 tables and reads their values by field name or position, with old
 * date numbers turned into QDateTime. An OldRow keeps its values by column position, and shares
 * with the other rows of its table one index from lower-cased field names to positions. Date/time
 * fields may be stored as raw day numbers and converted only when read. MemoryOldDatabase keeps
 * whole tables in vectors and visits them by refilling one reused OldRow, so a visitor must copy
 * any row it keeps, as rows() does.
 */
#include "versiontwo/OldData.h"

#include "logbook/Values.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace kestrun {

// Values beyond three million days, NaN or infinity give an invalid QDateTime. For -1.25 the whole
// part is -1 and the fraction is 0.25, giving 1899-12-29 at 06:00: the fraction counts forward
// from midnight.
QDateTime oldDateTime(double value, Qt::TimeSpec spec) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return {};
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    qint64 ms = std::llround(fraction * 86400000.0);
    qint64 dayCount = static_cast<qint64>(days);
    // Rounding a fraction close to 1 can reach a whole day. For example, 0.9999999999 gives
    // 86400000 ms and so becomes midnight of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        dayCount += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(dayCount);
    // Stored times are whole seconds; rounding drops the float noise.
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::llround(ms / 1000.0)) % 86400);
    return QDateTime(date, time, spec);
}

// The index is shared, not copied, between the rows of a table. resize keeps any earlier row's
// values in place, so a reader must set every field of each row. Any held day numbers are dropped.
void OldRow::reset(std::shared_ptr<const QHash<QString, int>> index, size_t fields) {
    index_ = std::move(index);
    values_.resize(fields);
    days_.clear();
}

// Unchecked: position must be below the field count given to reset.
void OldRow::set(size_t position, QVariant value) {
    values_[position] = std::move(value);
}

// The days_ vector is built only when a row first holds a date, with NaN for every other field.
// The plain value at that position is nulled.
void OldRow::setDays(size_t position, double days) {
    if (days_.empty()) days_.assign(values_.size(), std::numeric_limits<double>::quiet_NaN());
    values_[position] = QVariant();
    days_[position] = days;
}

bool OldRow::isDays(int position) const {
    return !days_.empty() && position >= 0 && position < static_cast<int>(days_.size()) &&
           !std::isnan(days_[static_cast<size_t>(position)]);
}

// Uses Qt::UTC where value() uses local time, so the date and time of day match without a time
// zone lookup.
QVariant OldRow::plainValue(int position) const {
    if (!isDays(position)) return value(position);
    const QDateTime dt = oldDateTime(days_[static_cast<size_t>(position)], Qt::UTC);
    return dt.isValid() ? QVariant(dt) : QVariant();
}

// Field names are lower-cased. When two columns differ only in case, the first one keeps the name:
// for columns "Name" and "NAME", "name" maps to 0.
std::shared_ptr<const QHash<QString, int>> oldFieldIndex(const QStringList& columns) {
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < columns.size(); ++i) {
        const QString key = columns[i].toLower();
        if (!index->contains(key)) index->insert(key, i);
    }
    return index;
}

// Gives -1 for a row without an index or a name the table lacks, and value(-1) then gives a null
// QVariant.
int OldRow::position(const QString& field) const {
    if (!index_) return -1;
    const auto it = index_->constFind(field.toLower());
    return it == index_->constEnd() ? -1 : *it;
}

// Day numbers are checked first. Any position outside the stored values, -1 included, gives a null
// QVariant.
QVariant OldRow::value(int position) const {
    if (isDays(position)) {
        const QDateTime dt = oldDateTime(days_[static_cast<size_t>(position)]);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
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

// A null or missing value gives "". A date/time at exactly midnight shows as its date alone, such
// as "2001-05-04"; any other time adds " HH:mm:ss".
QString OldRow::text(int position) const {
    const QVariant v = value(position);
    if (!v.isValid() || v.isNull()) return QString(QLatin1String(""));
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return values::plainNumberText(v.toDouble());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        default:
            return v.toString();
    }
}

// First reads the payload directly for the two numeric kinds readers store. After that, null gives
// 0 and other numeric kinds convert. Text and date/time values go through leadingNumber on their
// text.
double OldRow::number(int position) const {
    // The readers' own kinds without a copy or a conversion of the value.
    if (!isDays(position) && position >= 0 && position < static_cast<int>(values_.size())) {
        const QVariant& held = values_[static_cast<size_t>(position)];
        if (held.typeId() == QMetaType::LongLong && !held.isNull())
            return static_cast<double>(*static_cast<const qlonglong*>(held.constData()));
        if (held.typeId() == QMetaType::Double && !held.isNull())
            return *static_cast<const double*>(held.constData());
    }
    const QVariant v = value(position);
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
            return values::leadingNumber(v.toString());
    }
}

std::vector<OldRow> OldDatabase::rows(const QString& table) const {
    std::vector<OldRow> out;
    // Each row is copied, since the row eachRow passes is only valid during the call.
    eachRow(table, [&out](const OldRow& row) { out.push_back(row); });
    return out;
}

bool OldDatabase::hasTable(const QString& table) const {
    return tables().contains(table, Qt::CaseInsensitive);
}

void MemoryOldDatabase::addTable(const QString& table, const QStringList& columns) {
    tables_.push_back({table, columns, {}});
}

// The row goes to the first table whose name matches without regard to case. The value count is
// not checked against the columns.
void MemoryOldDatabase::addRow(const QString& table, const QVariantList& values) {
    for (Table& t : tables_) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            t.rows.push_back(values);
            return;
        }
    }
    throw OldDataError(QStringLiteral("The table \"%1\" is missing.").arg(table));
}

// A linear search that ignores case; the first match wins. It throws OldDataError rather than
// returning nothing, so every lookup of an unknown table throws.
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

// The field index is rebuilt on each call. A position outside the table makes at() throw
// std::out_of_range. One OldRow is refilled for every visit.
void MemoryOldDatabase::eachRowAt(const QString& table, const std::vector<int>& positions,
                                  const std::function<void(int, const OldRow&)>& visit) const {
    const Table& t = find(table);
    const auto index = oldFieldIndex(t.columns);
    OldRow row;
    for (const int at : positions) {
        const QVariantList& r = t.rows.at(static_cast<size_t>(at));
        row.reset(index, static_cast<size_t>(r.size()));
        for (qsizetype i = 0; i < r.size(); ++i) row.set(static_cast<size_t>(i), r[i]);
        visit(at, row);
    }
}

// Rows are visited in the order they were added, each refilled into the one OldRow.
void MemoryOldDatabase::eachRow(const QString& table,
                                const std::function<void(const OldRow&)>& visit) const {
    const Table& t = find(table);
    const auto index = oldFieldIndex(t.columns);
    OldRow row;
    for (const QVariantList& r : t.rows) {
        row.reset(index, static_cast<size_t>(r.size()));
        for (qsizetype i = 0; i < r.size(); ++i) row.set(static_cast<size_t>(i), r[i]);
        visit(row);
    }
}

}  // namespace kestrun
