/*
 * Reads an old Jet database in two stages. In a child process, readJetFile opens it with libmdb
 * and writes every user table through JetCopyWriter into an unnamed temporary file, as a flat
 * copy: head, open status, tables with their columns and tagged row values, tail. In the calling
 * program, JetDatabase::Impl::take parses that copy once through Reader, keeping each table's
 * columns, its row count and the offset where its rows begin; eachRow and eachRowAt read the rows
 * from there when asked. The constructor runs the child under limits and remembers files found
 * damaged, keyed by path, size and modification time.
 */
#include "upgrade/JetReader.h"

// mdbtools.h pulls in glib inside its own extern "C" block; glib must come
// first so its C++ parts are seen outside it.
#include <glib.h>

#include <mdbtools.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrun::upgrade {

namespace {

// Long comments and remarks must come back whole.
constexpr size_t kBindSize = 256 * 1024;

// The copy: a head, how the file opened, its tables with their columns and
// rows, a tail. Each value carries how it becomes a QVariant, which is done
// on the reading side, where Qt may be used freely.
constexpr char kHead[] = "KJR1";
// The head and tail enclose the copy; take checks both, so a copy cut short is caught even when
// everything up to the cut parses.
constexpr char kTail[] = "KJR.";
// The byte after the head: Ok is followed by the table count and the tables, NotJet by the tail
// alone.
enum class Opened : quint8 { Ok, NotJet };
// The byte before each value. Text-like tags are followed by a 4-byte length and the bytes, Real
// and Date by 8 raw bytes of a double, and Null by nothing.
enum class Tag : quint8 { Null, Text, Integer, YesNo, Number, Real, Date };

// The copy is written in pieces of this size.
constexpr size_t kFlushAt = size_t(1) << 20;

// Reads the copy through a window of it; any read past the end marks the
// whole as bad.
class Reader {
  public:
    // Starts reading at `at`; the window is empty at first, so the first read loads it.
    Reader(int file, qint64 size, qint64 at = 0) : file_(file), size_(size), at_(at) {}
    bool ok() const { return ok_; }
    // Marks the whole copy as bad, so every later read fails and ok() reports false.
    void spoil() { ok_ = false; }
    qint64 at() const { return at_; }
    bool atEnd() const { return at_ == size_; }
    // True only when the next bytes match `s` exactly, its terminating NUL not included.
    bool raw(const char* s) {
        const size_t n = std::strlen(s);
        const char* p = take(n);
        return p && std::memcmp(p, s, n) == 0;
    }
    // Gives 0 once a read has failed, which callers take as a Null tag or as the end marker of
    // rows.
    quint8 byte() {
        const char* p = take(1);
        return p ? static_cast<quint8>(*p) : 0;
    }
    // Read in the machine's own byte order, as JetCopyWriter::count wrote it.
    quint32 count() {
        quint32 v = 0;
        if (const char* p = take(sizeof v)) std::memcpy(&v, p, sizeof v);
        return v;
    }
    double real() {
        double v = 0;
        if (const char* p = take(sizeof v)) std::memcpy(&v, p, sizeof v);
        return v;
    }
    // A text, valid until the next read.
    std::string_view text() {
        // The length comes first; a failed length read gives 0 and so an empty text.
        const quint32 n = count();
        const char* p = take(n);
        return p ? std::string_view(p, n) : std::string_view();
    }
    void skipText() { skip(count()); }
    // Goes to `at`, where `length` bytes are to be read: a jump reads only
    // those, reading on from there reads a whole window again.
    void seek(qint64 at, qint64 length) {
        // Staying in place keeps the current window, so rows read one after another are not read
        // in again.
        if (at == at_) return;
        at_ = at;
        // When the target lies outside the window, the next refill reads only `length` bytes (at
        // least one), instead of a whole window for a single row.
        if (at < from_ || at + length > from_ + qint64(window_.size()))
            next_ = static_cast<size_t>(std::max<qint64>(length, 1));
    }
    void skip(size_t n) {
        // Skipping past the end spoils the reader, just as a read past the end does.
        if (!ok_ || n > static_cast<quint64>(size_ - at_)) {
            ok_ = false;
            return;
        }
        at_ += static_cast<qint64>(n);
    }

