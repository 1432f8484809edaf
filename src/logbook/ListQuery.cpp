/*
 * Holds the fixed description of each list (table, default order and captions, and the columns
 * with field, kind, width, visibility and alignment). It turns a ListState into the list's SELECT
 * text and reads the results. prepareListQuery fills in the defaults when the order is empty and
 * writes "SELECT * FROM table WHERE ... order by ...". readList and ListPages::read pass that text
 * through translateSelect before SQLite sees it. ListRows keeps its cells in one vector, and their
 * texts as offset and length into one byte buffer. ListPages reads only the row ids up front, then
 * fetches rows a page at a time and keeps up to kKeptPages pages, replacing the least recently
 * used.
 */
#include "logbook/ListQuery.h"

#include "logbook/Condition.h"
#include "logbook/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace kestrun {

namespace {

// Short names for the three alignments keep each column row of the tables below on one line.
constexpr auto L = ColumnAlign::Left;
constexpr auto R = ColumnAlign::Right;
constexpr auto C = ColumnAlign::Centre;

// The entries are pushed in the order of their ListId values, because listInfo reads entry id - 1;
// an entry out of place would hand back the wrong list. Each column row gives its index, caption,
// field, kind, width, shown flag and alignment. Runs columns 14 to 19 start hidden; runsColumnsFor
// shows them.
std::vector<ListInfo> makeLists() {
    std::vector<ListInfo> lists;
    lists.push_back({ListId::Runs,
                     "Runs",
                     "runs",
                     "[runs]",
                     0,
                     "Date desc",
                     "Date (d)",
                     "All Runs",
                     "List of Runs",
                     {
                         {0, "Run#", "Run", kind::WholeNumber, 3200, false, R},
                         {1, "Run #", "RunNo", kind::WholeNumber, 1296, true, R},
                         {2, "Date", "date", kind::Date, 1429, true, R},
                         {3, "Dist", "disttot", kind::Number, 1376, true, R},
                         {4, "Time", "TotalTime", kind::Text, 1614, true, R},
                         {5, "Pace", "pacetot", kind::Text, 1508, true, R},
                         {6, "Course", "Course", kind::Text, 3200, true, L},
                         {7, "Type of Run", "Type", kind::Text, 2355, true, L},
                         {8, "Comments", "comments", kind::Text, 3200, true, L},
                         {9, "Milestone", "Milestone", kind::Text, 2593, true, L},
                         {10, "MsTime", "MilestoneTime", kind::Text, 1429, true, R},
                         {11, "Time/Day", "time", kind::Text, 1455, true, R},
                         {12, "Shoes", "Shoe", kind::Text, 2170, true, L},
                         {13, "Temp", "temp", kind::Number, 1138, true, R},
                         {14, "Calories", "calories", kind::Number, 3200, false, R},
                         {15, "Weight", "weight", kind::Number, 3200, false, R},
                         {16, "Pulse", "pulse", kind::Number, 3200, false, R},
                         {17, "Steps", "steps", kind::Number, 3200, false, R},
                         {18, "PedDist", "peddist", kind::Number, 3200, false, R},
                         {19, "OptText", "OptText", kind::Text, 3200, false, L},
                     }});
    lists.push_back({ListId::Courses,
                     "Courses",
                     "Grid_Courses",
                     "[courses]",
                     8,
                     "default desc, Courses",
                     "default (d), Courses",
                     "All Courses",
                     "List of Courses",
                     {
                         {0, "Course Name", "Courses", kind::Text, 3200, true, L},
                         {1, "Distance", "Distance", kind::Text, 1349, true, R},
                         {2, "#Runs", "NoRuns", kind::WholeNumber, 1085, true, R},
                         {3, "Last Pace", "LastPace", kind::Text, 1535, true, R},
                         {4, "LastTime", "LastTime", kind::Text, 1402, true, R},
                         {5, "Best Time", "BestTime", kind::Text, 1561, true, R},
                         {6, "Worst Time", "WorstTime", kind::Text, 1667, true, R},
                         {7, "Route", "Route", kind::Text, 13229, true, L},
                         {8, "id", "id", kind::WholeNumber, 3200, false, R},
                     }});
    lists.push_back({ListId::Milestones,
                     "Milestones",
                     "Grid_Milestones",
                     "[Milestones]",
                     6,
                     "Default desc, Milestones",
                     "Default (d), Milestones",
                     "All Milestones",
                     "List of Milestones",
                     {
                         {0, "Milestones", "Milestones", kind::Text, 6059, true, L},
                         {1, "Distance", "Distance", kind::Text, 1773, true, R},
                         {2, "# Runs", "NoRuns", kind::WholeNumber, 1588, true, R},
                         {3, "Best Time", "BestTime", kind::Text, 2064, true, R},
                         {4, "Worst Time", "WorstTime", kind::Text, 1984, true, R},
                         {5, "Last Time", "LastTime", kind::Text, 1826, true, R},
                         {6, "id", "id", kind::WholeNumber, 3200, false, R},
                     }});
    lists.push_back({ListId::Types,
                     "Types",
                     "Grid_Types",
                     "[Types]",
                     8,
                     "Default desc, Types",
                     "Default (d), Types",
                     "All Types",
                     "List of Run Types",
                     {
                         {0, "Types of Runs", "Types", kind::Text, 6085, true, L},
                         {1, "# Runs", "NoRuns", kind::WholeNumber, 1429, true, R},
                         {2, "Best Pace", "BestPace", kind::Text, 2037, true, R},
                         {3, "Worst Pace", "WorstPace", kind::Text, 1746, true, R},
                         {4, "Total Distance", "Distance", kind::Text, 2090, true, R},
                         {5, "Total Time", "TotalTime", kind::Text, 1879, true, R},
                         {6, "Color/Image#", "Display", kind::Text, 1958, true, C},
                         {7, "Remarks", "Remarks", kind::Text, 9869, true, L},
                         {8, "id", "id", kind::WholeNumber, 3200, false, R},
                     }});
    lists.push_back({ListId::Shoes,
                     "Shoes",
                     "Grid_Shoes",
                     "[Shoes]",
                     8,
                     "Default desc, Shoes",
                     "Default (d), Shoes",
                     "All Shoes",
                     "List of Shoes",
                     {
                         {0, "Shoes", "Shoes", kind::Text, 4551, true, L},
                         {1, "Bought", "Date", kind::Date, 1640, true, R},
                         {2, "Distance", "Distance", kind::Text, 1561, true, R},
                         {3, "# Runs", "NoRuns", kind::WholeNumber, 1244, true, R},
                         {4, "Best Pace", "BestPace", kind::Text, 1588, true, R},
                         {5, "Worst Pace", "WorstPace", kind::Text, 1746, true, R},
                         {6, "Total Time", "TotalTime", kind::Text, 1746, true, R},
                         {7, "Remarks", "Remarks", kind::Text, 12594, true, L},
                         {8, "id", "id", kind::WholeNumber, 3200, false, R},
                     }});
    lists.push_back({ListId::Events,
                     "Events",
                     "Grid_Events",
                     "[Events]",
                     0,
                     "Date",
                     "Date",
                     "All Events",
                     "List of Special Events",
                     {
                         {0, "id", "id", kind::WholeNumber, 3200, false, R},
                         {1, "Date", "Date", kind::Date, 1323, true, R},
                         {2, "Type", "Display", kind::Text, 1588, true, L},
                         {3, "SpecialEvent", "SpecialEvent", kind::Text, 3360, true, L},
                         {4, "Repeat", "Repeat", kind::Text, 1138, true, C},
                         {5, "Calendar Line #1", "Line1", kind::Text, 2646, true, L},
                         {6, "Calendar Line #2", "Line2", kind::Text, 2619, true, L},
                         {7, "Calendar Line #3", "Line3", kind::Text, 2540, true, L},
                         {8, "Remarks", "Remarks", kind::Text, 13335, true, L},
                     }});
    return lists;
}

const std::vector<ListInfo>& lists() {
    // The table is built once, on first use, and then shared; C++ runs the initialisation of this
    // local static only once, even with several threads.
    static const std::vector<ListInfo> all = makeLists();
    return all;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A resized optional column: wide enough for its caption, never narrower
// than the narrowest fixed column.
int optionalWidth(const QString& caption) {
    // Example: "Calories" (8 characters) gives 300 + 960 = 1260. A caption of 6 characters or
    // fewer gets the floor of 1138.
    return std::max(1138, 300 + 120 * static_cast<int>(caption.size()));
}

void showOptional(std::vector<ListColumn>& columns, int position, const QString& caption) {
    // The position must be a valid index of columns. A text column keeps at least 3200 and grows
    // only for captions of 25 characters or more (300 + 120 × 25 = 3300).
    ListColumn& c = columns[position];
    c.shown = true;
    c.caption = caption;
    c.width =
        c.kind == kind::Text ? std::max(3200, optionalWidth(caption)) : optionalWidth(caption);
}

// ---------------------------------------------------------------- translation

struct StmtDeleter {
    // Lets a unique_ptr finalize its statement on every way out of a scope, thrown errors
    // included.
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

void bindValue(const Database& db, sqlite3_stmt* st, int index, const QVariant& v) {
    // Binds one value at a 1-based SQLite index. Null or invalid variants bind NULL, and booleans
    // and integer types bind as 64-bit integers, so true becomes 1. Doubles and floats bind as
    // reals, and every other type as its QString form in UTF-8.
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, index, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, index, v.toDouble());
                break;
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
                // destroyed at the end of this block.
                rc = sqlite3_bind_text(st, index, utf8.constData(), static_cast<int>(utf8.size()),
                                       SQLITE_TRANSIENT);
            }
        }
    }
    if (rc != SQLITE_OK) db.fail(QStringLiteral("bind a value"), rc);
}

