// The run search: one field of the runs compared with one value, written
// into the list state as a condition text, plus the fields the chart reads
// for a numeric search. The texts keep the shapes the captions, the chart and
// the reports expect; they are executed only through the condition
// translator, and every typed value is quoted with its apostrophes doubled.
#pragma once

#include "logbook/ListQuery.h"
#include "logbook/Rows.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kestrun {

// The run search's own fields; the condition itself is in the list state.
struct RunSearch {
    QString SearchField;         // the runs field of the last dialog search
    QString SearchValue;         // its value
    int SearchOperator = 1;      // 1 "=", 2 "<>", 3 ">", 4 "<="
    QString SearchFieldCaption;  // "Distance>5" for a numeric search
};

// "=", "<>", ">" or "<=" for the comparison numbers 1 to 4 ("=" otherwise).
QString searchOperatorText(int searchOperator);

// A catalog as the search offers it: the runs field holding the item's name.
struct CatalogSearch {
    CatalogKind kind;
    QString field;   // "Course", "Milestone", "Type", "Shoe"
    QString column;  // caption of the name column: "Course", ..., "Shoes"
};
const CatalogSearch& catalogSearch(CatalogKind kind);

// Catalog items in name order, as the search and the item picker list them.
std::vector<CatalogItem> catalogByName(const std::vector<CatalogItem>& items);

// The "Other Fields" entries, by list position.
struct OtherField {
    QString entry;           // shown text; empty for an optional field
    QString field;           // runs field
    int optionalIndex = -1;  // OptionalFieldNames index giving the entry
    bool time = false;       // typed as "mm:ss" or "hh:mm:ss"
    bool text = false;       // compared as text with a pattern
};
const std::vector<OtherField>& otherFields();

inline const QString kOptionalNotUsed = QStringLiteral("Optional field not used");

// The twelve entries shown, the optional ones named from `optionalFieldNames`
// (kOptionalNotUsed where a name is missing or empty).
QStringList otherFieldEntries(const QStringList& optionalFieldNames);

// The names of the optional fields by index (4 weight, 5, 7, 8, 9, 10 the
// text field), from the runner's preferences; other indexes are empty.
QStringList optionalFieldNames(const Runner& runner);

// Typed times padded to their stored width: a pace so that its colon stands
// fifth, a total time to eight characters. A text that is already too long
// to pad is refused with a message.
struct PaddedValue {
    QString text;
    QString error;  // empty when the text is usable
};
PaddedValue padSearchValue(const QString& field, const QString& typed);

// Searching a catalog item by name: "[Course]= 'Park Loop' ", caption
// "Course=Park Loop", SearchActive 1.
void searchCatalogItem(ListState& list, RunSearch& search, const QString& field, int searchOperator,
                       const QString& name);

// Searching one of the other fields with the typed value (already upper
// case). `entry` is the text of the field's list entry. Text fields are
// compared with a pattern: "=" and "<>" as Like and Not Like, so that the
// wild cards match; numeric fields with the value read as a number. Returns
// the value as it now stands in the box (padded), or an error message with
// nothing changed.
struct OtherFieldResult {
    QString shown;
    QString error;
};
OtherFieldResult searchOtherField(ListState& list, RunSearch& search, const QString& entry,
                                  int searchOperator, const QString& typed);

// A search restricts the runs: when another list is current, the runs list
// becomes the current one, with its own default order, so that the other
// list's order and menu flags are not applied to the runs.
void searchTheRunsList(ListState& list, QString& listMode, int& listKind);

}  // namespace kestrun