  private:
    // The next n bytes, read in if the window does not hold them.
    const char* take(size_t n) {
        // Asking for more than remains marks the whole reader as bad; nothing is read.
        if (!ok_ || n > static_cast<quint64>(size_ - at_)) {
            ok_ = false;
            return nullptr;
        }
        if (at_ < from_ || at_ + static_cast<qint64>(n) > from_ + qint64(window_.size())) {
            // The refill reads at least the n bytes asked for, or the size a seek requested, and
            // after it goes back to whole windows.
            const size_t want = std::max(n, next_);
            next_ = kWindow;
            // The window never reaches past the end of the copy, so the last refill may be shorter
            // than kWindow.
            window_.resize(static_cast<size_t>(std::min<qint64>(qint64(want), size_ - at_)));
            size_t got = 0;
            while (got < window_.size()) {
                const ssize_t r = ::pread(file_, window_.data() + got, window_.size() - got,
                                          static_cast<off_t>(at_ + qint64(got)));
                // A read interrupted by a signal is retried.
                if (r < 0 && errno == EINTR) continue;
                // An error, or an end of file before the size fstat reported, spoils the reader.
                if (r <= 0) {
                    ok_ = false;
                    return nullptr;
                }
                got += static_cast<size_t>(r);
            }
            // The window now starts at the current offset, so p below points at its first byte.
            from_ = at_;
        }
        const char* p = window_.data() + (at_ - from_);
        at_ += static_cast<qint64>(n);
        return p;
    }

    // A refill reads 256 KiB unless a seek asked for less or a read needs more.
    static constexpr size_t kWindow = size_t(256) << 10;
    int file_;
    qint64 size_;
    qint64 at_;
    qint64 from_ = 0;
    // Bytes for the next refill: kWindow, or the row length a seek set.
    size_t next_ = kWindow;
    std::vector<char> window_;
    bool ok_ = true;
};

}  // namespace

JetCopyWriter::JetCopyWriter(int file) : file_(file) {
    // Leaves room for the largest piece one raw call can add before the flush check runs.
    buffer_.reserve(kFlushAt + 64);
    raw(kHead, std::strlen(kHead));
}

void JetCopyWriter::raw(const char* s, size_t n) {
    buffer_.append(s, n);
    // Written out once the buffer holds 1 MiB or more.
    if (buffer_.size() >= kFlushAt) flush();
}

void JetCopyWriter::byte(quint8 v) {
    raw(reinterpret_cast<const char*>(&v), 1);
}

void JetCopyWriter::count(quint32 v) {
    raw(reinterpret_cast<const char*>(&v), sizeof v);
}

