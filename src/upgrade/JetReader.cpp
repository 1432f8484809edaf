#include "upgrade/JetReader.h"

// mdbtools.h pulls in glib inside its own extern "C" block; glib must come
// first so its C++ parts are seen outside it.
#include <glib.h>

#include <mdbtools.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace kestrun::upgrade {

namespace {

// Long comments and remarks must come back whole.
constexpr size_t kBindSize = 256 * 1024;

// What the child sends back: a head, how the file opened, its tables with
// their columns and rows, a tail. Each value carries how it becomes a
// QVariant, which is done on this side, where Qt may be used freely.
constexpr char kHead[] = "KJR1";
constexpr char kTail[] = "KJR.";
enum class Opened : quint8 { Ok, NotJet };
enum class Tag : quint8 { Null, Text, Integer, YesNo, Number, Real, Date };

class Writer {
  public:
    void raw(const char* s) { out_.append(s, std::strlen(s)); }
    void byte(quint8 v) { out_.push_back(static_cast<char>(v)); }
    void count(quint32 v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void real(double v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void text(const char* s) {
        const size_t n = std::strlen(s);
        count(static_cast<quint32>(n));
        out_.append(s, n);
    }
    void tagged(Tag tag) { byte(static_cast<quint8>(tag)); }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Reads what Writer wrote; any read past the end marks the whole as bad.
class Reader {
  public:
    Reader(const std::string& in, size_t at = 0) : in_(in), at_(at) {}
    bool ok() const { return ok_; }
    void spoil() { ok_ = false; }
    size_t at() const { return at_; }
    bool raw(const char* s) {
        const size_t n = std::strlen(s);
        if (!take(n)) return false;
        return std::memcmp(in_.data() + at_ - n, s, n) == 0;
    }
    quint8 byte() { return take(1) ? static_cast<quint8>(in_[at_ - 1]) : 0; }
    quint32 count() {
        quint32 v = 0;
        if (take(sizeof v)) std::memcpy(&v, in_.data() + at_ - sizeof v, sizeof v);
        return v;
    }
    double real() {
        double v = 0;
        if (take(sizeof v)) std::memcpy(&v, in_.data() + at_ - sizeof v, sizeof v);
        return v;
    }
    QByteArray text() {
        const quint32 n = count();
        if (!take(n)) return {};
        return QByteArray(in_.data() + at_ - n, static_cast<qsizetype>(n));
    }

  private:
    bool take(size_t n) {
        if (!ok_ || n > in_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }
    const std::string& in_;
    size_t at_;
    bool ok_ = true;
};

// ------------------------------------------------------- in the child process

// One table: 0 when it cannot be read, else 1, the row count of its
// definition, its columns, then each row after a 1 and a 0 at the end.
void writeTable(Writer& w, MdbHandle* mdb, MdbCatalogEntry* entry) {
    MdbTableDef* def = mdb_read_table(entry);
    if (!def) {
        w.byte(0);
        return;
    }
    // A damaged definition may leave the columns unread.
    if (!mdb_read_columns(def) || !def->columns || def->columns->len < def->num_cols) {
        mdb_free_tabledef(def);
        w.byte(0);
        return;
    }
    w.byte(1);
    w.count(static_cast<quint32>(def->num_rows));
    const guint n = def->num_cols;
    w.count(n);
    std::vector<std::vector<char>> buffers(n);
    std::vector<int> lengths(n, 0);
    for (guint i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        w.text(col->name);
        buffers[i].assign(mdb->bind_size + 1, '\0');
        mdb_bind_column(def, static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]);
    }
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        w.byte(1);
        for (guint i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            const char* text = buffers[i].data();
            // A NULL comes back with no bytes; only a yes/no field has no
            // NULL (its value lives in the row's null mask).
            const bool empty = col->cur_value_len == 0;
            const auto textAs = [&](Tag tag) {
                w.tagged(tag);
                w.text(text);
            };
            const auto realAs = [&](Tag tag, double v) {
                w.tagged(tag);
                w.real(v);
            };
            switch (col->col_type) {
                case MDB_BOOL:
                    textAs(Tag::YesNo);
                    break;
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                    empty ? w.tagged(Tag::Null) : textAs(Tag::Integer);
                    break;
                case MDB_FLOAT:
                    empty ? w.tagged(Tag::Null)
                          : realAs(Tag::Real, static_cast<double>(mdb_get_single(
                                                  mdb->pg_buf, col->cur_value_start)));
                    break;
                case MDB_DOUBLE:
                    empty ? w.tagged(Tag::Null)
                          : realAs(Tag::Real, mdb_get_double(mdb->pg_buf, col->cur_value_start));
                    break;
                case MDB_MONEY:
                case MDB_NUMERIC:
                    empty ? w.tagged(Tag::Null) : textAs(Tag::Number);
                    break;
                case MDB_DATETIME:
                    // The raw days: the formatted text is wrong outside 1900-4600.
                    empty ? w.tagged(Tag::Null)
                          : realAs(Tag::Date, mdb_get_double(mdb->pg_buf, col->cur_value_start));
                    break;
                case MDB_TEXT:
                case MDB_MEMO:
                    !empty || text[0] != '\0' ? textAs(Tag::Text) : w.tagged(Tag::Null);
                    break;
                default:
                    // Pictures and other binary fields are not converted.
                    w.tagged(Tag::Null);
                    break;
            }
        }
    }
    w.byte(0);
    mdb_free_tabledef(def);
}

std::string readJetFile(const std::string& path) {
    Writer w;
    w.raw(kHead);
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (mdb) {
        mdb_set_bind_size(mdb, kBindSize);
        mdb_set_boolean_fmt_numbers(mdb);
        mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    }
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        if (mdb) mdb_close(mdb);
        w.byte(static_cast<quint8>(Opened::NotJet));
        w.raw(kTail);
        return w.take();
    }
    w.byte(static_cast<quint8>(Opened::Ok));
    std::vector<MdbCatalogEntry*> tables;
    GPtrArray* catalog = mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        // The engine's own tables are not data.
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) tables.push_back(e);
    }
    w.count(static_cast<quint32>(tables.size()));
    for (MdbCatalogEntry* e : tables) {
        w.text(e->object_name);
        writeTable(w, mdb, e);
    }
    mdb_close(mdb);
    w.raw(kTail);
    return w.take();
}

