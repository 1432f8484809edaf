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

// The defaults file is a SQLite image sealed with the password of the build
// setting KESTRUN_DEFAULTS_KEY (format in Sealed.h). It is read whole into
// memory and written whole, through a temporary file and an atomic rename,
// so no other program ever sees it half-written.
class DefaultsFile {
  public:
    // Reads and opens the file. Throws DbError when it is missing, cannot be
    // read, is damaged, or does not open with the password.
    explicit DefaultsFile(const QString& path);
    // Writes a new file with an empty Preferences table.
    static DefaultsFile create(const QString& path);
    static QByteArray key();

    const QString& path() const { return path_; }
    std::optional<DefaultsRow> row() const;
    // Replaces the one row and writes the file.
    void setRow(const DefaultsRow& row);

    // The database in memory; save() writes what was changed through it.
    Database& db() { return db_; }
    void save() const;

  private:
    DefaultsFile(QString path, Database db);
    QString path_;
    Database db_;
};

}  // namespace kestrun
