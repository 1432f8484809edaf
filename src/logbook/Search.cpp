/*
 * Turns the search dialog's choices into a condition text and caption in ListState, and keeps the
 * field, value and operator in RunSearch. A catalog search compares a name directly. An
 * other-field search first pads typed times to their stored width. A numeric field is then reduced
 * to a plain number, and a text field is wrapped in '*' wild cards and matched with Like or Not
 * Like. otherFields is the one table behind both the entries shown and the numeric-or-text choice,
 * and optionalFieldNames labels its optional rows by index.
 */
#include "logbook/Search.h"

#include "logbook/Condition.h"
#include "logbook/Values.h"

#include <algorithm>

namespace kestrun {

namespace {

// A field missing from otherFields counts as not numeric, so it takes the text path.
bool isNumericField(const QString& field) {
    for (const OtherField& f : otherFields())
        if (f.field == field) return !f.text;
    return false;
}

// The condition of a text search: "=" and "<>" match the pattern, as the
// runner expects of a value with wild cards; ">" and "<=" compare the text.
QString textCondition(const QString& field, int searchOperator, const QString& pattern) {
    // The brackets keep field names with spaces usable in the condition.
    const QString bracketed = QLatin1Char('[') + field + QLatin1Char(']');
    switch (searchOperator) {
        // With Like, "=" lets the wild cards in the pattern match rather than being compared
        // literally.
        case 1:
            return bracketed + QStringLiteral(" Like ") + quotedText(pattern) + QLatin1Char(' ');
        case 2:
            return bracketed + QStringLiteral(" Not Like ") + quotedText(pattern) +
                   QLatin1Char(' ');
        // Operators 3 and 4, and any unknown number, compare the text with the operator text. An
        // unknown number ends up as "=" without Like.
        default:
            return bracketed + searchOperatorText(searchOperator) + QLatin1Char(' ') +
                   quotedText(pattern) + QLatin1Char(' ');
    }
}

}  // namespace

// Any number outside 2 to 4, including 0 and 1, yields "=".
QString searchOperatorText(int searchOperator) {
    switch (searchOperator) {
        case 2:
            return QStringLiteral("<>");
        case 3:
            return QStringLiteral(">");
        case 4:
            return QStringLiteral("<=");
        default:
            return QStringLiteral("=");
    }
}

const CatalogSearch& catalogSearch(CatalogKind kind) {
    // all[kind] reads by position, so these rows must stay in the order of CatalogKind's numeric
    // values.
    static const CatalogSearch all[] = {
        {CatalogKind::Course, QStringLiteral("Course"), QStringLiteral("Course")},
        {CatalogKind::Milestone, QStringLiteral("Milestone"), QStringLiteral("Milestone")},
        {CatalogKind::Type, QStringLiteral("Type"), QStringLiteral("Type of Run")},
        {CatalogKind::Shoe, QStringLiteral("Shoe"), QStringLiteral("Shoes")},
    };
    return all[static_cast<int>(kind)];
}

std::vector<CatalogItem> catalogByName(const std::vector<CatalogItem>& items) {
    // The sort works on a copy, so the caller's order is untouched. stable_sort keeps names that
    // are equal apart from case in their original relative order.
    std::vector<CatalogItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const CatalogItem& a, const CatalogItem& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

const std::vector<OtherField>& otherFields() {
    // A row with optionalIndex 0 or above takes its shown text from optionalFieldNames at that
    // index. When text is false the row is searched as a number. Time of Day, Pace and Total Time
    // are searched as text.
    static const std::vector<OtherField> fields{
        {QStringLiteral("Total Time"), QStringLiteral("TotalTime"), -1, true, true},
        {QStringLiteral("Distance"), QStringLiteral("DistTot"), -1, false, false},
        {QStringLiteral("Pace"), QStringLiteral("PaceTot"), -1, true, true},
        {QStringLiteral("Time of Day"), QStringLiteral("Time"), -1, true, true},
        {QStringLiteral("Temperature"), QStringLiteral("Temp"), -1, false, false},
        {QStringLiteral("Comments"), QStringLiteral("Comments"), -1, false, true},
        {QString(), QStringLiteral("Weight"), 4, false, false},
        {QString(), QStringLiteral("Pulse"), 5, false, false},
        {QString(), QStringLiteral("Calories"), 9, false, false},
        {QString(), QStringLiteral("Steps"), 7, false, false},
        {QString(), QStringLiteral("Peddist"), 8, false, false},
        {QString(), QStringLiteral("OptText"), 10, false, true},
    };
    return fields;
}

QStringList otherFieldEntries(const QStringList& optionalFieldNames) {
    QStringList entries;
    for (const OtherField& f : otherFields()) {
        if (f.optionalIndex < 0) {
            entries << f.entry;
            continue;
        }
        // value() gives an empty string past the list's end, so a short name list shows
        // kOptionalNotUsed instead of reading out of range.
        const QString name = optionalFieldNames.value(f.optionalIndex);
        entries << (name.isEmpty() ? kOptionalNotUsed : name);
    }
    return entries;
}

QStringList optionalFieldNames(const Runner& runner) {
    // Eleven slots make indexes 4 to 10 valid; slots 0 to 3 and 6 always stay empty.
    QStringList names(11);
    // When weight is used it takes slot 4 and both field5 and field6 are ignored. Otherwise field5
    // fills slot 4 and field6 fills slot 9.
    if (runner.useWeight) {
        names[4] = QStringLiteral("Weight");
    } else {
        if (runner.use5) names[4] = runner.field5;
        if (runner.use6) names[9] = runner.field6;
    }
    if (runner.use1) names[5] = runner.field1;
    if (runner.use3) names[7] = runner.field3;
    if (runner.use4) names[8] = runner.field4;
    if (runner.useText) names[10] = runner.optionalText;
    return names;
}

PaddedValue padSearchValue(const QString& field, const QString& typed) {
    int spaces = 0;
    // The spaces needed are 5 minus (colon index + 1). "7:30" has its colon at index 1, giving 3
    // spaces ("   7:30"), and "12:05" gets 2. Text with no colon gets 5.
    if (field == QLatin1String("PaceTot")) {
        // The stored pace has its colon fifth ("   7:30", "  12:05").
        spaces = 5 - static_cast<int>(typed.indexOf(QLatin1Char(':')) + 1);
        if (spaces < 0)
            return {typed, QStringLiteral("A pace has at most four characters before its colon, "
                                          "for example 7:30 or 12:05.")};
    } else if (field == QLatin1String("TotalTime")) {
        // The stored total time is eight characters wide ("   45:30", " 1:05:30").
        const qsizetype colons = typed.count(QLatin1Char(':'));
        const int colon = static_cast<int>(typed.indexOf(QLatin1Char(':')) + 1);
        // With no colon, the text is padded to 8 characters. With one colon it stands sixth:
        // "45:30" gives 6 - 3 = 3 spaces. With two colons the first stands third: "1:05:30" gives
        // 3 - 2 = 1 space.
        if (colons == 0)
            spaces = 8 - static_cast<int>(typed.size());
        else if (colons == 1)
            spaces = 6 - colon;
        else
            spaces = 3 - colon;
        if (spaces < 0)
            return {typed, QStringLiteral("A total time is at most eight characters long, "
                                          "for example 45:30 or 1:05:30.")};
    }
    // Fields other than pace and total time get zero spaces and pass through unchanged.
    return {QString(spaces, QLatin1Char(' ')) + typed, {}};
}

void searchCatalogItem(ListState& list, RunSearch& search, const QString& field, int searchOperator,
                       const QString& name) {
    const QString op = searchOperatorText(searchOperator);
    // A catalog search always sets SearchActive 1, as a text search does; a numeric other-field
    // search sets 2.
    search.SearchOperator = searchOperator;
    search.SearchField = field;
    search.SearchValue = name;
    list.SearchWhere = QLatin1Char('[') + field + QLatin1Char(']') + op + QLatin1Char(' ') +
                       quotedText(name) + QLatin1Char(' ');
    list.SearchCaption = field + op + name;
    list.SearchActive = 1;
}

OtherFieldResult searchOtherField(ListState& list, RunSearch& search, const QString& entry,
                                  int searchOperator, const QString& typed) {
    // The field comes from search.SearchField, set before the call; this function writes only the
    // operator, caption, value and condition.
    const QString field = search.SearchField;
    const PaddedValue padded = padSearchValue(field, typed);
    // Returning before any assignment leaves the list and search state of the previous search in
    // place.
    if (!padded.error.isEmpty()) return {typed, padded.error};
    const QString op = searchOperatorText(searchOperator);
    search.SearchOperator = searchOperator;
    search.SearchFieldCaption = entry + op + typed;
    if (isNumericField(field)) {
        // Only a number reaches the condition; the chart reads it back.
        search.SearchValue = values::plainNumberText(values::leadingNumber(typed));
        list.SearchWhere = QLatin1Char('[') + field + QLatin1Char(']') + op + QLatin1Char(' ') +
                           search.SearchValue;
        list.SearchActive = 2;
    } else {
        // A padded time matches the stored value from its start, so it gets only a trailing '*' ("
        // 7:30*"). Other text gets '*' on both sides so it matches anywhere.
        const bool timeField =
            field == QLatin1String("PaceTot") || field == QLatin1String("TotalTime");
        search.SearchValue = timeField ? padded.text + QLatin1Char('*')
                                       : QLatin1Char('*') + padded.text + QLatin1Char('*');
        list.SearchWhere = textCondition(field, searchOperator, search.SearchValue);
        list.SearchActive = 1;
    }
    // The caption shows the padded text, not the value with its wild cards.
    list.SearchCaption = entry + op + padded.text;
    return {padded.text, {}};
}

void searchTheRunsList(ListState& list, QString& listMode, int& listKind) {
    // When the runs list is already current, nothing changes and its current order stays.
    if (listIdForMode(listMode) == ListId::Runs) return;
    const ListInfo& runs = listInfo(ListId::Runs);
    listMode = runs.mode;
    listKind = static_cast<int>(ListId::Runs);
    list.SortOrder = runs.sortOrder;
    list.SortCaption = runs.sortCaption;
    // The other list's sort columns and header menu flags are reset so they do not carry over to
    // the runs.
    list.SortColumns = QStringLiteral(" ");
    list.HeaderMenuFlags.clear();
}

}  // namespace kestrun
