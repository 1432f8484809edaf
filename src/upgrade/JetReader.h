// Reads the Access/Jet files of a version-2 installation with mdbtools'
// libmdb, read-only. The only code that knows libmdb.
//
// libmdb loops forever or crashes on some damaged files, so a file is read
// whole in a child process with a time and a memory limit, and its tables
// come back from there; a file on which the child fails is damaged.
#pragma once

#include "logbook/OldData.h"
#include "upgrade/LimitedChild.h"

#include <memory>

namespace kestrun::upgrade {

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

    QStringList tables() const override;
    QStringList columns(const QString& table) const override;
    int rowCount(const QString& table) const override;
    std::vector<OldRow> rows(const QString& table) const override;

    // The opener the upgrade tool uses.
    static std::unique_ptr<OldDatabase> open(const QString& path);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kestrun::upgrade
