/*
 * Reads and writes a logbook file through one Database: runs, laps, the four catalogs (courses,
 * milestones, types, shoes), special events and the single LifeTime totals row, and attaches a
 * runners file beside it. Runs and events are selected with column lists taken from the schema and
 * read and bound by position, so readRun, bindRun, readEvent and the schema's column order must
 * stay in step. Catalog items are bound by field name through catalogValue instead, so their
 * statements follow whatever fields the schema lists. Dates are kept as "yyyy-MM-dd" text, and a
 * few helpers read that text quickly into dates, day numbers and week numbers.
 */
#include "logbook/Logbook.h"

#include "logbook/Catalogs.h"
#include "logbook/Schema.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace kestrun {

namespace {

// The runs column list, joined once; readRun reads the selected columns by position in this order.
const QString kRunFields = schema::columnNames(QStringLiteral("runs")).join(QStringLiteral(", "));

const QString kEventFields =
    schema::columnNames(QStringLiteral("Events")).join(QStringLiteral(", "));

// A key of zero or below binds as null, so a run with no course stores NULL rather than 0:
// courseId 0 gives null, courseId 12 gives 12.
QVariant idOrNull(qint64 id) {
    return id > 0 ? QVariant(static_cast<qlonglong>(id)) : QVariant();
}

// Every field of the catalog but its id, in file order.
QStringList catalogFields(CatalogKind kind) {
    // bindCatalogItem, insertCatalogItem and updateCatalogItem all take the fields from here, so
    // the placeholders and the bound values line up.
    return schema::columnNames(catalogTable(kind), false);
}

// Index into the four-entry statement arrays of catalogItem and updateCatalogItem, whose entries
// are built in this same order (Course, Milestone, Type, Shoe).
int catalogIndex(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return 0;
        case CatalogKind::Milestone:
            return 1;
        case CatalogKind::Type:
            return 2;
        case CatalogKind::Shoe:
            return 3;
    }
    return 0;
}

// Picks an item's value by field name: the text fields through their member pointers first, then,
// compared in lower case, the column named after the table (the item's name), the quoted Default
// flag as 1 or 0, NoRuns, and Date as stored text or null. Any other field gives an invalid
// QVariant, which binds as null.
QVariant catalogValue(const CatalogItem& item, const QString& field) {
    if (const CatalogTextField* f = catalogTextField(field)) return item.*(f->item);
    const QString name = field.toLower();
    if (name == catalogTable(item.kind).toLower()) return item.name;
    if (name == QLatin1String("\"default\"")) return item.isDefault ? 1 : 0;
    if (name == QLatin1String("noruns")) return item.noRuns;
    if (name == QLatin1String("date"))
        return item.date.isValid() ? dateToStored(item.date) : QVariant();
    return {};
}

// Runs a query with up to two bound values and reads every row.
template <typename Row>
std::vector<Row> queryRows(const Database& db, const QString& sql, Row (*read)(const Statement&),
                           const QVariant& a, const QVariant& b) {
    // Only valid values are bound, so a clause with no placeholders takes no values, and one with
    // a single placeholder uses only `a`.
    CachedStatement st = db.cached(sql);
    if (a.isValid()) st->bind(1, a);
    if (b.isValid()) st->bind(2, b);
    std::vector<Row> out;
    while (st->step()) out.push_back(read(*st));
    return out;
}

// Takes the vector by value so the first row can be moved out; an empty result gives nullopt.
template <typename Row>
std::optional<Row> firstOf(std::vector<Row> rows) {
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// A column the table lacks reads as an empty text instead of failing, so a catalog without one of
// the shared text fields still loads.
QString textOrEmpty(const Statement& st, const char* name) {
    const int i = st.columnIndex(QString::fromLatin1(name));
    return i < 0 ? QString() : st.text(i);
}

}  // namespace

