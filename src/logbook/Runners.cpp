/*
 * Stores runner profiles in a runners database, copies one runner into a logbook's preferences
 * table, and keeps a defaults file that is sealed on disk and opened as an in-memory database.
 * kRunnerFields sets the column order used by insertRunner, updateRunner and writeLogbookCopy, and
 * bindRunner fills parameters 1 to 35 in that same order. Callers that also need the Id bind it at
 * position 36. The defaults file is read and unsealed whole with the program's key, and each save
 * seals and rewrites the whole image.
 */
#include "logbook/Runners.h"

#include "logbook/FileReplace.h"
#include "logbook/Logbook.h"
#include "logbook/Schema.h"
#include "logbook/Sealed.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace kestrun {

namespace {

// These 35 columns must stay in the same order as the values bindRunner builds. Id is left out, so
// an insert lets the database assign it.
const QStringList kRunnerFields = {
    "runner",    "LogName",      "starttab",    "Stride",       "CurrentWeight", "AvePulse",
    "LastTemp",  "LastTime",     "UseWeight",   "UsePedometer", "UseWatch",      "WatchDate",
    "WatchDesc", "DefaultToday", "DefaultLast", "CalStart",     "Use1",          "Use3",
    "Use4",      "Use5",         "Use6",        "UseText",      "field1",        "field3",
    "field4",    "field5",       "field6",      "OptionalText", "use2",          "field2",
    "Font",      "FontSize",     "PictX",       "PictY",        "TextTop"};

}  // namespace

RunnersFile::RunnersFile(const QString& path) : db_(path) {}
RunnersFile::RunnersFile(Database db) : db_(std::move(db)) {}

RunnersFile RunnersFile::create(const QString& path) {
    Database db(path, Database::Mode::Create);
    schema::createRunners(db);
    return RunnersFile(std::move(db));
}

// Reads columns by name, so it works with SELECT * whatever the table's column order. Any nonzero
// integer in a flag column reads as true.
Runner RunnersFile::readRunner(const Statement& st) {
    Runner r;
    r.id = st.integer(QStringLiteral("Id"));
    r.runner = st.text(QStringLiteral("runner"));
    r.logName = st.text(QStringLiteral("LogName"));
    r.starttab = saturatingInt(st.integer(QStringLiteral("starttab")));
    r.stride = st.real(QStringLiteral("Stride"));
    r.currentWeight = st.text(QStringLiteral("CurrentWeight"));
    r.avePulse = st.text(QStringLiteral("AvePulse"));
    r.lastTemp = st.text(QStringLiteral("LastTemp"));
    r.lastTime = st.text(QStringLiteral("LastTime"));
    r.useWeight = st.integer(QStringLiteral("UseWeight")) != 0;
    r.usePedometer = st.integer(QStringLiteral("UsePedometer")) != 0;
    r.useWatch = st.integer(QStringLiteral("UseWatch")) != 0;
    r.watchDate = dateFromStored(st.text(QStringLiteral("WatchDate")));
    r.watchDesc = st.text(QStringLiteral("WatchDesc"));
    r.defaultToday = st.integer(QStringLiteral("DefaultToday")) != 0;
    r.defaultLast = st.integer(QStringLiteral("DefaultLast")) != 0;
    r.calStart = st.integer(QStringLiteral("CalStart")) != 0;
    r.use1 = st.integer(QStringLiteral("Use1")) != 0;
    r.use3 = st.integer(QStringLiteral("Use3")) != 0;
    r.use4 = st.integer(QStringLiteral("Use4")) != 0;
    r.use5 = st.integer(QStringLiteral("Use5")) != 0;
    r.use6 = st.integer(QStringLiteral("Use6")) != 0;
    r.useText = st.integer(QStringLiteral("UseText")) != 0;
    r.field1 = st.text(QStringLiteral("field1"));
    r.field3 = st.text(QStringLiteral("field3"));
    r.field4 = st.text(QStringLiteral("field4"));
    r.field5 = st.text(QStringLiteral("field5"));
    r.field6 = st.text(QStringLiteral("field6"));
    r.optionalText = st.text(QStringLiteral("OptionalText"));
    r.use2 = st.integer(QStringLiteral("use2")) != 0;
    r.field2 = st.text(QStringLiteral("field2"));
    r.font = st.text(QStringLiteral("Font"));
    r.fontSize = st.real(QStringLiteral("FontSize"));
    r.pictX = st.real(QStringLiteral("PictX"));
    r.pictY = st.real(QStringLiteral("PictY"));
    r.textTop = st.real(QStringLiteral("TextTop"));
    return r;
}

