// The six lists of the Data tab as data: their tables, default orders and
// captions, their grid columns, the query texts kept in the list state, and
// a fast reader of a list's rows, and the rows of a list read a page at a
// time as they are shown.
//
// The query texts (SearchWhere, SortOrder, the whole "SELECT * FROM [runs]  WHERE
// ... order by ..." text) are kept exactly as the lists build them, because
// captions, the reports and the lifetime totals read them. They are executed
// only after the condition translator has turned them into a statement with
// bound values and known column names.
#pragma once

#include "logbook/QueryProgress.h"
#include "logbook/Rows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

struct sqlite3_stmt;

namespace kestrun {

class Database;

// The numbers are the ListKind numbers of the list buttons.
enum class ListId { Runs = 1, Courses = 2, Milestones = 3, Types = 4, Shoes = 5, Events = 6 };

enum class ColumnAlign { Left, Right, Centre };

// Kind codes of a column: its data type as the header menu reads it.
namespace kind {
inline constexpr int WholeNumber = 3;
inline constexpr int Number = 5;
inline constexpr int Date = 7;
inline constexpr int Text = 8;
}  // namespace kind

struct ListColumn {
    int position = 0;
    QString caption;
    QString field;
    int kind = kind::Text;
    int width = 0;  // twips
    bool shown = true;
    ColumnAlign align = ColumnAlign::Left;
};

struct ListInfo {
    ListId id;
    QString mode;       // the ListMode value: "Runs", "Courses", ...
    QString grid;       // object name of its grid
    QString table;      // bracketed table name of the query text
    int idColumn;       // position of the key column
    QString sortOrder;  // defaults applied when SortOrder is empty
    QString sortCaption;
    QString searchCaption;
    QString designCaption;  // caption before the first query
    std::vector<ListColumn> columns;
};

const ListInfo& listInfo(ListId id);
const std::vector<ListId>& allLists();
// Empty or unknown ListMode counts as the runs list.
ListId listIdForMode(const QString& listMode);

// Kind code handed to the column header menu: the column's kind, except the
// runs list's item columns, which pick from their catalog (Course -1, Type -2,
// Shoe -3, Milestone -4).
int headerKindCode(ListId id, int position);

// The runs list's columns for a runner: columns 14-19 (calories, weight,
// pulse, steps, pedometer distance, optional text) shown, captioned and sized
// by weight tracking, the pedometer and the optional fields.
std::vector<ListColumn> runsColumnsFor(const Runner& runner);

// The list state shared with the search, the header menu, the charts and the
// reports (held in the application state; copied in and out by the screens).
struct ListState {
    QString SearchWhere;
    QString SortOrder;
    QString SortCaption;
    QString SearchCaption;
    QString SortColumns = QStringLiteral(" ");
    int SearchActive = 0;
    int ListPosition = 0;
    QStringList HeaderMenuFlags;
};

// Clears sort and filter (and the header menu's flags). SortCaption stays.
void cleartots(ListState& state);

// Showing a list: a catalog list always starts from its defaults; the runs
// list keeps its order and condition while it already is the current list.
// Sets `listMode` for the runs and courses lists (the other catalog lists
// rely on their callers having set it).
void startList(ListId list, QString& listMode, ListState& state);

// What a query of a list is made of: its kept text and the caption line.
struct ListQueryText {
    QString sql;      // e.g. "SELECT * FROM [runs]  order by Date desc"
    QString caption;  // SearchCaption, or SearchCaption + " sort by " + SortColumns
};

// Applies the list's defaults when SortOrder is exactly empty, builds the
// query text and the caption; for the runs list, SearchActive becomes 1 when a
// condition is in force and 0 otherwise.
ListQueryText prepareListQuery(ListId id, ListState& state);
// The same for `list` while `listMode` is the current list: the runs list,
// queried while another list is current, starts from its own defaults
// instead of taking that list's condition and order.
ListQueryText listQueryFor(ListId list, const QString& listMode, ListState& state);
// After listQueryFor: the runs list was queried with its own search, which
// the lifetime figures then follow.
bool searchQueried(ListId list, const QString& listMode, const ListState& state);
QString gridCaption(const QString& searchCaption, const QString& sortColumns);

// A list's rows, read in one pass: the grid's columns only, texts kept as
// UTF-8 until a cell is shown, so reading costs little more than the engine's
// own read.
class ListRows {
  public:
    enum class Type : std::uint8_t { Null, Integer, Real, Text };