// ------------------------------------------------------ in the calling program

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
double numberOf(const QByteArray& text) {
    return QString::fromUtf8(text).trimmed().toDouble();
}

// One value; `keep` false only walks past it.
QVariant readValue(Reader& r, bool keep) {
    const auto tag = static_cast<Tag>(r.byte());
    switch (tag) {
        case Tag::Null:
            return {};
        case Tag::Text: {
            const QByteArray t = r.text();
            return keep ? QVariant(QString::fromUtf8(t)) : QVariant();
        }
        case Tag::Integer: {
            const QByteArray t = r.text();
            return keep ? QVariant(static_cast<qlonglong>(numberOf(t))) : QVariant();
        }
        case Tag::YesNo: {
            const QByteArray t = r.text();
            return keep ? QVariant(static_cast<qlonglong>(numberOf(t) != 0 ? 1 : 0)) : QVariant();
        }
        case Tag::Number: {
            const QByteArray t = r.text();
            return keep ? QVariant(numberOf(t)) : QVariant();
        }
        case Tag::Real: {
            const double v = r.real();
            return keep ? QVariant(v) : QVariant();
        }
        case Tag::Date: {
            const QDateTime dt = jetDateTime(r.real());
            return keep && dt.isValid() ? QVariant(dt) : QVariant();
        }
    }
    // A tag the child never writes: the output is not what it seems.
    r.spoil();
    return {};
}

QString damaged(const QString& name, const QString& why) {
    return QStringLiteral("The old file \"%1\" could not be read: the file is damaged (%2).")
        .arg(name, why);
}

}  // namespace

struct JetDatabase::Impl {
    struct Table {
        QString name;
        bool readable = false;
        int rowCount = 0;
        QStringList columns;
        size_t rowsAt = 0;  // where its rows begin in `bytes`
    };

    QString path;
    std::string bytes;
    std::vector<Table> tables;

    QString fileName() const { return QFileInfo(path).fileName(); }

