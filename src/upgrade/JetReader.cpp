#include "upgrade/JetReader.h"

// mdbtools.h pulls in glib inside its own extern "C" block; glib must come
// first so its C++ parts are seen outside it.
#include <glib.h>

#include <mdbtools.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace kestrun::upgrade {

namespace {

// Long comments and remarks must come back whole.
constexpr size_t kBindSize = 256 * 1024;

QString nameOf(const char* s) {
    return QString::fromUtf8(s);
}

// Days since 1899-12-30, the time of day as the fraction (for days before
// that date the fraction still counts forward from midnight).
QDateTime jetDateTime(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return {};
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    qint64 ms = std::llround(fraction * 86400000.0);
    qint64 dayCount = static_cast<qint64>(days);
    if (ms >= 86400000) {
        ms -= 86400000;
        dayCount += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(dayCount);
    // Stored times are whole seconds; rounding drops the float noise.
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::llround(ms / 1000.0)) % 86400);
    return QDateTime(date, time);
}

// A text of mdbtools' number formatting, read back as a number.
double numberOf(const char* text) {
    return QString::fromUtf8(text).trimmed().toDouble();
}

}  // namespace

struct JetDatabase::Impl {
    QString path;
    MdbHandle* mdb = nullptr;

    MdbCatalogEntry* entry(const QString& table) const {
        GPtrArray* catalog = mdb->catalog;
        for (guint i = 0; catalog && i < catalog->len; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (e->object_type != MDB_TABLE) continue;
            if (nameOf(e->object_name).compare(table, Qt::CaseInsensitive) == 0) return e;
        }
        throw OldDataError(QStringLiteral("The table \"%1\" is missing from the old file \"%2\".")
                               .arg(table, QFileInfo(path).fileName()));
    }

    // Reads the table definition with its columns; freed by the caller.
    MdbTableDef* open(const QString& table) const {
        MdbTableDef* def = mdb_read_table(entry(table));
        if (!def) {
            throw OldDataError(QStringLiteral("The table \"%1\" of the old file \"%2\" could not "
                                              "be read.")
                                   .arg(table, QFileInfo(path).fileName()));
        }
        mdb_read_columns(def);
        return def;
    }
};

JetDatabase::JetDatabase(const QString& path) : d_(std::make_unique<Impl>()) {
    d_->path = path;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        throw OldDataError(QStringLiteral("The old file \"%1\" does not exist.").arg(name));
    }
    d_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d_->mdb) {
        throw OldDataError(QStringLiteral("The old file \"%1\" could not be read.").arg(name));
    }
    mdb_set_bind_size(d_->mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(d_->mdb);
    mdb_set_date_fmt(d_->mdb, "%Y-%m-%d %H:%M:%S");
    if (!mdb_read_catalog(d_->mdb, MDB_TABLE)) {
        mdb_close(d_->mdb);
        d_->mdb = nullptr;
        throw OldDataError(QStringLiteral("The old file \"%1\" could not be read.").arg(name));
    }
}

JetDatabase::~JetDatabase() {
    if (d_ && d_->mdb) mdb_close(d_->mdb);
}

std::unique_ptr<OldDatabase> JetDatabase::open(const QString& path) {
    return std::make_unique<JetDatabase>(path);
}

QStringList JetDatabase::tables() const {
    QStringList out;
    GPtrArray* catalog = d_->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (e->object_type != MDB_TABLE) continue;
        // The engine's own tables are not data.
        if (mdb_is_system_table(e)) continue;
        out << nameOf(e->object_name);
    }
    return out;
}

QStringList JetDatabase::columns(const QString& table) const {
    MdbTableDef* def = d_->open(table);
    QStringList out;
    for (guint i = 0; i < def->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        out << nameOf(col->name);
    }
    mdb_free_tabledef(def);
    return out;
}

int JetDatabase::rowCount(const QString& table) const {
    MdbTableDef* def = d_->open(table);
    const int n = static_cast<int>(def->num_rows);
    mdb_free_tabledef(def);
    return n;
}

std::vector<OldRow> JetDatabase::rows(const QString& table) const {
    MdbTableDef* def = d_->open(table);
    const guint n = def->num_cols;
    QStringList names;
    std::vector<std::vector<char>> buffers(n);
    std::vector<int> lengths(n, 0);
    for (guint i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        names << nameOf(col->name);
        buffers[i].assign(d_->mdb->bind_size + 1, '\0');
        mdb_bind_column(def, static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]);
    }
    const auto index = oldFieldIndex(names);
    std::vector<OldRow> out;
    out.reserve(def->num_rows);
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        std::vector<QVariant> values(n);
        for (guint i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            const char* text = buffers[i].data();
            // A NULL comes back with no bytes; only a yes/no field has no
            // NULL (its value lives in the row's null mask).
            const bool empty = col->cur_value_len == 0;
            switch (col->col_type) {
                case MDB_BOOL:
                    values[i] = QVariant(static_cast<qlonglong>(numberOf(text) != 0 ? 1 : 0));
                    break;
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                    if (!empty) values[i] = QVariant(static_cast<qlonglong>(numberOf(text)));
                    break;
                case MDB_FLOAT:
                    if (!empty)
                        values[i] = QVariant(static_cast<double>(
                            mdb_get_single(d_->mdb->pg_buf, col->cur_value_start)));
                    break;
                case MDB_DOUBLE:
                    if (!empty)
                        values[i] = QVariant(mdb_get_double(d_->mdb->pg_buf, col->cur_value_start));
                    break;
                case MDB_MONEY:
                case MDB_NUMERIC:
                    if (!empty) values[i] = QVariant(numberOf(text));
                    break;
                case MDB_DATETIME:
                    if (!empty) {
                        const QDateTime dt =
                            jetDateTime(mdb_get_double(d_->mdb->pg_buf, col->cur_value_start));
                        if (dt.isValid()) values[i] = QVariant(dt);
                    }
                    break;
                case MDB_TEXT:
                case MDB_MEMO:
                    if (!empty || text[0] != '\0') values[i] = QVariant(QString::fromUtf8(text));
                    break;
                default:
                    // Pictures and other binary fields are not converted.
                    break;
            }
        }
        out.emplace_back(index, std::move(values));
    }
    mdb_free_tabledef(def);
    return out;
}

}  // namespace kestrun::upgrade
