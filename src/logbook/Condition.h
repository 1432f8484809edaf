// Search conditions, sort orders and report selections, read into SQLite.
//
// The program keeps these as texts in the shapes the user's search built
// ("[Course]= 'Park Loop' ", "[date] between #03/01/2001# and #03/31/2001#",
// " [date] asc, [Course] desc", "{Runs.Date}<= Date (2001,12,31)"): captions
// and report selections are derived from them. They are never handed to the
// engine as they are. This module reads them with a small grammar and writes a
// statement with bound parameters whose column names come from a whitelist;
// anything it cannot read is refused with a ConditionError.
//
// Accepted: fields as [Name], Name, [table].[Name] or, in report selections,
// {Table.Name}; = <> < > <= >=; Like 'pattern' with * and ? as wild cards;
// between a and b; Is [Not] Null; Not; And; Or; parentheses. Values: quoted
// texts ('...' or "..." with the quote doubled inside), numbers, dates as
// #month/day/year# or #yyyy-mm-dd# (never in the locale's order) and
// Date (y,m,d). Report selections also take "in a to b" as a range.
#pragma once

#include "logbook/Database.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "logbook/Error.h"

namespace kestrun {

// Its message says what could not be read and why.
class ConditionError : public Error {
  public:
    using Error::Error;
};

// SQL text with `?` placeholders and their values, in order.
struct BoundSql {
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.isEmpty(); }
};

// Prepares the statement and binds its values.
Statement prepareBound(const Database& db, const BoundSql& query);

// What a column holds, so that a date is not compared with a number.
enum class ColumnKind { Text, Number, Date };

struct TableColumns {
    QString table;
    QList<QPair<QString, ColumnKind>> columns;

    // The column as spelled in the file, found without regard to case; null
    // when the table has no such column.
    const QPair<QString, ColumnKind>* find(const QString& name) const;
};

// runs, Courses, Milestones, Types, Shoes or Events, found without regard to
// case. Throws ConditionError for any other name.
const TableColumns& logbookTable(const QString& name);

// A condition without the word WHERE. The result is a bare SQL condition, or
// empty when the text is blank (no restriction).
BoundSql translateWhere(const QString& condition, const TableColumns& table);

// An ORDER BY list without the words ORDER BY: fields joined by ",", each with
// an optional asc or desc. The result is the bare list, empty when blank.
BoundSql translateOrder(const QString& order, const TableColumns& table);

// The statement of a list from its condition and order texts:
// SELECT * FROM table [WHERE ...] [ORDER BY ...].
BoundSql selectRows(const TableColumns& table, const QString& condition, const QString& order);

// A whole statement as the lists and charts keep it, for example
// "SELECT * FROM [runs]  WHERE [Course]= 'Park Loop'  order by Date desc".
BoundSql translateSelect(const QString& selectText);

// A report selection formula such as "{Runs.Course}= 'Park Loop' " or
// "{Runs.Date}  in Date (2001,01,01) to Date (2001,12,31)". The table part
// of each field must be `table`. A bare condition, empty when blank.
BoundSql translateReportFormula(const QString& formula, const TableColumns& table);

// Report sort fields such as "-{Runs.Date }" (descending) and "+{Runs. date}"
// (ascending); blank entries are skipped. The bare ORDER BY list.
BoundSql translateReportSort(const QStringList& sortFields, const TableColumns& table);

// Builders for the condition texts the screens keep. A date is always
// written month/day/year whatever the locale ("#03/01/2001#"); a typed text
// is quoted with its apostrophes doubled ("'O''Brien'").
QString dateLiteral(const QDate& date);
QString quotedText(const QString& text);
// A condition as the runner reads it in a caption: its quoted texts with
// their apostrophes single again ("[Course]= 'O''Brien'" reads
// "[Course]= 'O'Brien'"). Never executed or parsed again.
QString readableCondition(const QString& condition);

}  // namespace kestrun