std::unique_ptr<sqlite3_stmt, StmtDeleter> prepareRaw(const Database& db, const QString& sql) {
    // A closed database is refused before any SQLite call is made.
    if (!db.isOpen())
        throw DbError(QStringLiteral("use the file"), db.path(), QStringLiteral("it is not open"));
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), static_cast<int>(utf8.size()),
                                      &raw, nullptr);
    // The handle is owned before the result code is checked, so a statement that was prepared is
    // finalised even if db.fail leaves by an exception. Passing the byte length spares SQLite a
    // scan for the end of the text.
    std::unique_ptr<sqlite3_stmt, StmtDeleter> st(raw);
    if (rc != SQLITE_OK) db.fail(QStringLiteral("prepare a query"), rc);
    return st;
}

// The grid's fields mapped to the statement's columns once (names are
// case-insensitive in the logbook); a field the table lacks reads as null.
std::vector<int> columnSources(sqlite3_stmt* st, const QStringList& fields, int from = 0) {
    // For each field, the first statement column from `from` onward whose name matches wins. The
    // search runs over fields times columns once per statement, not once per row.
    const int statementColumns = sqlite3_column_count(st);
    std::vector<int> source(fields.size(), -1);
    for (int f = 0; f < fields.size(); ++f)
        for (int c = from; c < statementColumns; ++c)
            if (fields[f].compare(QString::fromUtf8(sqlite3_column_name(st, c)),
                                  Qt::CaseInsensitive) == 0) {
                source[f] = c;
                break;
            }
    return source;
}