    int rowCount() const { return columns_ ? static_cast<int>(cells_.size()) / columns_ : 0; }
    int columnCount() const { return columns_; }

    Type type(int row, int column) const { return cell(row, column).type; }
    bool isNull(int row, int column) const { return type(row, column) == Type::Null; }
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    QString text(int row, int column) const;  // numbers as their plain text
    QVariant value(int row, int column) const;

  private:
    friend ListRows readListRows(const Database&, const QString&, const QVariantList&,
                                 const QStringList&);
    friend class ListPages;
    // Appends the current row of a stepped statement: field f from its
    // column source[f], null where that is -1.
    void appendRow(const Database& db, sqlite3_stmt* st, const std::vector<int>& source);
    void appendRowOf(const ListRows& other, int row);
    void appendNullRow();

    struct Cell {
        Type type = Type::Null;
        union {
            qint64 i;
            double d;
            struct {
                std::uint32_t offset;
                std::uint32_t length;
            } s;
        };
        Cell() : i(0) {}
    };
    const Cell& cell(int row, int column) const { return cells_[row * columns_ + column]; }

    int columns_ = 0;
    std::vector<Cell> cells_;
    QByteArray texts_;
};

// Runs a translated statement and reads the named fields of every row.
ListRows readListRows(const Database& db, const QString& sql, const QVariantList& params,
                      const QStringList& fields);

// Reads a list for its kept query text: the text goes through the condition
// translator, never to the engine as it is. Throws DbError, or the
// translator's error for a condition or order it refuses. With `progress`,
// the read can be followed and stopped (QueryCancelled).
ListRows readList(const Database& db, ListId id, const QString& sqlText,
                  const QueryProgress& progress = {});

// A list read for the list state: defaults applied, the query text built and
// the rows read. The state takes the changes only when the read is done, so a
// cancelled search (QueryCancelled) or a failed one leaves it as it was.
struct ListRead {
    ListQueryText text;
    ListRows rows;
};
ListRead queryList(const Database& db, ListId id, ListState& state,
                   const QueryProgress& progress = {});

// A list as the grid shows it: the row ids of its query in their order, read
// in one pass (8 bytes a row), and the rows themselves read a page at a time
// by id as they come on screen, the last few pages kept. Opening a list then
// costs the ids and a screenful, however long the list is.
class ListPages {
  public:
    static constexpr int kPageRows = 200;
    static constexpr int kKeptPages = 8;

    ListPages() = default;
    // Reads the ordered ids for a list's kept query text, which goes through
    // the condition translator as readList's does. Throws as readList.
    static ListPages read(const Database& db, ListId id, const QString& sqlText,
                          const QueryProgress& progress = {});

    int rowCount() const { return static_cast<int>(ids_.size()); }
    int columnCount() const { return static_cast<int>(fields_.size()); }
    qint64 rowId(int row) const { return ids_[static_cast<std::size_t>(row)]; }

    // A row's cells: the page that holds it and its place there.
    struct Row {
        const ListRows* page = nullptr;
        int row = 0;
    };
    // Reads the row's page from `db` unless it is kept. A row deleted since
    // the ids were read comes back all null. Throws DbError.
    Row row(const Database& db, int row);
    // Forgets the kept pages, so the rows are read again when next shown.
    void dropPages() { pages_.clear(); }

  private:
    struct Page {
        int first = 0;
        ListRows rows;
        quint64 used = 0;
    };
    QString table_;
    QStringList fields_;
    std::vector<qint64> ids_;
    std::vector<Page> pages_;
    quint64 clock_ = 0;
};

}  // namespace kestrun