void RunnersFile::bindRunner(Statement& st, const Runner& r) {
    // Booleans are stored as 1 or 0.
    auto flag = [](bool b) { return QVariant(b ? 1 : 0); };
    const QVariantList values = {r.runner,
                                 r.logName,
                                 r.starttab,
                                 r.stride,
                                 r.currentWeight,
                                 r.avePulse,
                                 r.lastTemp,
                                 r.lastTime,
                                 flag(r.useWeight),
                                 flag(r.usePedometer),
                                 flag(r.useWatch),
                                 dateToStored(r.watchDate),
                                 r.watchDesc,
                                 flag(r.defaultToday),
                                 flag(r.defaultLast),
                                 flag(r.calStart),
                                 flag(r.use1),
                                 flag(r.use3),
                                 flag(r.use4),
                                 flag(r.use5),
                                 flag(r.use6),
                                 flag(r.useText),
                                 r.field1,
                                 r.field3,
                                 r.field4,
                                 r.field5,
                                 r.field6,
                                 r.optionalText,
                                 flag(r.use2),
                                 r.field2,
                                 r.font,
                                 r.fontSize,
                                 r.pictX,
                                 r.pictY,
                                 r.textTop};
    // Parameters are 1-based, so value i goes to parameter i + 1, leaving parameter 36 for a
    // caller's Id.
    for (int i = 0; i < values.size(); ++i) st.bind(i + 1, values[i]);
}

std::optional<Runner> RunnersFile::runner(qint64 id) const {
    Statement st = db_.prepare(QStringLiteral("SELECT * FROM runners WHERE Id = ?"));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return readRunner(st);
}

// Only the first row stepped is returned when several runners share a name.
std::optional<Runner> RunnersFile::runnerByName(const QString& name) const {
    Statement st = db_.prepare(QStringLiteral("SELECT * FROM runners WHERE runner = ?"));
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return readRunner(st);
}

std::vector<Runner> RunnersFile::allRunners() const {
    // Id breaks ties, so runners with the same name come back in a stable order.
    Statement st = db_.prepare(QStringLiteral("SELECT * FROM runners ORDER BY runner, Id"));
    std::vector<Runner> out;
    while (st.step()) out.push_back(readRunner(st));
    return out;
}

qint64 RunnersFile::insertRunner(const Runner& r) {
    QStringList marks;
    // One placeholder for each field, matching the 35 values bindRunner binds.
    for (int i = 0; i < kRunnerFields.size(); ++i) marks << QStringLiteral("?");
    Statement st = db_.prepare(QStringLiteral("INSERT INTO runners (%1) VALUES (%2)")
                                   .arg(kRunnerFields.join(", "), marks.join(", ")));
    bindRunner(st, r);
    st.run();
    return db_.lastInsertId();
}

void RunnersFile::updateRunner(const Runner& r) {
    QStringList sets;
    for (const QString& f : kRunnerFields) sets << f + QStringLiteral(" = ?");
    Statement st =
        db_.prepare(QStringLiteral("UPDATE runners SET %1 WHERE Id = ?").arg(sets.join(", ")));
    bindRunner(st, r);
    // The WHERE Id parameter comes right after the 35 field parameters.
    st.bind(static_cast<int>(kRunnerFields.size()) + 1, r.id);
    st.run();
}

// Attaches the logbook to this connection so that a single INSERT ... SELECT copies the row
// across. SELECT * needs preferences to have the same columns, in the same order, as runners. The
// delete and the copy share one transaction. If no runner has the name, preferences is left empty.
void RunnersFile::copyRunnerToLogbook(const QString& runnerName, const QString& logbookPath) {
    Statement attach = db_.prepare(QStringLiteral("ATTACH DATABASE ? AS lb"));
    attach.bind(1, logbookPath);
    attach.run();
    try {
        Transaction tx(db_);
        db_.exec(QStringLiteral("DELETE FROM lb.preferences"));
        Statement copy = db_.prepare(QStringLiteral(
            "INSERT INTO lb.preferences SELECT * FROM main.runners WHERE runner = ?"));
        copy.bind(1, runnerName);
        copy.run();
        tx.commit();
    } catch (...) {
        // The logbook is detached before rethrowing. A failed detach here is swallowed so that the
        // first error is the one that propagates.
        try {
            db_.exec(QStringLiteral("DETACH DATABASE lb"));
        } catch (...) {
        }
        throw;
    }
    // On success the detach runs after the commit, so a failure here throws even though the copy
    // has already been saved.
    db_.exec(QStringLiteral("DETACH DATABASE lb"));
}

// Writes through a logbook handle that is already open and keeps the runner's own Id. After the
// commit, this runner is the only row in preferences.
void RunnersFile::writeLogbookCopy(const Database& logbookDb, const Runner& r) {
    QStringList marks;
    for (int i = 0; i < kRunnerFields.size(); ++i) marks << QStringLiteral("?");
    Transaction tx(logbookDb);
    logbookDb.exec(QStringLiteral("DELETE FROM preferences"));
    Statement st =
        logbookDb.prepare(QStringLiteral("INSERT INTO preferences (%1, Id) VALUES (%2, ?)")
                              .arg(kRunnerFields.join(", "), marks.join(", ")));
    bindRunner(st, r);
    st.bind(static_cast<int>(kRunnerFields.size()) + 1, r.id);
    st.run();
    tx.commit();
}

