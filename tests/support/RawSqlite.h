// A plain engine connection without any of our safeguards, for making the
// damaged and hostile files the tests feed the program, and for holding a
// file locked the way another program would.
#pragma once

#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <stdexcept>
#include <string>

namespace kestrun::test {

class RawSqlite {
  public:
    explicit RawSqlite(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + path.toStdString());
        }
    }
    ~RawSqlite() { sqlite3_close(db_); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string what = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(what + " in: " + sql);
        }
    }
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// The repro of a schema entry that crashed old engines inside prepare.
inline void breakSchema(const QString& path) {
    RawSqlite db(path);
    db.exec(
        "CREATE TABLE zzz(a); PRAGMA writable_schema=ON; "
        "UPDATE sqlite_master SET sql='CREATE TABLE zzz AS SELECT 1' WHERE name='zzz';");
}

}  // namespace kestrun::test