QStringList fieldsOf(ListId id) {
    // Field names in column order, so field f of a ListRows is column f of the list.
    QStringList fields;
    for (const ListColumn& c : listInfo(id).columns) fields << c.field;
    return fields;
}

}  // namespace

const ListInfo& listInfo(ListId id) {
    // There is no range check: id must be one of the ids in the table, and lists() holds them in
    // id order.
    return lists()[static_cast<int>(id) - 1];
}

const std::vector<ListId>& allLists() {
    static const std::vector<ListId> ids{ListId::Runs,  ListId::Courses, ListId::Milestones,
                                         ListId::Types, ListId::Shoes,   ListId::Events};
    return ids;
}

ListId listIdForMode(const QString& listMode) {
    // An unknown mode falls back to the runs list, which listQueryFor and searchQueried then count
    // as Runs mode.
    for (const ListInfo& info : lists())
        if (info.mode == listMode) return info.id;
    return ListId::Runs;
}

int headerKindCode(ListId id, int position) {
    const auto& columns = listInfo(id).columns;
    // An out-of-range position reads as a text column. On the runs list, the Course, Type, Shoe
    // and Milestone columns report -1 to -4 instead of their Text kind; every other column reports
    // its own kind.
    if (position < 0 || position >= static_cast<int>(columns.size())) return kind::Text;
    const ListColumn& c = columns[position];
    if (id == ListId::Runs) {
        if (c.field == QLatin1String("Course")) return -1;
        if (c.field == QLatin1String("Type")) return -2;
        if (c.field == QLatin1String("Shoe")) return -3;
        if (c.field == QLatin1String("Milestone")) return -4;
    }
    return c.kind;
}

