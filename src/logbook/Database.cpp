/*
 * A thin layer over SQLite: Database owns one connection, Statement owns one prepared statement,
 * and Transaction brackets writes on a connection. Every connection is opened, then configured
 * (extended result codes, a 2 s busy wait, the defensive switches and the wildcard function), then
 * probed, so a bad file fails at open time. Each failure goes through Database::fail or a DbError
 * that pairs the operation with plainReason's wording. Statements keep a pointer back to their
 * Database so they can report failures; moves of a Database repoint its cached statements. The
 * compaction helpers at the end build on these classes.
 */
#include "logbook/Database.h"

#include "logbook/Wildcard.h"

#include <sqlite3.h>

#include "logbook/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace kestrun {

namespace {

// With a connection, its last error text; when opening failed before any handle existed, SQLite's
// generic text for the code.
QString sqliteMessage(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

// Extended codes are turned on in configure, so the low byte is masked off to reach the primary
// code: SQLITE_BUSY_SNAPSHOT (BUSY plus 2<<8) still reads as "in use by another program". Codes
// not listed pass the engine's own text through.
QString plainReason(int rc, const QString& engineMessage) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("the file is in use by another program");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return QStringLiteral("the file is damaged (%1)").arg(engineMessage);
        case SQLITE_READONLY:
            return QStringLiteral("the file cannot be written (%1)").arg(engineMessage);
        case SQLITE_FULL:
            return QStringLiteral("the disk is full");
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return QStringLiteral("permission denied (%1)").arg(engineMessage);
        case SQLITE_CANTOPEN:
            return QStringLiteral("the file cannot be opened (%1)").arg(engineMessage);
        case SQLITE_IOERR:
            return QStringLiteral("the disk could not read or write the file (%1)")
                .arg(engineMessage);
        case SQLITE_NOMEM:
            return QStringLiteral("out of memory");
        default:
            return engineMessage;
    }
}

// Casting an out-of-range double to an integer is undefined, so the range is clamped first: 1e19
// gives LLONG_MAX, -1e19 gives LLONG_MIN, and 12.9 truncates to 12.
qint64 saturatingInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; anything from there up does not fit.
    if (value >= 9223372036854775808.0) return LLONG_MAX;
    if (value <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<qint64>(value);
}

// For example 3000000000 gives INT_MAX and -3000000000 gives INT_MIN.
int saturatingInt(qint64 value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// One sentence for a message box: what failed, on which file, and why.
QString dbMessage(const QString& operation, const QString& file, const QString& detail) {
    // A path ending in a separator, or an empty one, has no file name, so the whole text is shown
    // instead.
    QString name = QFileInfo(file).fileName();
    if (name.isEmpty()) name = file;
    return QStringLiteral("Could not %1 (file \"%2\"): %3.").arg(operation, name, detail);
}

}  // namespace

// The first text names the full path for technical output; the second is the shorter sentence from
// dbMessage, with the file name only.
DbError::DbError(QString operation, QString file, QString detail, int code)
    : Error(QStringLiteral("%1 failed on %2: %3").arg(operation, file, detail).toStdString(),
            dbMessage(operation, file, detail)),
      operation_(std::move(operation)),
      file_(std::move(file)),
      detail_(std::move(detail)),
      code_(code) {}

// The code is masked as in plainReason, so extended busy and locked codes count too.
bool DbError::inUse() const {
    return (code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(const Database* db, sqlite3_stmt* stmt, QString sql)
    : db_(db), stmt_(stmt), sql_(std::move(sql)) {}

// The source is left empty, so its destructor finalizes nothing.
Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_)) {}

// The statement this one held is finalized before it takes over the other's.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

// Any code but SQLITE_OK throws; fail never returns.
void Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) db_->fail(QString::fromLatin1(what), rc);
}

Statement& Statement::bind(int index, std::nullptr_t) {
    check(sqlite3_bind_null(stmt_, index), "bind a value");
    return *this;
}