void JetCopyWriter::flush() {
    size_t done = 0;
    // After a failed write no more is written: the buffer is cleared anyway, and finish reports
    // the failure.
    while (!failed_ && done < buffer_.size()) {
        const ssize_t n = ::write(file_, buffer_.data() + done, buffer_.size() - done);
        // A write interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failed_ = true;
        else
            done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

// Called once, after the head, before any table.
void JetCopyWriter::opened(quint32 tables) {
    byte(static_cast<quint8>(Opened::Ok));
    count(tables);
}

void JetCopyWriter::notJet() {
    byte(static_cast<quint8>(Opened::NotJet));
}

// A length in 4 bytes, then the bytes without the terminating NUL.
void JetCopyWriter::sized(const char* s) {
    const size_t n = std::strlen(s);
    count(static_cast<quint32>(n));
    raw(s, n);
}

// The name and the byte 0 that take reads as unreadable; nothing else follows for this table.
void JetCopyWriter::unreadableTable(const char* name) {
    sized(name);
    byte(0);
}

// Name, byte 1, the definition's row count, the number of columns and their names; the rows
// follow, each opened by row() and closed off by endTable.
void JetCopyWriter::table(const char* name, quint32 rowCount,
                          const std::vector<const char*>& columns) {
    sized(name);
    byte(1);
    count(rowCount);
    count(static_cast<quint32>(columns.size()));
    for (const char* c : columns) sized(c);
}

// The 1 that take and eachRow read as "another row follows".
void JetCopyWriter::row() {
    byte(1);
}

// The 0 that ends a table's rows.
void JetCopyWriter::endTable() {
    byte(0);
}

void JetCopyWriter::null() {
    byte(static_cast<quint8>(Tag::Null));
}

void JetCopyWriter::text(const char* utf8) {
    byte(static_cast<quint8>(Tag::Text));
    sized(utf8);
}

void JetCopyWriter::integer(const char* digits) {
    byte(static_cast<quint8>(Tag::Integer));
    sized(digits);
}

void JetCopyWriter::yesNo(const char* digits) {
    byte(static_cast<quint8>(Tag::YesNo));
    sized(digits);
}

void JetCopyWriter::number(const char* digits) {
    byte(static_cast<quint8>(Tag::Number));
    sized(digits);
}

void JetCopyWriter::real(double value) {
    byte(static_cast<quint8>(Tag::Real));
    raw(reinterpret_cast<const char*>(&value), sizeof value);
}

void JetCopyWriter::date(double days) {
    byte(static_cast<quint8>(Tag::Date));
    raw(reinterpret_cast<const char*>(&days), sizeof days);
}

// Adds the tail and writes everything still buffered; false when any write failed, and then the
// copy is not whole.
bool JetCopyWriter::finish() {
    raw(kTail, std::strlen(kTail));
    flush();
    return !failed_;
}

namespace {

// ------------------------------------------------------- in the child process

// One table: its columns, then each row, as bound by libmdb.
void writeTable(JetCopyWriter& w, MdbHandle* mdb, MdbCatalogEntry* entry) {
    // A table libmdb cannot read is written as unreadable, so the other tables are still copied.
    MdbTableDef* def = mdb_read_table(entry);
    if (!def) {
        w.unreadableTable(entry->object_name);
        return;
    }
    // A damaged definition may leave the columns unread.
    if (!mdb_read_columns(def) || !def->columns || def->columns->len < def->num_cols) {
        mdb_free_tabledef(def);
        w.unreadableTable(entry->object_name);
        return;
    }
    const guint n = def->num_cols;
    std::vector<const char*> names(n);
    std::vector<std::vector<char>> buffers(n);
    std::vector<int> lengths(n, 0);
    for (guint i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        names[i] = col->name;
        // One byte more than the bind size, all zero, so bound text always ends in a NUL.
        buffers[i].assign(mdb->bind_size + 1, '\0');
        // libmdb numbers columns from 1.
        mdb_bind_column(def, static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]);
    }
    // Names point into libmdb's column definitions, which stay alive until the table definition is
    // freed below.
    w.table(entry->object_name, static_cast<quint32>(def->num_rows), names);
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        w.row();
        for (guint i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            const char* text = buffers[i].data();
            // A NULL comes back with no bytes; only a yes/no field has no
            // NULL (its value lives in the row's null mask).
            const bool empty = col->cur_value_len == 0;
            switch (col->col_type) {
                case MDB_BOOL:
                    // Written with no Null case, as the comment above says.
                    w.yesNo(text);
                    break;
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                    // The integer types arrive as formatted digits, which numberOf reads back in
                    // the calling program.
                    empty ? w.null() : w.integer(text);
                    break;
                case MDB_FLOAT:
                    empty ? w.null()
                          : w.real(static_cast<double>(
                                mdb_get_single(mdb->pg_buf, col->cur_value_start)));
                    break;
                case MDB_DOUBLE:
                    empty ? w.null() : w.real(mdb_get_double(mdb->pg_buf, col->cur_value_start));
                    break;
                case MDB_MONEY:
                case MDB_NUMERIC:
                    empty ? w.null() : w.number(text);
                    break;
                case MDB_DATETIME:
                    // The raw days: the formatted text is wrong outside 1900-4600.
                    empty ? w.null() : w.date(mdb_get_double(mdb->pg_buf, col->cur_value_start));
                    break;
                case MDB_TEXT:
                case MDB_MEMO:
                    // Text that has no bytes and an empty buffer becomes NULL; anything else keeps
                    // the bound text.
                    !empty || text[0] != '\0' ? w.text(text) : w.null();
                    break;
                default:
                    // Pictures and other binary fields are not converted.
                    w.null();
                    break;
            }
        }
    }
    w.endTable();
    mdb_free_tabledef(def);
}

bool readJetFile(const std::string& path, int out) {
    JetCopyWriter w(out);
    // Runs in the child process; `out` is the copy file the writer fills.
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (mdb) {
        mdb_set_bind_size(mdb, kBindSize);
        // Yes/no values then bind as digits, which readValue turns into 0 or 1.
        mdb_set_boolean_fmt_numbers(mdb);
        mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    }
    // A file that cannot be opened or has no readable table catalog is reported as not a Jet file,
    // and the copy is still finished properly.
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        if (mdb) mdb_close(mdb);
        w.notJet();
        return w.finish();
    }
    std::vector<MdbCatalogEntry*> tables;
    GPtrArray* catalog = mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        // The engine's own tables are not data.
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) tables.push_back(e);
    }
    // The count covers only the user tables kept above, the same tables written one by one below.
    w.opened(static_cast<quint32>(tables.size()));
    for (MdbCatalogEntry* e : tables) writeTable(w, mdb, e);
    mdb_close(mdb);
    // Its result tells the child's runner whether the whole copy reached the file.
    return w.finish();
}