std::vector<ListColumn> runsColumnsFor(const Runner& runner) {
    // Each call starts from a fresh copy of the fixed columns, so an option that is off leaves its
    // column hidden, with its fixed caption and width.
    std::vector<ListColumn> columns = listInfo(ListId::Runs).columns;
    // Weight tracking owns the weight and calories slots; otherwise they are
    // optional fields 5 and 6 under the runner's own names.
    if (runner.useWeight) {
        showOptional(columns, 14, QStringLiteral("Calories"));
        showOptional(columns, 15, QStringLiteral("Weight"));
    } else {
        if (runner.use6) showOptional(columns, 14, runner.field6);
        if (runner.use5) showOptional(columns, 15, runner.field5);
    }
    if (runner.use1) showOptional(columns, 16, runner.field1);
    // The pedometer owns the steps and pedometer distance slots likewise.
    if (runner.usePedometer) {
        showOptional(columns, 17, QStringLiteral("Steps"));
        showOptional(columns, 18, QStringLiteral("PedDist"));
    } else {
        if (runner.use3) showOptional(columns, 17, runner.field3);
        if (runner.use4) showOptional(columns, 18, runner.field4);
    }
    if (runner.useText) showOptional(columns, 19, runner.optionalText);
    return columns;
}

void cleartots(ListState& state) {
    // Resets search and sort and enables every header entry again. SortCaption is left as it is;
    // the empty SortOrder makes the next prepareListQuery restore the list's default order and
    // captions.
    state.SearchActive = 0;
    state.ListPosition = 0;
    state.SearchWhere.clear();
    state.SortOrder.clear();
    state.SearchCaption.clear();
    state.SortColumns.clear();
    state.HeaderMenuFlags.clear();
}

void startList(ListId list, QString& listMode, ListState& state) {
    // The runs list keeps its sort and search only when it is opened again from Runs mode; any
    // other switch drops the order, the condition and SearchActive. Captions, SortColumns and
    // header flags are left untouched, and only Runs and Courses change listMode.
    const bool keep = list == ListId::Runs && listMode == QLatin1String("Runs");
    if (!keep) {
        state.SortOrder.clear();
        state.SearchWhere.clear();
        state.SearchActive = 0;
    }
    if (list == ListId::Runs || list == ListId::Courses) listMode = listInfo(list).mode;
}

QString gridCaption(const QString& searchCaption, const QString& sortColumns) {
    // A blank SortColumns is the mark set with a default order, so a default sort is not named.
    // For example, "All Runs" stays "All Runs", while SortColumns "Dist" gives "All Runs sort by
    // Dist".
    if (sortColumns == QLatin1String(" ")) return searchCaption;
    return searchCaption + QStringLiteral(" sort by ") + sortColumns;
}