// Also the name of each catalog's name column: readCatalogItem and catalogValue read the item's
// name from the field called after its table.
QString catalogTable(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return QStringLiteral("Courses");
        case CatalogKind::Milestone:
            return QStringLiteral("Milestones");
        case CatalogKind::Type:
            return QStringLiteral("Types");
        case CatalogKind::Shoe:
            return QStringLiteral("Shoes");
    }
    return {};
}

// Matched without regard to case, so "shoes" gives Shoe; any other table name gives nullopt.
std::optional<CatalogKind> catalogOfTable(const QString& table) {
    for (CatalogKind kind :
         {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
        if (table.compare(catalogTable(kind), Qt::CaseInsensitive) == 0) return kind;
    }
    return std::nullopt;
}

QString catalogRunNameField(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return QStringLiteral("Course");
        case CatalogKind::Milestone:
            return QStringLiteral("Milestone");
        case CatalogKind::Type:
            return QStringLiteral("Type");
        case CatalogKind::Shoe:
            return QStringLiteral("Shoe");
    }
    return {};
}

// The runs column holding the item's key, e.g. "CourseId" for a course; runsOf filters on it.
QString catalogRunIdField(CatalogKind kind) {
    return catalogRunNameField(kind) + "Id";
}

// A new item's stored texts: times read "   00:00" and seconds "00" for milestones but "0" for the
// other kinds. Courses and milestones take time fields (courses a last pace too), types and shoes
// take pace fields and a total time, and a type's display starts as "Yellow".
CatalogItem CatalogItem::blank(CatalogKind kind, const QString& name) {
    const QString blankTime = QStringLiteral("   00:00");
    CatalogItem item;
    item.kind = kind;
    item.name = name;
    item.distance = QStringLiteral("0");
    item.hrs = QStringLiteral(" ");
    item.mins = QStringLiteral("0");
    item.secs = kind == CatalogKind::Milestone ? QStringLiteral("00") : QStringLiteral("0");
    if (kind == CatalogKind::Course || kind == CatalogKind::Milestone) {
        item.bestTime = blankTime;
        item.worstTime = blankTime;
        item.lastTime = QStringLiteral(" ");
        if (kind == CatalogKind::Course) item.lastPace = blankTime;
    } else {
        item.bestPace = blankTime;
        item.worstPace = blankTime;
        item.totalTime = QStringLiteral(" ");
        if (kind == CatalogKind::Type) item.display = QStringLiteral("Yellow");
    }
    return item;
}

// An invalid date stores as an empty text, not null, so a run without a date binds "".
QString dateToStored(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Only the first ten characters are read, so a stored text with a time after the date still gives
// the date; any other shape gives an invalid QDate.
QDate dateFromStored(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}

namespace {

struct DateParts {
    int year, month, day;
};

// The "yyyy-MM-dd" the program stores, read as numbers straight from the
// bytes; none for any other text (or year 0).
std::optional<DateParts> storedDateParts(std::string_view utf8) {
    const auto digit = [&](int i) { return utf8[i] >= '0' && utf8[i] <= '9'; };
    const auto number = [&](int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i) n = n * 10 + (utf8[i] - '0');
        return n;
    };
    if (utf8.size() < 10 || !digit(0) || !digit(1) || !digit(2) || !digit(3) || utf8[4] != '-' ||
        !digit(5) || !digit(6) || utf8[7] != '-' || !digit(8) || !digit(9))
        return std::nullopt;
    const int year = number(0, 4);
    if (year <= 0) return std::nullopt;
    return DateParts{year, number(5, 7), number(8, 10)};
}

}  // namespace