    const Table& table(const QString& name) const {
        for (const Table& t : tables) {
            if (t.name.compare(name, Qt::CaseInsensitive) != 0) continue;
            if (!t.readable) {
                throw OldDataError(QStringLiteral("The table \"%1\" of the old file \"%2\" could "
                                                  "not be read.")
                                       .arg(name, fileName()));
            }
            return t;
        }
        throw OldDataError(QStringLiteral("The table \"%1\" is missing from the old file \"%2\".")
                               .arg(name, fileName()));
    }

    // Takes in the child's output: the tables and their columns now, the
    // rows when they are asked for. False when the output is not whole.
    bool take(std::string output) {
        bytes = std::move(output);
        Reader r(bytes);
        if (!r.raw(kHead)) return false;
        if (static_cast<Opened>(r.byte()) != Opened::Ok) {
            if (!r.raw(kTail)) return false;
            throw OldDataError(
                QStringLiteral("The old file \"%1\" could not be read.").arg(fileName()));
        }
        const quint32 count = r.count();
        for (quint32 i = 0; i < count && r.ok(); ++i) {
            Table t;
            t.name = QString::fromUtf8(r.text());
            t.readable = r.byte() == 1;
            if (t.readable) {
                t.rowCount = static_cast<int>(r.count());
                const quint32 n = r.count();
                for (quint32 c = 0; c < n && r.ok(); ++c) t.columns << QString::fromUtf8(r.text());
                t.rowsAt = r.at();
                while (r.ok() && r.byte() == 1) {
                    for (quint32 c = 0; c < n; ++c) readValue(r, false);
                }
            }
            tables.push_back(std::move(t));
        }
        return r.raw(kTail) && r.ok() && r.at() == bytes.size();
    }
};

JetDatabase::JetDatabase(const QString& path, const ChildLimits& limits)
    : d_(std::make_unique<Impl>()) {
    d_->path = path;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        throw OldDataError(QStringLiteral("The old file \"%1\" does not exist.").arg(name));
    }
    // The start form looks the runner up whenever its box loses the focus:
    // a file found damaged is not read again until it changes.
    static QHash<QString, QString> damagedFiles;
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
                        QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto known = damagedFiles.constFind(key); known != damagedFiles.constEnd()) {
        throw OldDataError(*known);
    }
    const std::string file = QFile::encodeName(path).toStdString();
    ChildResult read = runLimited([&file] { return readJetFile(file); }, limits);
    QString problem;
    switch (read.outcome) {
        case ChildResult::Outcome::TimedOut:
            problem = damaged(
                name,
                QStringLiteral("reading it did not end within %1 seconds").arg(limits.seconds));
            break;
        case ChildResult::Outcome::Failed:
            problem = damaged(name, QStringLiteral("the reader failed on it"));
            break;
        case ChildResult::Outcome::Finished:
            if (!d_->take(std::move(read.bytes)))
                problem = damaged(name, QStringLiteral("the reader gave back an incomplete copy"));
            break;
    }
    if (!problem.isEmpty()) {
        damagedFiles.insert(key, problem);
        throw OldDataError(problem);
    }
}

JetDatabase::~JetDatabase() = default;

std::unique_ptr<OldDatabase> JetDatabase::open(const QString& path) {
    return std::make_unique<JetDatabase>(path);
}

QStringList JetDatabase::tables() const {
    QStringList out;
    for (const Impl::Table& t : d_->tables) out << t.name;
    return out;
}

QStringList JetDatabase::columns(const QString& table) const {
    return d_->table(table).columns;
}

int JetDatabase::rowCount(const QString& table) const {
    return d_->table(table).rowCount;
}

std::vector<OldRow> JetDatabase::rows(const QString& table) const {
    const Impl::Table& t = d_->table(table);
    const auto index = oldFieldIndex(t.columns);
    const auto n = static_cast<size_t>(t.columns.size());
    std::vector<OldRow> out;
    out.reserve(static_cast<size_t>(std::max(t.rowCount, 0)));
    Reader r(d_->bytes, t.rowsAt);
    while (r.byte() == 1) {
        std::vector<QVariant> values(n);
        for (size_t i = 0; i < n; ++i) values[i] = readValue(r, true);
        out.emplace_back(index, std::move(values));
    }
    return out;
}

}  // namespace kestrun::upgrade