ListQueryText prepareListQuery(ListId id, ListState& state) {
    const ListInfo& info = listInfo(id);
    // SearchActive is recomputed on each call for the runs list: it is cleared here and set again
    // below only while a condition remains.
    if (id == ListId::Runs) state.SearchActive = 0;
    // Only an empty SortOrder restores the defaults. A SortOrder of blanks, left after UpdateList
    // merged a condition alone, keeps the current captions and writes no order by.
    if (state.SortOrder.isEmpty()) {
        state.SortOrder = info.sortOrder;
        state.SortCaption = info.sortCaption;
        state.SearchCaption = info.searchCaption;
        state.SortColumns = QStringLiteral(" ");
    }
    // Example for the runs list with no search and the default order: "SELECT * FROM " + table + "
    // order by Date desc", captioned "All Runs" because SortColumns is " ".
    QString sql = QStringLiteral("SELECT * FROM ") + info.table + QStringLiteral("  ");
    if (!isBlank(state.SearchWhere)) {
        sql += QStringLiteral("WHERE ") + state.SearchWhere;
        // Only the runs list's condition is a search that the calendars, the
        // totals and the chart follow; a catalog's filter stays with its list.
        if (id == ListId::Runs) state.SearchActive = 1;
    }
    if (!isBlank(state.SortOrder)) sql += QStringLiteral(" order by ") + state.SortOrder;
    return {sql, gridCaption(state.SearchCaption, state.SortColumns)};
}

ListQueryText listQueryFor(ListId list, const QString& listMode, ListState& state) {
    ListState runsOwn;
    // When the runs list is shown while listMode names another list, an empty state is used
    // instead. This gives the default runs query and leaves the caller's state untouched.
    const bool foreign = list == ListId::Runs && listIdForMode(listMode) != ListId::Runs;
    return prepareListQuery(list, foreign ? runsOwn : state);
}

bool searchQueried(ListId list, const QString& listMode, const ListState& state) {
    // True only when the runs list is queried with its own state in Runs mode and that state holds
    // an active search.
    return list == ListId::Runs && listIdForMode(listMode) == ListId::Runs &&
           state.SearchActive == 1;
}

// ---------------------------------------------------------------- ListRows

qint64 ListRows::integer(int row, int column) const {
    // Reals are clamped by saturatingInt64. Text goes through QString::toLongLong, which gives 0
    // for text that is not a whole number, so "12.5" reads as 0. Null also reads as 0.
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Type::Integer:
            return c.i;
        case Type::Real:
            return saturatingInt64(c.d);
        case Type::Text:
            return text(row, column).toLongLong();
        case Type::Null:
            break;
    }
    return 0;
}

double ListRows::real(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Type::Integer:
            return static_cast<double>(c.i);
        case Type::Real:
            return c.d;
        case Type::Text:
            return text(row, column).toDouble();
        case Type::Null:
            break;
    }
    return 0;
}

QString ListRows::text(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Type::Integer:
            return QString::number(c.i);
        case Type::Real:
            // Reals are printed with up to 15 significant digits, so 0.1 reads as "0.1" and not as
            // a long binary expansion.
            return QString::number(c.d, 'g', 15);
        case Type::Text:
            // The cell holds only an offset and a length into texts_; the bytes are decoded as
            // UTF-8 on each call.
            return QString::fromUtf8(texts_.constData() + c.s.offset,
                                     static_cast<qsizetype>(c.s.length));
        case Type::Null:
            break;
    }
    return {};
}

QVariant ListRows::value(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Type::Integer:
            // Integers come back as qlonglong, and null comes back as an invalid QVariant.
            return static_cast<qlonglong>(c.i);
        case Type::Real:
            return c.d;
        case Type::Text:
            return text(row, column);
        case Type::Null:
            break;
    }
    return {};
}

void ListRows::appendRow(const Database& db, sqlite3_stmt* st, const std::vector<int>& source) {
    // One cell is made per grid field, in field order. A field with no source column (-1) is never
    // asked of SQLite.
    for (int f = 0; f < columns_; ++f) {
        Cell cell;
        const int c = source[f];
        switch (c < 0 ? SQLITE_NULL : sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                cell.type = Type::Integer;
                cell.i = sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                cell.type = Type::Real;
                cell.d = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is
                // that of the UTF-8 form. Blobs are kept as those bytes too.
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const int length = sqlite3_column_bytes(st, c);
                // Offsets and lengths are 32-bit, so the size is checked before the append. A list
                // whose texts would pass 4294967295 bytes throws DbError before any cast could
                // lose bits.
                if (texts_.size() + length > std::numeric_limits<std::uint32_t>::max())
                    throw DbError(QStringLiteral("read the list"), db.path(),
                                  QStringLiteral("the list is too large"));
                cell.type = Type::Text;
                cell.s.offset = static_cast<std::uint32_t>(texts_.size());
                cell.s.length = static_cast<std::uint32_t>(length);
                texts_.append(bytes, length);
                break;
            }
            default:
                break;
        }
        cells_.push_back(cell);
    }
}