// An out-of-range month or day from the fast path still gives an invalid QDate, since the QDate
// constructor refuses it.
QDate dateFromStored(std::string_view utf8) {
    // Anything but the stored shape reads as before.
    if (const auto p = storedDateParts(utf8)) return QDate(p->year, p->month, p->day);
    return dateFromStored(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Expects month 1 to 12; storedDay checks the month before calling.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

// Worked through for 2000-01-01: a = 1, y = 6799, m = 10, (153*10+2)/5 = 306, and 1 + 306 +
// 2481635 + 1699 - 67 + 16 - 32045 = 2451545, the day number QDate gives that day.
qint64 julianDayOf(int year, int month, int day) {
    // The proleptic Gregorian count QDate keeps.
    const int a = month < 3 ? 1 : 0;
    const qint64 y = qint64(year) + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Week 1 is the week holding 1 January, possibly short, so these are not ISO weeks. For 2000,
// 2451545 % 7 = 5 gives Saturday (6); with Monday first lead is 5, so 1 January gives (0+5)/7+1 =
// 1 and Monday 3 January gives (2+5)/7+1 = 2. The day is expected to fall in day.year.
int weekOfYear(const StoredDay& day, bool mondayFirst) {
    const qint64 first = julianDayOf(day.year, 1, 1);
    const int firstDayOfWeek = int(first % 7) + 1;  // Monday 1 ... Sunday 7, as QDate
    // Days from the start of the week to 1 January.
    const int lead = mondayFirst ? firstDayOfWeek - 1 : firstDayOfWeek % 7;
    return (int(day.julianDay - first) + lead) / 7 + 1;
}

// Text of the stored shape with a month or day out of range (month 13, a 30th of February) gives
// nullopt without trying the slower parse; other shapes go through QDate.
std::optional<StoredDay> storedDay(std::string_view utf8) {
    if (const auto p = storedDateParts(utf8)) {
        if (p->month < 1 || p->month > 12 || p->day < 1 || p->day > daysInMonth(p->year, p->month))
            return std::nullopt;
        return StoredDay{julianDayOf(p->year, p->month, p->day), p->year, p->month, p->day};
    }
    const QDate date = dateFromStored(utf8);
    if (!date.isValid()) return std::nullopt;
    return StoredDay{date.toJulianDay(), date.year(), date.month(), date.day()};
}

// ------------------------------------------------------------------ opening

Logbook::Logbook(const QString& path, Database::Mode mode) : db_(path, mode) {}

// Wraps a database already open, as create does after building the tables.
Logbook::Logbook(Database db) : db_(std::move(db)) {}

// The schema is created on the new file before it is wrapped, so the Logbook returned has every
// table.
Logbook Logbook::create(const QString& path) {
    Database db(path, Database::Mode::Create);
    schema::createLogbook(db);
    return Logbook(std::move(db));
}

std::optional<Logbook::MissingField> Logbook::missingField() const {
    for (const QString& table : schema::logbookTables()) {
        if (!db_.hasTable(table)) continue;
        QStringList present;
        Statement st = db_.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        st.bind(1, table);
        while (st.step()) present << st.text(0);
        for (const QString& field : schema::logbookFields(table)) {
            if (!present.contains(field, Qt::CaseInsensitive)) return MissingField{table, field};
        }
    }
    return std::nullopt;
}

QString Logbook::missingTable() const {
    for (const QString& table : schema::logbookTables()) {
        if (!db_.hasTable(table)) return table;
    }
    return {};
}

// Tables are checked before fields; an empty result means the file has every table and field the
// schema expects.
QString Logbook::whyNotALogbook() const {
    if (const QString missing = missingTable(); !missing.isEmpty())
        return QStringLiteral("it has no table \"%1\"").arg(missing);
    if (const auto lacking = missingField()) {
        return QStringLiteral("its table \"%1\" has no field \"%2\"")
            .arg(lacking->table, lacking->field);
    }
    return {};
}

// --------------------------------------------------------------------- runs

QString Logbook::runColumns() {
    return kRunFields;
}

// Thirty-one columns are read; a new runs column needs a read here at its position and a bind in
// bindRun.
Run Logbook::readRun(const Statement& st) {
    // Read by position: the statement selects runColumns() in order, which is
    // also the table's own order (SELECT * gives the same).
    Run r;
    int i = 0;
    r.run = st.integer(i++);
    r.runNo = saturatingInt(st.integer(i++));
    r.date = dateFromStored(st.text(i++));
    r.time = st.text(i++);
    r.temp = st.real(i++);
    r.course = st.text(i++);
    r.courseId = st.integer(i++);
    r.disttot = st.real(i++);
    r.hrstot = saturatingInt(st.integer(i++));
    r.mintot = saturatingInt(st.integer(i++));
    r.sectot = saturatingInt(st.integer(i++));
    r.totalTime = st.text(i++);
    r.paceTot = st.text(i++);
    r.milestone = st.text(i++);
    r.milestoneId = st.integer(i++);
    r.msHrs = saturatingInt(st.integer(i++));
    r.msMins = saturatingInt(st.integer(i++));
    r.msSecs = saturatingInt(st.integer(i++));
    r.milestoneTime = st.text(i++);
    r.comments = st.text(i++);
    r.type = st.text(i++);
    r.typeId = st.integer(i++);
    r.shoe = st.text(i++);
    r.shoeId = st.integer(i++);
    r.weight = st.real(i++);
    r.calories = st.real(i++);
    r.steps = st.real(i++);
    r.pedDist = st.real(i++);
    r.pulse = st.real(i++);
    r.optText = st.text(i++);
    r.imageNo = saturatingInt(st.integer(i++));
    return r;
}

// `where` is spliced in as text; callers pass fixed clauses and put their values in `a` and `b`.
std::vector<Run> Logbook::runsWhere(const QString& where, const QVariant& a,
                                    const QVariant& b) const {
    return queryRows(db_, QStringLiteral("SELECT %1 FROM runs %2").arg(kRunFields, where),
                     &Logbook::readRun, a, b);
}

// Run is the key, so at most one row comes back; an unknown id gives nullopt.
std::optional<Run> Logbook::run(qint64 id) const {
    return firstOf(runsWhere(QStringLiteral("WHERE Run = ?"), QVariant::fromValue<qlonglong>(id)));
}

std::vector<Run> Logbook::runsOnDate(const QDate& date) const {
    return runsWhere(QStringLiteral("WHERE Date = ?"), dateToStored(date));
}

// Both ends are included. Dates compare as stored text, which for "yyyy-MM-dd" orders as the dates
// do.
std::vector<Run> Logbook::runsBetween(const QDate& first, const QDate& last) const {
    return runsWhere(QStringLiteral("WHERE Date BETWEEN ? AND ? ORDER BY Date, Run"),
                     dateToStored(first), dateToStored(last));
}

std::vector<Run> Logbook::runsOf(CatalogKind kind, qint64 itemId) const {
    return runsWhere(QStringLiteral("WHERE %1 = ?").arg(catalogRunIdField(kind)),
                     QVariant::fromValue<qlonglong>(itemId));
}

std::vector<Run> Logbook::allRunsByDate() const {
    return runsWhere(QStringLiteral("ORDER BY Date ASC, Run ASC"));
}

// The aggregate always yields one row, so step succeeds even on an empty table, where max is NULL.
int Logbook::highestRunNo() const {
    CachedStatement st = db_.cached(QStringLiteral("SELECT max(RunNo) FROM runs"));
    return st->step() ? saturatingInt(st->integer(0)) : 0;
}

int Logbook::runCount() const {
    Statement st = db_.prepare(QStringLiteral("SELECT count(*) FROM runs"));
    return st.step() ? saturatingInt(st.integer(0)) : 0;
}

// The row with the highest key, which need not be the latest date.
std::optional<Run> Logbook::lastAddedRun() const {
    return firstOf(runsWhere(QStringLiteral("ORDER BY Run DESC LIMIT 1")));
}

// Binds placeholders 1 to 30 in writtenRunFields order; the key is left to callers, at 31. An
// empty time and zero keys bind as null.
void Logbook::bindRun(Statement& st, const Run& r) const {
    int i = 1;
    st.bind(i++, r.runNo);
    st.bind(i++, dateToStored(r.date));
    st.bind(i++, r.time.isEmpty() ? QVariant() : QVariant(r.time));
    st.bind(i++, r.temp);
    st.bind(i++, r.course);
    st.bind(i++, idOrNull(r.courseId));
    st.bind(i++, r.disttot);
    st.bind(i++, r.hrstot);
    st.bind(i++, r.mintot);
    st.bind(i++, r.sectot);
    st.bind(i++, r.totalTime);
    st.bind(i++, r.paceTot);
    st.bind(i++, r.milestone);
    st.bind(i++, idOrNull(r.milestoneId));
    st.bind(i++, r.msHrs);
    st.bind(i++, r.msMins);
    st.bind(i++, r.msSecs);
    st.bind(i++, r.milestoneTime);
    st.bind(i++, r.comments);
    st.bind(i++, r.type);
    st.bind(i++, idOrNull(r.typeId));
    st.bind(i++, r.shoe);
    st.bind(i++, idOrNull(r.shoeId));
    st.bind(i++, r.weight);
    st.bind(i++, r.calories);
    st.bind(i++, r.steps);
    st.bind(i++, r.pedDist);
    st.bind(i++, r.pulse);
    st.bind(i++, r.optText);
    st.bind(i++, r.imageNo);
}

namespace {

// The run's columns a write binds, in bindRun's order: all but the key.
const QStringList& writtenRunFields() {
    // mid(1) drops the first column, the key Run, which readRun also reads first.
    static const QStringList fields = schema::columnNames(QStringLiteral("runs")).mid(1);
    return fields;
}

// The insert of a run's written columns, and of its key after them.
QString insertRunSql(bool withKey) {
    QStringList fields = writtenRunFields();
    if (withKey) fields << QStringLiteral("Run");
    return QStringLiteral("INSERT INTO runs (%1) VALUES (%2)")
        .arg(fields.join(QStringLiteral(", ")),
             QStringList(fields.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

}  // namespace

// The text is built once and the statement cached; the new row's key comes from the last insert.
qint64 Logbook::insertRun(const Run& run) {
    static const QString sql = insertRunSql(false);
    CachedStatement st = db_.cached(sql);
    bindRun(*st, run);
    st->run();
    return db_.lastInsertId();
}

// Keeps the run's own key instead of letting the engine choose one; it binds after the 30 written
// fields.
void Logbook::insertRunWithKey(const Run& run) {
    static const QString sql = insertRunSql(true);
    CachedStatement st = db_.cached(sql);
    bindRun(*st, run);
    st->bind(static_cast<int>(writtenRunFields().size()) + 1, run.run);
    st->run();
}

// The statement is built once on the first call; the WHERE placeholder follows the fields, at
// fields.size() + 1.
void Logbook::updateRun(const Run& run) {
    const QStringList& fields = writtenRunFields();
    static const QString sql = [&fields] {
        QStringList sets;
        for (const QString& f : fields) sets << f + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE runs SET %1 WHERE Run = ?").arg(sets.join(", "));
    }();
    CachedStatement st = db_.cached(sql);
    bindRun(*st, run);
    st->bind(static_cast<int>(fields.size()) + 1, run.run);
    st->run();
}

// --------------------------------------------------------------------- laps

Lap Logbook::readLap(const Statement& st) {
    Lap l;
    l.run = st.integer(0);
    l.lap = saturatingInt(st.integer(1));
    l.dist = st.real(2);
    l.hrs = st.real(3);
    l.min = st.real(4);
    l.sec = st.real(5);
    l.pace = st.text(6);
    return l;
}

// Ordered by rowid, so laps come back in the order replaceLaps inserted them.
std::vector<Lap> Logbook::laps(qint64 runId) const {
    Statement st = db_.prepare(QStringLiteral(
        "SELECT Run, Lap, Dist, Hrs, Min, Sec, pace FROM Laps WHERE Run = ? ORDER BY rowid"));
    st.bind(1, runId);
    std::vector<Lap> out;
    while (st.step()) out.push_back(readLap(st));
    return out;
}

// The delete and every insert are committed together only after the last insert has run. Each lap
// is stored under runId, whatever its own run field holds, and the insert is reset before each
// lap's values are bound.
void Logbook::replaceLaps(qint64 runId, const std::vector<Lap>& laps) {
    Transaction tx(db_);
    {
        CachedStatement del = db_.cached(QStringLiteral("DELETE FROM Laps WHERE Run = ?"));
        del->bind(1, runId);
        del->run();
    }
    CachedStatement ins = db_.cached(QStringLiteral(
        "INSERT INTO Laps (Run, Lap, Dist, Hrs, Min, Sec, pace) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const Lap& l : laps) {
        ins->reset();
        ins->bind(1, runId).bind(2, l.lap).bind(3, l.dist).bind(4, l.hrs).bind(5, l.min);
        ins->bind(6, l.sec).bind(7, l.pace);
        ins->run();
    }
    tx.commit();
}

// ----------------------------------------------------------------- catalogs

CatalogItem Logbook::readCatalogItem(CatalogKind kind, const Statement& st) {
    CatalogItem c;
    c.kind = kind;
    c.id = st.integer(QStringLiteral("Id"));
    c.name = st.text(catalogTable(kind));
    c.isDefault = st.integer(QStringLiteral("Default")) != 0;
    c.distance = st.text(QStringLiteral("Distance"));
    c.noRuns = saturatingInt(st.integer(QStringLiteral("NoRuns")));
    for (const CatalogTextField& f : catalogTextFields()) c.*(f.item) = textOrEmpty(st, f.field);
    if (kind == CatalogKind::Shoe) c.date = dateFromStored(textOrEmpty(st, "Date"));
    return c;
}

std::optional<CatalogItem> Logbook::catalogItem(CatalogKind kind, qint64 id) const {
    // One statement per catalog, in catalogIndex order, built once.
    static const QString sql[] = {
        QStringLiteral("SELECT * FROM %1 WHERE Id = ?").arg(catalogTable(CatalogKind::Course)),
        QStringLiteral("SELECT * FROM %1 WHERE Id = ?").arg(catalogTable(CatalogKind::Milestone)),
        QStringLiteral("SELECT * FROM %1 WHERE Id = ?").arg(catalogTable(CatalogKind::Type)),
        QStringLiteral("SELECT * FROM %1 WHERE Id = ?").arg(catalogTable(CatalogKind::Shoe))};
    CachedStatement st = db_.cached(sql[catalogIndex(kind)]);
    st->bind(1, id);
    if (!st->step()) return std::nullopt;
    return readCatalogItem(kind, *st);
}

// The default item first, then by name, then by key for equal names.
std::vector<CatalogItem> Logbook::catalogItems(CatalogKind kind) const {
    const QString table = catalogTable(kind);
    Statement st = db_.prepare(
        QStringLiteral("SELECT * FROM %1 ORDER BY \"Default\" DESC, %1 ASC, Id ASC").arg(table));
    std::vector<CatalogItem> out;
    while (st.step()) out.push_back(readCatalogItem(kind, st));
    return out;
}

// Placeholders 1 to n take catalogFields' values in order; update binds the key after them.
void Logbook::bindCatalogItem(Statement& st, const CatalogItem& item) const {
    const QStringList fields = catalogFields(item.kind);
    for (int i = 0; i < fields.size(); ++i) st.bind(i + 1, catalogValue(item, fields[i]));
}

// Prepared on each call rather than cached; returns the new item's key.
qint64 Logbook::insertCatalogItem(const CatalogItem& item) {
    const QStringList fields = catalogFields(item.kind);
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
    Statement st =
        db_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(catalogTable(item.kind), fields.join(", "), marks.join(", ")));
    bindCatalogItem(st, item);
    st.run();
    return db_.lastInsertId();
}

// Both the builder and the four texts are made once; the key binds after the fields.
void Logbook::updateCatalogItem(const CatalogItem& item) {
    static const auto sqlOf = [](CatalogKind kind) {
        QStringList sets;
        for (const QString& f : catalogFields(kind)) sets << f + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE Id = ?")
            .arg(catalogTable(kind), sets.join(", "));
    };
    static const QString sql[] = {sqlOf(CatalogKind::Course), sqlOf(CatalogKind::Milestone),
                                  sqlOf(CatalogKind::Type), sqlOf(CatalogKind::Shoe)};
    CachedStatement st = db_.cached(sql[catalogIndex(item.kind)]);
    bindCatalogItem(*st, item);
    st->bind(static_cast<int>(catalogFields(item.kind).size()) + 1, item.id);
    st->run();
}

// ------------------------------------------------------------------- events

SpecialEvent Logbook::readEvent(const Statement& st) {
    // Read by position, in the schema's order for Events that eventsWhere selects.
    SpecialEvent e;
    e.id = st.integer(0);
    e.date = dateFromStored(st.text(1));
    e.month = saturatingInt(st.integer(2));
    e.repeat = st.integer(3) != 0;
    e.specialEvent = st.text(4);
    e.display = st.text(5);
    e.color = saturatingInt(st.integer(6));
    e.line1 = st.text(7);
    e.line2 = st.text(8);
    e.line3 = st.text(9);
    e.remarks = st.text(10);
    return e;
}

std::vector<SpecialEvent> Logbook::eventsWhere(const QString& where, const QVariant& a,
                                               const QVariant& b) const {
    return queryRows(db_, QStringLiteral("SELECT %1 FROM Events %2").arg(kEventFields, where),
                     &Logbook::readEvent, a, b);
}

std::optional<SpecialEvent> Logbook::event(qint64 id) const {
    return firstOf(eventsWhere(QStringLiteral("WHERE Id = ?"), QVariant::fromValue<qlonglong>(id)));
}

std::vector<SpecialEvent> Logbook::eventsOnDate(const QDate& date) const {
    return eventsWhere(QStringLiteral("WHERE Date = ? ORDER BY Id"), dateToStored(date));
}

std::vector<SpecialEvent> Logbook::eventsBetween(const QDate& first, const QDate& last) const {
    return eventsWhere(QStringLiteral("WHERE Date BETWEEN ? AND ? ORDER BY Date, Id"),
                       dateToStored(first), dateToStored(last));
}

// Filters on the stored Month column, not on the month of Date.
std::vector<SpecialEvent> Logbook::eventsOfMonth(int month) const {
    return eventsWhere(QStringLiteral("WHERE Month = ? ORDER BY Date, Id"), month);
}

std::vector<SpecialEvent> Logbook::allEventsByDate() const {
    return eventsWhere(QStringLiteral("ORDER BY Date, Id"));
}

// Month comes from the date when it is valid and from e.month otherwise; empty remarks are stored
// as "None".
qint64 Logbook::insertEvent(const SpecialEvent& e) {
    Statement st = db_.prepare(QStringLiteral(
        "INSERT INTO Events (Date, Month, Repeat, SpecialEvent, Display, Color, Line1, Line2, "
        "Line3, Remarks) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    st.bind(1, dateToStored(e.date)).bind(2, e.date.isValid() ? e.date.month() : e.month);
    st.bind(3, e.repeat ? 1 : 0).bind(4, e.specialEvent).bind(5, e.display).bind(6, e.color);
    st.bind(7, e.line1).bind(8, e.line2).bind(9, e.line3);
    st.bind(10, e.remarks.isEmpty() ? QStringLiteral("None") : e.remarks);
    st.run();
    return db_.lastInsertId();
}

// ------------------------------------------------------------------- totals

std::optional<TotalsRow> Logbook::lifetimeRow() const {
    CachedStatement st = db_.cached(QStringLiteral(
        "SELECT Name, NoRuns, TotalMiles, TotalTime, PaceAverage, PaceBest, PaceWorst, "
        "DistAverage, DistBest, DistWorst, WatchDate, WatchDist, Weightlow, Weighthi, calories "
        "FROM totals WHERE Name = 'LifeTime'"));
    if (!st->step()) return std::nullopt;
    TotalsRow t;
    QString* fields[] = {&t.name,      &t.noRuns,    &t.totalMiles,  &t.totalTime,  &t.paceAverage,
                         &t.paceBest,  &t.paceWorst, &t.distAverage, &t.distBest,   &t.distWorst,
                         &t.watchDate, &t.watchDist, &t.weightLow,   &t.weightHigh, &t.calories};
    for (int i = 0; i < 15; ++i) *fields[i] = st->text(i);
    return t;
}

// Delete and insert in one transaction, so the LifeTime row is replaced whole; its name is fixed
// in the text and the other 14 values are bound.
void Logbook::writeLifetimeRow(const TotalsRow& t) {
    Transaction tx(db_);
    db_.cached(QStringLiteral("DELETE FROM totals WHERE Name = 'LifeTime'"))->run();
    CachedStatement st = db_.cached(QStringLiteral(
        "INSERT INTO totals (Name, NoRuns, TotalMiles, TotalTime, PaceAverage, PaceBest, "
        "PaceWorst, DistAverage, DistBest, DistWorst, WatchDate, WatchDist, Weightlow, Weighthi, "
        "calories) VALUES ('LifeTime', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString* fields[] = {&t.noRuns,     &t.totalMiles, &t.totalTime,   &t.paceAverage,
                               &t.paceBest,   &t.paceWorst,  &t.distAverage, &t.distBest,
                               &t.distWorst,  &t.watchDate,  &t.watchDist,   &t.weightLow,
                               &t.weightHigh, &t.calories};
    for (int i = 0; i < 14; ++i) st->bind(i + 1, *fields[i]);
    st->run();
    tx.commit();
}

namespace {

// The file a path names now, as device and inode; {0, 0} when there is none.
std::pair<quint64, quint64> fileIdentity(const QString& path) {
    // A failed stat gives {0, 0}, which attachRunners never takes as the same file.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

}  // namespace

// Attaches the runners file as kestrun_runners. It is kept only when the path is unchanged and the
// file still has the same device and inode; otherwise the old one is detached and the path cleared
// first, so a failing attach leaves nothing recorded to detach later. The identity is taken again
// after attaching because the attach can create the file.
void Logbook::attachRunners(const QString& path) {
    const std::pair<quint64, quint64> file = fileIdentity(path);
    if (!runnersPath_.isEmpty()) {
        // The same file, not replaced since: nothing to do.
        if (path == runnersPath_ && file == runnersFile_ && file.second != 0) return;
        db_.exec(QStringLiteral("DETACH DATABASE kestrun_runners"));
        runnersPath_.clear();
    }
    Statement st = db_.prepare(QStringLiteral("ATTACH DATABASE ? AS kestrun_runners"));
    st.bind(1, path);
    st.run();
    runnersPath_ = path;
    runnersFile_ = fileIdentity(path);
}

void Logbook::markLifetimeStale() {
    // Only NoRuns of the LifeTime row changes; its other totals stay as they were.
    db_.cached(QStringLiteral("UPDATE totals SET NoRuns = '0' WHERE Name = 'LifeTime'"))->run();
}

}  // namespace kestrun
