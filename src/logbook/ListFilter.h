// Sorting and filtering a list column by column: the order and condition
// parts the column header menu builds, how they are merged into the list
// state, and the texts the three criteria pickers hand back. Values are
// quoted with their apostrophes doubled; the merged texts are executed only
// through the condition translator.
#pragma once

#include "logbook/ListQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrun {

// Entries of the header menu, by index.
namespace menu {
inline constexpr int SortAscending = 0;
inline constexpr int SortDescending = 1;
inline constexpr int Filter = 2;
}  // namespace menu

// Flags of HeaderMenuFlags are kept per column position (0 to 35) as three
// characters, "1" where the entry is disabled: ascending, descending, filter.
inline constexpr int kHeaderMenuColumns = 36;

struct HeaderMenuEntries {
    bool sortAscending = true;
    bool sortDescending = true;
    bool filter = true;
};

// Before the menu shows: a default order is dropped as soon as the runner
// starts to sort or filter (user orders begin " ["); the entries of the
// column that are still allowed.
HeaderMenuEntries ShowPopUp(ListState& state, int position);

// "[field] asc" or "[field] desc".
QString orderPart(const QString& field, bool descending);

// The readable form of an order list: " [date] asc, [Course] desc" gives
// " date, Course(d)".
QString sortCaptionFor(const QString& sortOrder);

// Merges an order part or a condition part chosen on the column at
// `position` with menu entry `entry` into the list state. `filterColumn` is
// the column's field name, used in the captions. A condition that holds an
// "or" of its own is put in parentheses when it is joined with another, so
// that " and " cannot split it.
void UpdateList(ListState& state, const QString& filterColumn, const QString& order,
                const QString& where, int position, int entry);

// ---------------------------------------------------------------- pickers

// The date picker's result: the picked date (the last one of a range) and
// the operator, "=", "<>", ">", "<=" or "B" + the first date as
// "yyyy/mm/dd". Empty operator: cancelled, no condition.
struct DateFilter {
    QString where;    // "[date]<=#12/31/2001#", "[date] between #..# and #..#"
    QString formula;  // " Date (2001,12,31)", " in Date (...) to Date (...)"
};
std::optional<DateFilter> dateFilterPart(const QString& field, const QDate& picked,
                                         const QString& pickedOperator);
// "yyyy/mm/dd", the first date's text after "B".
QString rangeStartText(const QDate& first);

// The item picker's result: one name as it stands, or for several names a
// complete condition ("[Course]= 'Park' or [Course]= 'Track'"). The mark of
// a ready condition stands beside the value, never in it: a name may itself
// begin with "*".
struct PickedItems {
    PickedItems() = default;
    PickedItems(QString name, bool isCondition = false)  // a bare name converts
        : value(std::move(name)), condition(isCondition) {}
    QString value;
    bool condition = false;
    bool isEmpty() const { return value.isEmpty(); }
};

// The item picker's result for ticked names. Items that must all differ are
// joined with " and " instead of " or ". Empty when no name was ticked.
PickedItems pickedItemsValue(const QString& field, const QString& pickedOperator,
                             const QStringList& names);

// The condition part of an item pick: the ready condition of several items,
// or "[Course]= 'Park Loop'" for one name.
QString itemFilterPart(const QString& field, const QString& pickedOperator,
                       const PickedItems& picked);

// Options of the free-text picker, by index.
namespace anyop {
inline constexpr int Equal = 0;
inline constexpr int Greater = 1;
inline constexpr int Less = 2;
inline constexpr int Global = 3;
inline constexpr int NotEqual = 4;
}  // namespace anyop

// Which of the free-text picker's five options a column kind allows: all
// but "Global" for numbers, all five for texts, none otherwise.
bool anyOptionAllowed(int kind, int option);

// The free-text picker's condition tail for one criterion: "= 5",
// "Like '*rain*'", "Like '**rain*'", "> 'M'". A value of a number column is
// read as a number; a text value is quoted.
QString anySearchText(const QString& value, int option, int kind);
// For several criteria on `filterColumn`: "Like '*rain*' or [Comments] Like
// '*snow*' ".
QString anySearchTextSeveral(const QString& value, const QStringList& more, int kind,
                             const QString& filterColumn);

// The condition part of a free-text pick: "[Comments] Like '*rain*'", in
// parentheses when the tail holds "or".
QString anyFilterPart(const QString& field, const QString& tail);

}  // namespace kestrun