Statement& Statement::bind(int index, int value) {
    return bind(index, static_cast<qint64>(value));
}

Statement& Statement::bind(int index, qint64 value) {
    check(sqlite3_bind_int64(stmt_, index, value), "bind a value");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(stmt_, index, value), "bind a value");
    return *this;
}

// A null QString binds NULL, while an empty non-null one binds an empty text. SQLITE_TRANSIENT
// makes SQLite copy the bytes, since utf8 is destroyed when this returns.
Statement& Statement::bind(int index, const QString& value) {
    if (value.isNull()) return bind(index, nullptr);
    const QByteArray utf8 = value.toUtf8();
    check(sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                            SQLITE_TRANSIENT),
          "bind a value");
    return *this;
}

Statement& Statement::bind(int index, const char* value) {
    return bind(index, QString::fromUtf8(value));
}

// Booleans and all integer kinds bind as 64-bit integers (true becomes 1); every other type binds
// as its string form.
Statement& Statement::bind(int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return bind(index, nullptr);
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return bind(index, value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return bind(index, value.toDouble());
        default:
            return bind(index, value.toString());
    }
}

// A null array binds NULL; an empty non-null array binds a zero-length blob. The bytes are copied,
// as in the text binding.
Statement& Statement::bindBlob(int index, const QByteArray& bytes) {
    if (bytes.isNull()) return bind(index, nullptr);
    check(sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                              SQLITE_TRANSIENT),
          "bind a value");
    return *this;
}

// Any code other than ROW or DONE throws through fail, which never returns, so no value is needed
// after it.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_->fail(QStringLiteral("read or write the data"), rc);
}

// Steps until DONE and discards any rows produced.
void Statement::run() {
    while (step()) {
    }
}

// Bindings are cleared as well, so the next use starts with every parameter NULL.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

// Scans the columns on each call; on duplicate names the first match wins.
int Statement::columnIndex(const QString& name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (QString::compare(columnName(i), name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Thrown with code 0, so inUse() is false for a missing field.
int Statement::requireColumn(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0) {
        throw DbError(QStringLiteral("read the field %1").arg(name), db_ ? db_->path() : QString(),
                      QStringLiteral("no such field"));
    }
    return i;
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// Text goes through real() and is truncated toward zero: "1,234.7" reads as 1234. Other storage
// types use SQLite's own conversion.
qint64 Statement::integer(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_TEXT) {
        // Texts written into number-like fields read leniently, like the
        // program's own readings of typed values.
        return saturatingInt64(real(column));
    }
    return sqlite3_column_int64(stmt_, column);
}

// Spaces are trimmed and commas removed, then an optional sign followed by digits and dots is
// taken. " +12.5kg" gives 12.5; "1e3" gives 1, since exponents are not read; "1.2.3" fails to
// parse and gives 0, as does "abc".
double Statement::real(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_TEXT) {
        const QString t = text(column).trimmed().remove(QLatin1Char(','));
        // Leading number of the text; 0 when there is none.
        int end = 0;
        const int n = static_cast<int>(t.size());
        if (end < n && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
        while (end < n && (t[end].isDigit() || t[end] == QLatin1Char('.'))) ++end;
        bool ok = false;
        const double v = t.left(end).toDouble(&ok);
        return ok ? v : 0.0;
    }
    return sqlite3_column_double(stmt_, column);
}

// SQL NULL gives a null QString. The length is fetched after the text pointer, and passing it
// keeps embedded NUL bytes.
QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

// The view points into SQLite's own memory and is not copied.
std::string_view Statement::utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    return {p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

// SQLite returns a null pointer both for NULL and for a zero-length blob, so both give a null
// array.
QByteArray Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

// Blobs fall into the default case and come back as text.
QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, column));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(text(column));
    }
}

// ----------------------------------------------------------------- Database