// ------------------------------------------------------------ defaults file

namespace {

// Each failure becomes a DbError with its own SQLite code. A missing or unopenable file gives
// CANTOPEN, a read error gives IOERR, a runtime error while unsealing gives NOMEM, a wrong key
// gives AUTH, and anything else that cannot be unsealed gives NOTADB.
Database loadDefaults(const QString& path) {
    const QString operation = QStringLiteral("open the file");
    QFile file(path);
    if (!file.exists()) {
        throw DbError(operation, path, QStringLiteral("the file does not exist"), SQLITE_CANTOPEN);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw DbError(operation, path,
                      QStringLiteral("the file cannot be read (%1)").arg(file.errorString()),
                      SQLITE_CANTOPEN);
    }
    const QByteArray sealedBytes = file.readAll();
    // Opening can succeed and the read still fail, so the device error is checked after readAll.
    if (file.error() != QFileDevice::NoError) {
        throw DbError(operation, path,
                      QStringLiteral("the file cannot be read (%1)").arg(file.errorString()),
                      SQLITE_IOERR);
    }
    sealed::Problem problem = sealed::Problem::None;
    std::optional<QByteArray> image;
    try {
        image = sealed::unseal(sealedBytes, DefaultsFile::key(), &problem);
    } catch (const std::runtime_error& e) {
        throw DbError(operation, path, QString::fromUtf8(e.what()), SQLITE_NOMEM);
    }
    // The wrong-key case is checked before the missing image, so it gets its own, more specific
    // message.
    if (problem == sealed::Problem::WrongPassword) {
        throw DbError(operation, path,
                      QStringLiteral("the file was written with another password than this "
                                     "program's (or changed since)"),
                      SQLITE_AUTH);
    }
    if (!image) {
        throw DbError(operation, path,
                      QStringLiteral("the file is damaged (it is not a Kestrun defaults file)"),
                      SQLITE_NOTADB);
    }
    // The database lives in memory from here on. Changes reach the file only through save.
    return Database::fromImage(path, *image);
}

}  // namespace

DefaultsFile::DefaultsFile(const QString& path) : path_(path), db_(loadDefaults(path)) {}
DefaultsFile::DefaultsFile(QString path, Database db)
    : path_(std::move(path)), db_(std::move(db)) {}

QByteArray DefaultsFile::key() {
    return QByteArrayLiteral(KESTRUN_DEFAULTS_KEY);
}

// Starts from an empty image, builds the schema, and saves at once, so the file exists on disk
// when create returns.
DefaultsFile DefaultsFile::create(const QString& path) {
    Database db = Database::fromImage(path, {});
    schema::createDefaults(db);
    DefaultsFile file(path, std::move(db));
    file.save();
    return file;
}

// Seals the whole in-memory image and replaces the file through writeFileAtomically, which reports
// a failure as a non-empty message.
void DefaultsFile::save() const {
    QByteArray sealedBytes;
    try {
        sealedBytes = sealed::seal(db_.image(), key());
    } catch (const std::runtime_error& e) {
        throw DbError(QStringLiteral("save the file"), path_, QString::fromUtf8(e.what()),
                      SQLITE_NOMEM);
    }
    if (const QString problem = writeFileAtomically(path_, sealedBytes); !problem.isEmpty()) {
        throw DbError(QStringLiteral("save the file"), path_, problem, SQLITE_IOERR);
    }
}

std::optional<DefaultsRow> DefaultsFile::row() const {
    Statement st =
        db_.prepare(QStringLiteral("SELECT defaultfile, DefaultRunner FROM Preferences LIMIT 1"));
    if (!st.step()) return std::nullopt;
    DefaultsRow r;
    // A NULL defaultfile is read back as an empty text.
    r.defaultFile = st.isNull(0) ? QString(QLatin1String("")) : st.text(0);
    r.defaultRunner = st.integer(1);
    return r;
}

// Replaces the single row inside a transaction, then saves. If save throws, the in-memory database
// already holds the new row while the file on disk still holds the old one.
void DefaultsFile::setRow(const DefaultsRow& r) {
    Transaction tx(db_);
    db_.exec(QStringLiteral("DELETE FROM Preferences"));
    Statement st = db_.prepare(
        QStringLiteral("INSERT INTO Preferences (defaultfile, DefaultRunner) VALUES (?, ?)"));
    st.bind(1, r.defaultFile).bind(2, r.defaultRunner);
    st.run();
    tx.commit();
    save();
}

}  // namespace kestrun