// ------------------------------------------------------ in the calling program

// A number as libmdb formats it (surrounding blanks allowed), read the way
// QString::toDouble reads it; 0 when it is none.
double numberOf(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Used only when the whole text was taken as a number and something was there.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return v;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toDouble();
}

// One value into the row, or past it when `row` is null.
void readValue(Reader& r, OldRow* row, size_t at) {
    // A failed read gives tag 0, Null, so a copy cut off inside a row yields NULLs while the
    // reader itself is already spoiled.
    const auto tag = static_cast<Tag>(r.byte());
    switch (tag) {
        case Tag::Null:
            if (row) row->set(at, QVariant());
            return;
        case Tag::Text:
            // Without a row the value is only skipped; take and the index walk of eachRowAt use
            // this to step over rows.
            if (!row) return r.skipText();
            {
                const std::string_view t = r.text();
                row->set(at, QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
            }
            return;
        case Tag::Integer:
            if (!row) return r.skipText();
            // Read as a double and cut to a whole number, so digits with a fraction lose it.
            row->set(at, QVariant(static_cast<qlonglong>(numberOf(r.text()))));
            return;
        case Tag::YesNo:
            if (!row) return r.skipText();
            // Any nonzero number is stored as 1, zero as 0.
            row->set(at, QVariant(static_cast<qlonglong>(numberOf(r.text()) != 0 ? 1 : 0)));
            return;
        case Tag::Number:
            if (!row) return r.skipText();
            row->set(at, QVariant(numberOf(r.text())));
            return;
        case Tag::Real:
            if (!row) return r.skip(sizeof(double));
            row->set(at, QVariant(r.real()));
            return;
        case Tag::Date:
            if (!row) return r.skip(sizeof(double));
            // The raw day count goes to the row as it is.
            row->setDays(at, r.real());
            return;
    }
    // A tag the copy never holds: it is not what it seems.
    r.spoil();
}

// The one wording of every damaged-file message, which the constructor also caches.
QString damaged(const QString& name, const QString& why) {
    return QStringLiteral("The old file \"%1\" could not be read: the file is damaged (%2).")
        .arg(name, why);
}

// An unnamed file in the temporary folder, gone when closed; -1 when none
// can be made.
int temporaryCopyFile() {
    // Encoded the way the file system expects its names.
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
    // An unnamed file that vanishes when closed; only the owner may read or write it.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    // Where unnamed files cannot be made, a named file is created with a unique suffix.
    QByteArray name = folder + "/kestrun-old-XXXXXX";
    const int made = ::mkostemp(name.data(), O_CLOEXEC);
    // Unlinking the name at once leaves the open descriptor as the only way to the file, so it is
    // gone when closed as well.
    if (made >= 0) ::unlink(name.constData());
    return made;
}

}  // namespace