bool Database::isReadOnly() const {
    // sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 for an unknown schema; a
    // closed connection reads as writable here.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

// The order is open, configure, probe; a failure in any step throws, and no connection is left
// open.
Database::Database(const QString& path, Mode mode) : path_(path) {
    // The program uses each connection from one thread only, so SQLite's own
    // locking per call is pure cost.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    // SQLite would fail on a missing file without the CREATE flag anyway; checking first gives a
    // plain "does not exist" message.
    if (mode != Mode::Create && !QFileInfo::exists(path)) {
        throw DbError(QStringLiteral("open the file"), path,
                      QStringLiteral("the file does not exist"), SQLITE_CANTOPEN);
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message is read before closing, because sqlite3_close frees the handle it comes
        // from; SQLite can return a handle even when opening fails.
        const QString msg = plainReason(rc, sqliteMessage(db, rc));
        sqlite3_close(db);
        throw DbError(QStringLiteral("open the file"), path, msg, rc);
    }
    db_ = db;
    configure();
    probe();
}

// path_ is set first so every error names the given file. Once d owns the connection, a throw
// further down closes it through d's destructor.
Database Database::fromImage(const QString& name, const QByteArray& image) {
    Database d;
    d.path_ = name;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        ":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw DbError(QStringLiteral("open the file"), name, plainReason(rc, sqliteMessage(db, rc)),
                      rc);
    }
    d.db_ = db;
    d.configure();
    if (!image.isEmpty()) {
        // SQLite owns the copy and may grow it as the database is written.
        auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
        if (!buffer) {
            throw DbError(QStringLiteral("open the file"), name, QStringLiteral("out of memory"),
                          SQLITE_NOMEM);
        }
        std::memcpy(buffer, image.constData(), image.size());
        const int drc =
            sqlite3_deserialize(db, "main", buffer, image.size(), image.size(),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
        if (drc != SQLITE_OK) {
            throw DbError(QStringLiteral("open the file"), name,
                          plainReason(drc, sqliteMessage(db, drc)), drc);
        }
    }
    d.probe();
    return d;
}

QByteArray Database::image() const {
    if (!db_)
        throw DbError(QStringLiteral("use the file"), path_, QStringLiteral("it is not open"));
    sqlite3_int64 size = 0;
    // With flags 0, SQLite returns a fresh copy that the caller must release with sqlite3_free
    // once it has been copied into the array.
    unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
    if (!bytes) {
        throw DbError(QStringLiteral("save the file"), path_, QStringLiteral("out of memory"),
                      SQLITE_NOMEM);
    }
    QByteArray out(reinterpret_cast<const char*>(bytes), size);
    sqlite3_free(bytes);
    return out;
}

// With the 2000 ms busy timeout, a file locked by another program is retried for up to two seconds
// before BUSY surfaces as "in use".
void Database::configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Our schema uses no triggers, views or functions in its definitions, so a
    // file that brings any is either damaged or hostile: none of it runs.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A double-quoted name the file lacks must fail, not become a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Like conditions call our own matcher on every file the program opens.
    if (!registerWildcardFunction(db_)) {
        // The connection is closed before throwing, since the constructor that called this never
        // finishes and so never reaches the destructor.
        const QString msg = sqliteMessage(db_, SQLITE_ERROR);
        close();
        throw DbError(QStringLiteral("open the file"), path_, msg, SQLITE_ERROR);
    }
}

// The probe Statement is destroyed while the stack unwinds, before the handler runs, so
// sqlite3_close finds no open statements. Errors are rethrown as "open the file", with the detail
// and code kept.
void Database::probe() {
    try {
        // Touch the schema so a file that is no database, or a damaged or
        // locked one, shows now rather than at the first query.
        Statement probe = prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.step();
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        exec(QStringLiteral("PRAGMA cell_size_check = ON"));
    } catch (const DbError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(QStringLiteral("open the file"), path_, e.detail(), e.code());
    }
}

// Cached statements report failures through their Database pointer, so each is pointed at the new
// owner.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      cache_(std::move(other.cache_)) {
    for (auto& [sql, st] : cache_) st->db_ = this;
}