void ListRows::appendRowOf(const ListRows& other, int row) {
    // Copies one row of other cell by cell. Text cells are re-based onto the end of this buffer,
    // so the copy owns its bytes and does not need other to outlive it.
    for (int f = 0; f < columns_; ++f) {
        Cell cell = other.cell(row, f);
        // A page holds no more text than the read it is taken from.
        if (cell.type == Type::Text) {
            const qsizetype from = cell.s.offset;
            cell.s.offset = static_cast<std::uint32_t>(texts_.size());
            texts_.append(other.texts_.constData() + from, cell.s.length);
        }
        cells_.push_back(cell);
    }
}

void ListRows::appendNullRow() {
    // Adds columns_ default-constructed cells; row() uses this for an id whose row is gone.
    cells_.resize(cells_.size() + static_cast<std::size_t>(columns_));
}

ListRows readListRows(const Database& db, const QString& sql, const QVariantList& params,
                      const QStringList& fields) {
    const auto st = prepareRaw(db, sql);
    // Parameters bind to ?1, ?2 and so on, in list order.
    for (int i = 0; i < params.size(); ++i) bindValue(db, st.get(), i + 1, params[i]);
    const std::vector<int> source = columnSources(st.get(), fields);

    ListRows rows;
    rows.columns_ = static_cast<int>(fields.size());
    // With no fields, the statement is prepared and bound but never stepped, so an empty ListRows
    // comes back.
    if (rows.columns_ == 0) return rows;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) rows.appendRow(db, st.get(), source);
    // Any step result other than SQLITE_DONE goes to db.fail with its code.
    if (rc != SQLITE_DONE) db.fail(QStringLiteral("read the list"), rc);
    return rows;
}

ListRows readList(const Database& db, ListId id, const QString& sqlText,
                  const QueryProgress& progress) {
    // The kept text is only ever read by the condition translator, which
    // binds every value and admits only the table's own columns.
    const BoundSql query = translateSelect(sqlText);
    const QStringList fields = fieldsOf(id);
    // The read runs under watched with `progress`, so the caller can follow it or stop it.
    return watched(db, progress, [&] { return readListRows(db, query.sql, query.params, fields); });
}

ListRead queryList(const Database& db, ListId id, ListState& state, const QueryProgress& progress) {
    // The state is changed on a copy and stored only after the read returns. A refused condition,
    // or a read that fails or is stopped, leaves the caller's sort and search as they were.
    ListState next = state;
    ListRead read;
    read.text = prepareListQuery(id, next);
    read.rows = readList(db, id, read.text.sql, progress);
    state = std::move(next);
    return read;
}

// ---------------------------------------------------------------- ListPages

ListPages ListPages::read(const Database& db, ListId id, const QString& sqlText,
                          const QueryProgress& progress) {
    // Reads only the row ids of the whole result, in the list's order; row() fetches the rows
    // themselves later, a page at a time.
    const BoundSql query = translateSelect(sqlText);
    // The translator always writes "SELECT * FROM table ...": the same
    // condition and order, asked for the row ids only.
    const QString star = QStringLiteral("SELECT * FROM ");
    if (!query.sql.startsWith(star))
        throw DbError(QStringLiteral("read the list"), db.path(),
                      QStringLiteral("its query cannot be read"));
    // Example: "SELECT * FROM runs WHERE ... order by date desc" gives table "runs" and the ids
    // query "SELECT rowid FROM runs WHERE ... order by date desc", with the same parameters bound.
    const QString table = query.sql.mid(star.size()).section(QLatin1Char(' '), 0, 0);
    const QString idsSql = QStringLiteral("SELECT rowid FROM ") + query.sql.mid(star.size());

    ListPages pages;
    pages.table_ = table;
    pages.fields_ = fieldsOf(id);
    watched(db, progress, [&] {
        const auto st = prepareRaw(db, idsSql);
        for (int i = 0; i < query.params.size(); ++i)
            bindValue(db, st.get(), i + 1, query.params[i]);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            pages.ids_.push_back(sqlite3_column_int64(st.get(), 0));
        if (rc != SQLITE_DONE) db.fail(QStringLiteral("read the list"), rc);
        return 0;
    });
    return pages;
}