struct JetDatabase::Impl {
    struct Table {
        // As the copy spelled it; lookups compare it without regard to case.
        QString name;
        bool readable = false;
        // Counted from the rows in the copy, not taken from the table definition.
        int rowCount = 0;
        QStringList columns;
        qint64 rowsAt = 0;  // where its rows begin in the copy
    };

    QString path;
    int file = -1;
    // The copy's size from fstat, the end every Reader checks against.
    qint64 size = 0;
    std::vector<Table> tables;

    ~Impl() {
        // Closing the descriptor also removes the unnamed copy.
        if (file >= 0) ::close(file);
    }

    QString fileName() const { return QFileInfo(path).fileName(); }

    // Finds the first table whose name matches without regard to case; a missing table and an
    // unreadable one each raise their own OldDataError.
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

    // Reads the copy through once: the tables and their columns now, the
    // rows when they are asked for. False when the copy is not whole.
    bool take() {
        struct stat st {};
        if (::fstat(file, &st) != 0) return false;
        size = st.st_size;
        Reader r(file, size);
        if (!r.raw(kHead)) return false;
        // Any open status other than Ok is read as a file that is not Jet: a whole copy of such a
        // file raises an OldDataError, while a broken one returns false.
        if (static_cast<Opened>(r.byte()) != Opened::Ok) {
            if (!r.raw(kTail)) return false;
            throw OldDataError(
                QStringLiteral("The old file \"%1\" could not be read.").arg(fileName()));
        }
        const quint32 count = r.count();
        for (quint32 i = 0; i < count && r.ok(); ++i) {
            Table t;
            const std::string_view name = r.text();
            t.name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            t.readable = r.byte() == 1;
            if (t.readable) {
                // The rows the copy holds are counted below; a damaged table's
                // definition may say otherwise.
                r.count();
                const quint32 n = r.count();
                for (quint32 c = 0; c < n && r.ok(); ++c) {
                    const std::string_view column = r.text();
                    t.columns << QString::fromUtf8(column.data(),
                                                   static_cast<qsizetype>(column.size()));
                }
                // Points at the first row's marker, where eachRow and eachRowAt begin.
                t.rowsAt = r.at();
                // Every value of every row is stepped over here, so a copy broken anywhere is
                // found now rather than while a table is read.
                while (r.ok() && r.byte() == 1) {
                    for (quint32 c = 0; c < n; ++c) readValue(r, nullptr, 0);
                    ++t.rowCount;
                }
            }
            tables.push_back(std::move(t));
        }
        // The copy counts as whole only with the tail in place, no failed read and nothing left
        // after it.
        return r.raw(kTail) && r.ok() && r.atEnd();
    }
};

// An empty database, filled in by fromCopy.
JetDatabase::JetDatabase() : d_(std::make_unique<Impl>()) {}

// Opens the old file through a copy made by a child process under `limits`; every failure raises
// an OldDataError with a message for the runner.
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
    // The absolute path, the size and the modification time in milliseconds joined by '|': a file
    // that changes gets a new key and is read again.
    const QString key = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
                        QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto known = damagedFiles.constFind(key); known != damagedFiles.constEnd()) {
        throw OldDataError(*known);
    }
    d_->file = temporaryCopyFile();
    const QString noRoom =
        QStringLiteral(
            "The old file \"%1\" could not be read: its copy could not be written "
            "to the temporary folder \"%2\" (is the disk full?).")
            .arg(name, QDir::toNativeSeparators(QDir::tempPath()));
    // No temporary file could be made, which is not the old file's fault and is not remembered.
    if (d_->file < 0) throw OldDataError(noRoom);
    const std::string file = QFile::encodeName(path).toStdString();
    // The child writes the copy into the descriptor; the path is encoded before the child starts,
    // so the child needs no Qt conversion.
    const ChildResult read = runLimitedInto(
        d_->file, [&file](int out) { return readJetFile(file, out); }, limits);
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
        case ChildResult::Outcome::NoRoom:
            // Not the file's fault: it is not remembered as damaged.
            throw OldDataError(noRoom);
        case ChildResult::Outcome::Finished:
            // An OldDataError that take raises for a file that is not Jet passes through here and
            // is not cached.
            if (!d_->take())
                problem = damaged(name, QStringLiteral("the reader gave back an incomplete copy"));
            break;
    }
    if (!problem.isEmpty()) {
        // Cached only for a timeout, a failed reader or an incomplete copy.
        damagedFiles.insert(key, problem);
        throw OldDataError(problem);
    }
}