// close() runs first, so this object's cached statements are finalized before its own connection
// closes.
Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
        cache_ = std::move(other.cache_);
        for (auto& [sql, st] : cache_) st->db_ = this;
    }
    return *this;
}

Database::~Database() {
    close();
}

void Database::close() {
    // The cached statements are finalized first. sqlite3_close_v2 defers the actual close while
    // statements from prepare() are still alive, and completes it when the last is finalized.
    cache_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Always throws; the message combines the operation, the file and plainReason.
void Database::fail(const QString& operation, int rc) const {
    throw DbError(operation, path_, plainReason(rc, sqliteMessage(db_, rc)), rc);
}

// Only the first statement of the text is compiled; any text after it is ignored. finalize on a
// null statement does nothing.
Statement Database::prepare(const QString& sql) const {
    if (!db_)
        throw DbError(QStringLiteral("use the file"), path_, QStringLiteral("it is not open"));
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(QStringLiteral("prepare a query"), rc);
    }
    return Statement(this, stmt, sql);
}

// Keyed by exact SQL text, so texts that differ only in spacing get separate entries. Callers that
// ask for the same text share one Statement, and each wrapper resets it when destroyed.
CachedStatement Database::cached(const QString& sql) const {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        if (!db_)
            throw DbError(QStringLiteral("use the file"), path_, QStringLiteral("it is not open"));
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            fail(QStringLiteral("prepare a query"), rc);
        }
        it = cache_.emplace(sql, std::unique_ptr<Statement>(new Statement(this, stmt, sql))).first;
    }
    return CachedStatement(*it->second);
}

// Unlike prepare, this can run several statements separated by semicolons. SQLite's error text is
// preferred when it gave one, and it is freed before throwing.
void Database::exec(const QString& sql) const {
    if (!db_)
        throw DbError(QStringLiteral("use the file"), path_, QStringLiteral("it is not open"));
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = plainReason(rc, err ? QString::fromUtf8(err) : sqliteMessage(db_, rc));
        sqlite3_free(err);
        throw DbError(QStringLiteral("write the data"), path_, msg, rc);
    }
}

// The rowid of the most recent successful insert on this connection.
qint64 Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

// The number of rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
int Database::changes() const {
    return sqlite3_changes(db_);
}

// Only tables match; views and indexes of that name do not. Names are compared without regard to
// case.
bool Database::hasTable(const QString& table) const {
    Statement st = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bind(1, table);
    return st.step();
}

// -------------------------------------------------------------- Transaction

// The outermost transaction is a plain one; inner ones are savepoints, so a
// writer that opens its own transaction can be called inside a larger one
// and still commits or fails as part of it.
Transaction::Transaction(const Database& db)
    : db_(db), nested_(db.isOpen() && sqlite3_get_autocommit(db.handle()) == 0) {
    // autocommit is 0 when a transaction is already open on this connection, for example inside an
    // outer Transaction's BEGIN; the inner one then opens a savepoint. RELEASE and ROLLBACK TO
    // name the most recent savepoint of that name, so equal names nest correctly.
    try {
        db_.cached(nested_ ? QStringLiteral("SAVEPOINT kestrun_tx") : QStringLiteral("BEGIN"))
            ->run();
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("write the data"), db_.path(), e.detail(), e.code());
    }
}

Transaction::~Transaction() {
    // A nested transaction is rolled back to its savepoint and then released, so the outer one
    // goes on without its changes. An outer ROLLBACK runs only if a transaction is still open,
    // since some errors make SQLite roll back by itself. Errors are ignored here, because a
    // destructor cannot throw.
    if (!done_ && db_.isOpen()) {
        if (nested_) {
            sqlite3_exec(db_.handle(), "ROLLBACK TO kestrun_tx; RELEASE kestrun_tx", nullptr,
                         nullptr, nullptr);
        } else if (sqlite3_get_autocommit(db_.handle()) == 0) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
}

void Transaction::commit() {
    // done_ is set only after success, so a COMMIT that fails (for example while busy) is still
    // rolled back by the destructor.
    try {
        db_.cached(nested_ ? QStringLiteral("RELEASE kestrun_tx") : QStringLiteral("COMMIT"))
            ->run();
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("write the data"), db_.path(), e.detail(), e.code());
    }
    done_ = true;
}