ListPages::Row ListPages::row(const Database& db, int row) {
    // row must be in 0..rowCount()-1. The page start is row rounded down to a multiple of
    // kPageRows. Each call advances clock_, and a page's used stamp records the last call that
    // touched it.
    const int first = row / kPageRows * kPageRows;
    ++clock_;
    for (Page& page : pages_)
        if (page.first == first) {
            page.used = clock_;
            return {&page.rows, row - first};
        }

    // One statement for the page's ids, so the page is one read of the file
    // (a statement per row took a lock of the file per row). The rows come
    // in the engine's order and are put in the list's.
    const int last = std::min(rowCount(), first + kPageRows);
    // For a row in range, count is at least 1, which matches the one "?" plus count - 1 more; a
    // count of 3 gives "IN (?,?,?)".
    const int count = last - first;
    QString sql =
        QStringLiteral("SELECT rowid, * FROM ") + table_ + QStringLiteral(" WHERE rowid IN (?");
    sql += QStringLiteral(",?").repeated(count - 1) + QLatin1Char(')');
    const auto st = prepareRaw(db, sql);
    for (int i = 0; i < count; ++i)
        sqlite3_bind_int64(st.get(), i + 1, ids_[static_cast<std::size_t>(first + i)]);
    // Column 0 is the row id, which the key field may share its name with.
    const std::vector<int> source = columnSources(st.get(), fields_, 1);

    // The page's ids are sorted together with their places, so each returned row finds its place
    // by binary search. readAt maps each place to that row's index in read, and an id not in the
    // page is skipped.
    std::vector<std::pair<qint64, int>> places;  // id, place in the page
    places.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        places.emplace_back(ids_[static_cast<std::size_t>(first + i)], i);
    std::sort(places.begin(), places.end());
    ListRows read;
    read.columns_ = columnCount();
    std::vector<int> readAt(static_cast<std::size_t>(count), -1);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st.get(), 0);
        // lower_bound on (id, 0) lands on the entry for id, because places are never negative.
        const auto at = std::lower_bound(places.begin(), places.end(), std::make_pair(id, 0));
        if (at == places.end() || at->first != id) continue;
        readAt[static_cast<std::size_t>(at->second)] = read.rowCount();
        read.appendRow(db, st.get(), source);
    }
    if (rc != SQLITE_DONE) db.fail(QStringLiteral("read the list"), rc);

    // The page is assembled in the list's order from read, so its texts are copied in that order.
    Page page;
    page.first = first;
    page.used = clock_;
    page.rows.columns_ = columnCount();
    for (int i = 0; i < count; ++i) {
        // A row deleted since the ids were read is an empty row.
        if (readAt[static_cast<std::size_t>(i)] < 0)
            page.rows.appendNullRow();
        else
            page.rows.appendRowOf(read, readAt[static_cast<std::size_t>(i)]);
    }

    // Kept pages never move, so a row handed out stays valid until the next
    // page is read.
    pages_.reserve(kKeptPages);
    // When the kept pages are full, the page with the smallest used stamp, the least recently
    // used, is overwritten in place. The vector never shrinks or reorders, and rows handed out
    // from the replaced page now see the new one.
    if (static_cast<int>(pages_.size()) >= kKeptPages) {
        auto oldest =
            std::min_element(pages_.begin(), pages_.end(),
                             [](const Page& a, const Page& b) { return a.used < b.used; });
        *oldest = std::move(page);
        return {&oldest->rows, row - first};
    }
    pages_.push_back(std::move(page));
    return {&pages_.back().rows, row - first};
}

}  // namespace kestrun
