// The runners file (one row per runner) and the defaults file (which
// logbook and runner were last in use).
#pragma once

#include "logbook/Database.h"
#include "logbook/Rows.h"

#include <optional>
#include <vector>

namespace kestrun {

class RunnersFile {
  public:
    explicit RunnersFile(const QString& path);
    static RunnersFile create(const QString& path);

    Database& db() { return db_; }
    const QString& path() const { return db_.path(); }

    std::optional<Runner> runner(qint64 id) const;
    std::optional<Runner> runnerByName(const QString& name) const;
    std::vector<Runner> allRunners() const;
    qint64 insertRunner(const Runner& runner);
    void updateRunner(const Runner& runner);

    // Replaces the logbook's one-row `preferences` copy with the runner's row.
    void copyRunnerToLogbook(const QString& runnerName, const QString& logbookPath);

    // Writes the runner's row, Id included, as the one-row `preferences`
    // copy of a logbook open on its own (inside the caller's transaction).
    static void writeLogbookCopy(const Database& logbookDb, const Runner& runner);

    static Runner readRunner(const Statement& st);

  private:
    explicit RunnersFile(Database db);
    static void bindRunner(Statement& st, const Runner& r);
    Database db_;
};

class DefaultsFile {
  public:
    // The file is encrypted; its key is the build setting KESTRUN_DEFAULTS_KEY.
    explicit DefaultsFile(const QString& path);
    static DefaultsFile create(const QString& path);
    static QByteArray key();

    const QString& path() const { return db_.path(); }
    std::optional<DefaultsRow> row() const;
    // Replaces the one row.
    void setRow(const DefaultsRow& row);

  private:
    explicit DefaultsFile(Database db);
    Database db_;
};

}  // namespace kestrun
