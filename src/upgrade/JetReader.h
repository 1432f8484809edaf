// Reads the Access/Jet files of a version-2 installation with mdbtools'
// libmdb, read-only. The only code that knows libmdb.
//
// libmdb loops forever or crashes on some damaged files, so a file is read
// whole in a child process with a time and a memory limit, which writes its
// tables to a temporary copy as it reads them; a file on which the child
// fails is damaged. Rows are then read from the copy one at a time, so no
// process holds an old file's rows whole.
#pragma once

#include "upgrade/LimitedChild.h"
#include "versiontwo/OldData.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrun::upgrade {

// Writes the copy of an old file's tables that the reader reads rows from:
// the child writes it from libmdb; the benchmark writes large old files with
// it, as no Jet file can be made here. Written to `file` as it goes.
class JetCopyWriter {
  public:
    explicit JetCopyWriter(int file);
    // The file opened as a Jet file holding this many tables, which follow.
    void opened(quint32 tables);
    // The file is no Jet file; nothing follows but finish().
    void notJet();
    void unreadableTable(const char* name);
    // A table whose rows follow, each begun by row() and its values in the
    // order of the columns, then endTable().
    void table(const char* name, quint32 rowCount, const std::vector<const char*>& columns);
    void row();
    void endTable();
    void null();
    void text(const char* utf8);
    // Numbers as libmdb formats them: byte, integer, long; yes/no; currency
    // and decimal.
    void integer(const char* digits);
    void yesNo(const char* digits);
    void number(const char* digits);
    void real(double value);
    // Days since 1899-12-30, the time of day as the fraction.
    void date(double days);
    // The end written and all of it flushed; false when a write failed.
    bool finish();

  private:
    void raw(const char* s, size_t n);
    void byte(quint8 v);
    void count(quint32 v);
    void sized(const char* s);  // its length, then its bytes
    void flush();

    int file_;
    bool failed_ = false;
    std::string buffer_;
};

class JetDatabase : public OldDatabase {
  public:
    // Reads the file read-only; a password on the file does not stand in the
    // way (the reader never needs it). Throws OldDataError when the file is
    // missing, is not a Jet file, or is damaged (the reader failed on it or
    // went past the limits).
    explicit JetDatabase(const QString& path, const ChildLimits& limits = {});
    ~JetDatabase() override;
    JetDatabase(const JetDatabase&) = delete;
    JetDatabase& operator=(const JetDatabase&) = delete;

    // The opener the upgrade tool uses.
    static std::unique_ptr<OldDatabase> open(const QString& path);
    // The tables of `path` from a copy JetCopyWriter made of it before.
    static std::unique_ptr<JetDatabase> fromCopy(const QString& path, const QString& copy);

    QStringList tables() const override;
    QStringList columns(const QString& table) const override;
    int rowCount(const QString& table) const override;
    void eachRow(const QString& table,
                 const std::function<void(const OldRow&)>& visit) const override;
    void eachRowAt(const QString& table, const std::vector<int>& positions,
                   const std::function<void(int, const OldRow&)>& visit) const override;

  private:
    JetDatabase();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kestrun::upgrade