JetDatabase::~JetDatabase() = default;

std::unique_ptr<OldDatabase> JetDatabase::open(const QString& path) {
    // Uses the default child limits, the second parameter being defaulted.
    return std::make_unique<JetDatabase>(path);
}

// Reads a copy file that already exists, with no child process; any failure to open or parse it
// raises the incomplete-copy message.
std::unique_ptr<JetDatabase> JetDatabase::fromCopy(const QString& path, const QString& copy) {
    std::unique_ptr<JetDatabase> db(new JetDatabase());
    db->d_->path = path;
    db->d_->file = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC);
    if (db->d_->file < 0 || !db->d_->take()) {
        throw OldDataError(damaged(QFileInfo(path).fileName(),
                                   QStringLiteral("the reader gave back an incomplete copy")));
    }
    return db;
}

// In copy order, including tables that could not be read; asking for their columns or rows raises
// an error.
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

void JetDatabase::eachRow(const QString& table,
                          const std::function<void(const OldRow&)>& visit) const {
    const Impl::Table& t = d_->table(table);
    // Built once per call and shared by each row below.
    const auto index = oldFieldIndex(t.columns);
    const auto n = static_cast<size_t>(t.columns.size());
    OldRow row;
    // Starts at the table's first row marker and reads on in whole windows.
    Reader r(d_->file, d_->size, t.rowsAt);
    // Stops at the table's end marker, or when a failed read gives 0.
    while (r.byte() == 1) {
        // The same row object is reset and refilled for every row, so visit must copy anything it
        // keeps.
        row.reset(index, n);
        for (size_t i = 0; i < n; ++i) readValue(r, &row, i);
        visit(row);
    }
}

void JetDatabase::eachRowAt(const QString& table, const std::vector<int>& positions,
                            const std::function<void(int, const OldRow&)>& visit) const {
    const Impl::Table& t = d_->table(table);
    const auto index = oldFieldIndex(t.columns);
    const auto n = static_cast<size_t>(t.columns.size());
    // Where each row begins, and where the last ends.
    std::vector<qint64> starts;
    starts.reserve(static_cast<size_t>(t.rowCount) + 1);
    Reader walk(d_->file, d_->size, t.rowsAt);
    for (;;) {
        // Recorded before the marker is read, so the last entry is the end marker's offset.
        starts.push_back(walk.at());
        if (walk.byte() != 1) break;
        for (size_t i = 0; i < n; ++i) readValue(walk, nullptr, 0);
    }
    OldRow row;
    Reader r(d_->file, d_->size, t.rowsAt);
    for (const int at : positions) {
        // Valid positions are 0 up to the row count less one: with 3 rows the 4 offsets allow 0 to
        // 2, and 3 is refused. The message counts rows from 1.
        if (at < 0 || at + 1 >= static_cast<int>(starts.size())) {
            throw OldDataError(
                QStringLiteral("The table \"%1\" of the old file \"%2\" has no row %3.")
                    .arg(table, d_->fileName())
                    .arg(at + 1));
        }
        const auto i = static_cast<size_t>(at);
        // The length is exactly the row's bytes, so a jump reads only that row; a position right
        // after the previous one needs no new read.
        r.seek(starts[i], starts[i + 1] - starts[i]);
        // Passes over the row's marker, which the index walk has already checked.
        r.byte();
        row.reset(index, n);
        for (size_t c = 0; c < n; ++c) readValue(r, &row, c);
        // Positions are visited in the order given; a repeated position is read and visited again.
        visit(at, row);
    }
}

}  // namespace kestrun::upgrade