// --------------------------------------------------------------- Compaction

void copyChecked(const QString& source, const QString& target, const QString& operation,
                 const QString& shownPath, const QString& checkFailed) {
    // VACUUM INTO refuses a target that already exists and is not empty, so any leftover copy is
    // removed first.
    QFile::remove(target);
    try {
        {
            // The source connection closes at the end of this block, before the copy is opened.
            Database src(source, Database::Mode::ReadOnly);
            Statement vacuum = src.prepare(QStringLiteral("VACUUM INTO ?"));
            vacuum.bind(1, target);
            vacuum.run();
        }
        // The copy was just written page by page from a readable file: the
        // quick check (every page, record and free-list entry, without
        // matching each index against its table) is what it needs.
        Database copy(target, Database::Mode::ReadOnly);
        Statement check = copy.prepare(QStringLiteral("PRAGMA quick_check"));
        // quick_check returns a single row "ok" for a sound file, and otherwise rows describing
        // each problem.
        if (!check.step() || check.text(0) != QLatin1String("ok")) {
            throw DbError(operation, shownPath, checkFailed);
        }
    } catch (...) {
        // A partial or failed copy never stays on disk.
        QFile::remove(target);
        throw;
    }
}

void compactFile(const QString& path) {
    const QString operation = QStringLiteral("compact the file");
    if (!QFileInfo::exists(path)) {
        throw DbError(operation, path, QStringLiteral("the file does not exist"));
    }
    // Through a symbolic link the file it names is compacted and replaced.
    const QString target = replaceTarget(path);
    // For example, "a.db" is compacted through "a.db.compact". Errors show the path as given, not
    // the resolved target.
    const QString tmp = target + QStringLiteral(".compact");
    copyChecked(target, tmp, operation, path,
                QStringLiteral("the compacted copy failed its check"));
    if (const QString problem = replaceFileWith(target, tmp); !problem.isEmpty()) {
        throw DbError(
            operation, path,
            QStringLiteral("the compacted copy could not replace the original (%1)").arg(problem));
    }
}

// Opened read-write. The connection closes when the try block ends, and errors are rewrapped under
// "compact the file", keeping their detail and code.
void compactInPlace(const QString& path) {
    const QString operation = QStringLiteral("compact the file");
    try {
        Database db(path);
        db.prepare(QStringLiteral("VACUUM")).run();
    } catch (const DbError& e) {
        throw DbError(operation, path, e.detail(), e.code());
    }
}

QStringList dropIndexes(const Database& db, const QString& table, const QString& column) {
    QStringList names, made;
    {
        // "sql IS NOT NULL" skips the automatic indexes made for UNIQUE and PRIMARY KEY
        // constraints, which have no SQL text and cannot be dropped.
        QString sql = QStringLiteral(
            "SELECT name, sql FROM sqlite_master AS m WHERE type = 'index' AND sql IS NOT NULL "
            "AND tbl_name = ? COLLATE NOCASE");
        if (!column.isEmpty())
            sql += QStringLiteral(
                " AND EXISTS (SELECT 1 FROM pragma_index_info(m.name) WHERE name = ? "
                "COLLATE NOCASE)");
        Statement st = db.prepare(sql);
        st.bind(1, table);
        if (!column.isEmpty()) st.bind(2, column);
        // The names are collected and the read statement is finished before any DROP, so the
        // schema is not changed under a statement still reading sqlite_master.
        while (st.step()) {
            names << st.text(0);
            made << st.text(1);
        }
    }
    for (const QString& name : names)
        db.exec(QStringLiteral("DROP INDEX \"%1\"")
                    .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    return made;
}

}  // namespace kestrun
