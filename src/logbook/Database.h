// Thin RAII layer over the sqlite3 C API.
//
// Every statement is prepared; values only ever reach the engine as bound
// parameters. Failures throw DbError, which names the operation and the file so
// the user can be told plainly what went wrong.
//
// Every file is opened defensively, since a data file may come from anywhere:
// no trigger or view runs, the schema is not trusted to call functions, the
// schema cannot be written by SQL, and a double-quoted name the file lacks is
// an error rather than a text constant.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "logbook/Error.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrun {

class DbError : public Error {
  public:
    DbError(QString operation, QString file, QString detail, int code = 0);

    const QString& operation() const { return operation_; }
    const QString& file() const { return file_; }
    const QString& detail() const { return detail_; }
    int code() const { return code_; }
    // Another program holds the file: trying again later may work.
    bool inUse() const;

  private:
    QString operation_;
    QString file_;
    QString detail_;
    int code_;
};

class Database;
class CachedStatement;

class Statement {
  public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in SQLite.
    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, int value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, double value);
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char* value);
    Statement& bind(int index, const QVariant& value);
    // Bytes stored as a blob (a null array as NULL).
    Statement& bindBlob(int index, const QByteArray& bytes);

    // Advances to the next row; false when there is none.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Case-insensitive, as the logbook's field names are; -1 when absent.
    int columnIndex(const QString& name) const;

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The text's bytes as stored (valid until the next step), for readers
    // that compare or parse them without making a QString.
    std::string_view utf8(int column) const;
    QVariant value(int column) const;
    QByteArray blob(int column) const;

    bool isNull(const QString& name) const { return isNull(requireColumn(name)); }
    qint64 integer(const QString& name) const { return integer(requireColumn(name)); }
    double real(const QString& name) const { return real(requireColumn(name)); }
    QString text(const QString& name) const { return text(requireColumn(name)); }
    QVariant value(const QString& name) const { return value(requireColumn(name)); }

  private:
    friend class Database;
    friend class CachedStatement;
    Statement(const Database* db, sqlite3_stmt* stmt, QString sql);
    int requireColumn(const QString& name) const;
    void check(int rc, const char* what) const;

    const Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

// A statement the connection keeps prepared for the next call with the same
// text (a save, a calendar page, every row of a conversion). Reset when the
// caller is done, so no read is left open. One user at a time: not for a
// statement still being stepped further up the call.
class CachedStatement {
  public:
    explicit CachedStatement(Statement& st) : st_(&st) {}
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement() { st_->reset(); }
    Statement* operator->() const { return st_; }
    Statement& operator*() const { return *st_; }

  private:
    Statement* st_;
};

class Database {
  public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    Database() = default;
    // Opens (or with Mode::Create makes) the file. Throws DbError when the
    // file is missing, unreadable, damaged or in use by another program.
    explicit Database(const QString& path, Mode mode = Mode::ReadWrite);
    // A database in memory made from a file image (an empty image: a new,
    // empty database). `name` is the file it came from, for messages.
    static Database fromImage(const QString& name, const QByteArray& image);
    // The whole database as a file image.
    QByteArray image() const;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    // True when this connection cannot write the file.
    bool isReadOnly() const;
    void close();

    Statement prepare(const QString& sql) const;
    // The statement of this text, prepared on its first use and kept until
    // the connection closes.
    CachedStatement cached(const QString& sql) const;
    // Runs fixed SQL text (schema, pragmas). Never used with user input.
    void exec(const QString& sql) const;
    qint64 lastInsertId() const;
    int changes() const;
    bool hasTable(const QString& table) const;

    [[noreturn]] void fail(const QString& operation, int rc) const;

  private:
    void configure();
    void probe();
    sqlite3* db_ = nullptr;
    QString path_;
    mutable std::unordered_map<QString, std::unique_ptr<Statement>> cache_;
};

// Rolls back unless commit() was reached, so a failure half-way through a
// multi-row write leaves the file as it was.
class Transaction {
  public:
    explicit Transaction(const Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

  private:
    const Database& db_;
    bool nested_;
    bool done_ = false;
};

// What an engine result code means for the user, in plain words. Busy and
// locked files are "in use by another program"; damaged ones say so.
QString plainReason(int rc, const QString& engineMessage);

// Numbers read from files saturate instead of overflowing: a hand-edited
// file may hold anything. Not-a-number reads as 0.
qint64 saturatingInt64(double value);
int saturatingInt(qint64 value);

// A compacted copy of source at target (VACUUM INTO), checked before it is
// trusted; a copy that fails its check throws DbError(operation, shownPath,
// checkFailed). On any failure the target is removed and the error passed on.
void copyChecked(const QString& source, const QString& target, const QString& operation,
                 const QString& shownPath, const QString& checkFailed);

// Rewrites the file into a compacted copy beside it (VACUUM INTO), checks the
// copy, then replaces the original by an atomic rename, keeping its
// permission bits and owner; a symbolic link keeps pointing at the replaced
// file. The original stays untouched until the copy is known to be good.
// Only for a file nobody else can have open (one made under a scratch name):
// a program holding the original would go on writing to the replaced file.
void compactFile(const QString& path);

// Compacts a file that other programs may have open, in place with the
// engine's own VACUUM under its locks: it is atomic through the journal,
// keeps the file itself (permission bits, owner, links) and waits for the
// other programs as every write does. Throws DbError, the file as it was,
// when it stays busy ("in use by another program") or the compaction fails.
void compactInPlace(const QString& path);

// Drops the indexes of `table` (only those holding `column`, when one is
// named) and returns the statements that make them again, for writes of
// many rows that build an index afresh faster than they move its entries.
QStringList dropIndexes(const Database& db, const QString& table, const QString& column = {});

}  // namespace kestrun
