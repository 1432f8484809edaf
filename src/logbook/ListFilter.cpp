/*
 * Builds the order and condition fragments that the list header menu and the three pickers hand
 * back, and merges them into a ListState. UpdateList appends a new order part after a comma and a
 * new condition after " and ". Before joining, it wraps either condition in parentheses when it
 * has a bare "or". It then rebuilds the captions and the per-column flags that ShowPopUp reads.
 * The first part merged into an emptied state gets a leading blank, so a user order starts " [".
 * ShowPopUp and UpdateList test for that mark to tell a user order from a list's default order,
 * which they drop.
 */
#include "logbook/ListFilter.h"

#include "logbook/Condition.h"
#include "logbook/Values.h"

namespace kestrun {

namespace {

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

bool isNumberKind(int kind) {
    return kind == kind::WholeNumber || kind == kind::Number || kind == 6;
}

bool isTextKind(int kind) {
    return kind == kind::Text || kind == 11;
}

// A position never flagged reads as "000", with every entry enabled. A longer stored text is cut
// to three characters, so flags.at(0) to flags.at(2) are always in range.
QString flagsOf(const ListState& state, int position) {
    const QString flags = state.HeaderMenuFlags.value(position);
    return flags.leftJustified(3, QLatin1Char('0'), true);
}

// True when the condition has an "or" outside its quotes and parentheses,
// which a following " and " would split.
bool hasOpenOr(const QString& condition) {
    // Each apostrophe flips the quoted state, so a doubled apostrophe inside a value flips it
    // twice and changes nothing. Example: "[a]=1 or [b]=2" is true, while "([a]=1 or [b]=2)" and
    // "[c] Like '* or *'" are false.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c.isSpace() &&
                   condition.mid(i + 1, 3).compare(QLatin1String("or "), Qt::CaseInsensitive) ==
                       0) {
            return true;
        }
    }
    return false;
}

// The condition in parentheses when it needs them, its leading blanks kept.
QString guarded(const QString& condition) {
    // Example: " [a]=1 or [b]=2" gives " ([a]=1 or [b]=2)". A condition without an open "or" comes
    // back unchanged, leading blanks included.
    if (!hasOpenOr(condition)) return condition;
    qsizetype start = 0;
    while (start < condition.size() && condition.at(start).isSpace()) ++start;
    return condition.left(start) + QLatin1Char('(') + condition.mid(start).trimmed() +
           QLatin1Char(')');
}

// Zero-padded year, month and day joined by commas: 2001-12-31 gives "2001,12,31", the form the
// date formulas show.
QString dateParts(const QDate& d) {
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char(',') +
           QString::number(d.month()).rightJustified(2, QLatin1Char('0')) + QLatin1Char(',') +
           QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
}

// A typed value for a number column is reduced to values::leadingNumber and rendered by
// values::plainNumberText before it is put after the operator.
QString numberText(const QString& value) {
    return values::plainNumberText(values::leadingNumber(value));
}

}  // namespace

HeaderMenuEntries ShowPopUp(ListState& state, int position) {
    // A default order such as "Date desc" has no "[" at index 1 and is dropped, so the runner's
    // first pick starts a fresh order. Each entry is then enabled unless its flag is '1'.
    if (state.SortOrder.mid(1, 1) != QLatin1String("[")) state.SortOrder.clear();
    const QString flags = flagsOf(state, position);
    return {flags.at(0) != QLatin1Char('1'), flags.at(1) != QLatin1Char('1'),
            flags.at(2) != QLatin1Char('1')};
}

QString orderPart(const QString& field, bool descending) {
    return QLatin1Char('[') + field + QLatin1Char(']') +
           (descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

QString sortCaptionFor(const QString& sortOrder) {
    QString caption = sortOrder;
    caption.remove(QLatin1Char('['));
    qsizetype at;
    // Each pass handles the first remaining "]". When "d" stands two places after it, "] desc"
    // (six characters) becomes "(d)"; otherwise "] asc" (five characters) is dropped. Trace: "
    // date] asc, Course] desc" becomes " date, Course] desc", then " date, Course(d)".
    while ((at = caption.indexOf(QLatin1Char(']'))) >= 0) {
        if (caption.mid(at + 2, 1) == QLatin1String("d"))
            caption = caption.left(at) + QStringLiteral("(d)") + caption.mid(at + 6);
        else
            caption = caption.left(at) + caption.mid(at + 5);
    }
    return caption;
}

void UpdateList(ListState& state, const QString& filterColumn, const QString& order,
                const QString& where, int position, int entry) {
    // The default order must be gone before merging; otherwise ", [x] asc" would be appended to a
    // default order such as "Date desc".
    if (state.SortOrder.mid(1, 1) != QLatin1String("[")) state.SortOrder.clear();

    // A second order is joined with a comma and its column is added to SortColumns. The first
    // order goes in with a leading blank, which makes the " [" mark, and replaces SortColumns. An
    // empty order leaves SortColumns as it is.
    if (!isBlank(state.SortOrder) && !isBlank(order)) {
        state.SortOrder += QStringLiteral(", ") + order;
        state.SortColumns += QStringLiteral(", ") + filterColumn;
    } else {
        state.SortOrder += QLatin1Char(' ') + order;
        if (!order.isEmpty()) state.SortColumns = filterColumn;
    }

    // Only the text after the first "]" goes into the caption, so "[Course]= 'Park'" on column
    // Course reads as "Course" followed by the readable form of "= 'Park'".
    const qsizetype close = where.indexOf(QLatin1Char(']'));
    // The caption shows names as typed; the doubled apostrophes belong to
    // the condition only.
    const QString rest = readableCondition(close >= 0 ? where.mid(close + 1) : where);
    // Both sides are guarded before joining: " [a]=1 or [b]=2" joined with "[c]=3" gives " ([a]=1
    // or [b]=2) and [c]=3", so the "or" cannot swallow the "and".
    if (!isBlank(state.SearchWhere) && !isBlank(where)) {
        state.SearchWhere = guarded(state.SearchWhere) + QStringLiteral(" and ") + guarded(where);
        state.SearchCaption += QStringLiteral(" and ") + filterColumn + rest;
    } else {
        // The first condition goes in with a leading blank and replaces the caption, from which
        // every '#' is removed. An empty where leaves SearchWhere and the caption as they were.
        state.SearchWhere += QLatin1Char(' ') + where;
        if (!where.isEmpty()) {
            state.SearchCaption = filterColumn + rest;
            state.SearchCaption.remove(QLatin1Char('#'));
        }
    }

    // A position outside 0..35 changes no flags. The list is padded with "000" up to the position,
    // so earlier columns stay enabled. A sort in either direction disables both sort entries of
    // that column, and a filter disables its filter entry.
    if (position >= 0 && position < kHeaderMenuColumns) {
        while (state.HeaderMenuFlags.size() <= position)
            state.HeaderMenuFlags << QStringLiteral("000");
        QString flags = flagsOf(state, position);
        if (entry == menu::SortAscending || entry == menu::SortDescending) {
            flags[0] = QLatin1Char('1');
            flags[1] = QLatin1Char('1');
        } else if (entry == menu::Filter) {
            flags[2] = QLatin1Char('1');
        }
        state.HeaderMenuFlags[position] = flags;
    }

    // The sort caption is rebuilt from the whole order each time, not appended to.
    state.SortCaption = sortCaptionFor(state.SortOrder);
}

// ---------------------------------------------------------------- pickers

QString rangeStartText(const QDate& first) {
    return first.toString(QStringLiteral("yyyy/MM/dd"));
}

std::optional<DateFilter> dateFilterPart(const QString& field, const QDate& picked,
                                         const QString& pickedOperator) {
    // An empty operator or an invalid date means the picker was cancelled, so no condition is
    // made.
    if (pickedOperator.isEmpty() || !picked.isValid()) return std::nullopt;
    const QString bracketed = QLatin1Char('[') + field + QLatin1Char(']');
    // For a range, the first date follows the "B". Dots become slashes, so "2001.01.31" and
    // "2001/01/31" both parse. A first date that fails to parse gives no condition.
    if (pickedOperator.startsWith(QLatin1Char('B'))) {
        const QDate first =
            QDate::fromString(pickedOperator.mid(1).replace(QLatin1Char('.'), QLatin1Char('/')),
                              QStringLiteral("yyyy/MM/dd"));
        if (!first.isValid()) return std::nullopt;
        return DateFilter{bracketed + QStringLiteral(" between ") + dateLiteral(first) +
                              QStringLiteral(" and ") + dateLiteral(picked),
                          QStringLiteral(" in Date (") + dateParts(first) +
                              QStringLiteral(") to Date (") + dateParts(picked) + QLatin1Char(')')};
    }
    // Any other operator stands directly between the bracketed field and the date literal. For
    // example, "<=" with 2001-12-31 gives "[date]<=" plus the literal and the formula " Date
    // (2001,12,31)".
    return DateFilter{bracketed + pickedOperator + dateLiteral(picked),
                      QStringLiteral(" Date (") + dateParts(picked) + QLatin1Char(')')};
}

PickedItems pickedItemsValue(const QString& field, const QString& pickedOperator,
                             const QStringList& names) {
    // Empty names are dropped first. If none are left the result is empty; if one is left it is
    // returned bare, with the condition mark off.
    QStringList named;
    for (const QString& n : names)
        if (!n.isEmpty()) named << n;
    if (named.isEmpty()) return {};
    if (named.size() == 1) return {named.first(), false};
    // Several items that must all differ from the run's: none of them.
    const QString joiner =
        pickedOperator == QLatin1String("<>") ? QStringLiteral(" and ") : QStringLiteral(" or ");
    // Example: operator "<>" with Park and Track gives "[Course]<> 'Park' and [Course]<> 'Track'".
    // With "=", the parts are joined by " or ".
    QStringList parts;
    for (const QString& n : named)
        parts << QLatin1Char('[') + field + QLatin1Char(']') + pickedOperator + QLatin1Char(' ') +
                     quotedText(n);
    return {parts.join(joiner), true};
}

QString itemFilterPart(const QString& field, const QString& pickedOperator,
                       const PickedItems& picked) {
    // A ready condition is returned as it stands; a single name is bracketed, given the operator
    // and quoted.
    if (picked.condition) return picked.value;
    return QLatin1Char('[') + field + QLatin1Char(']') + pickedOperator + QLatin1Char(' ') +
           quotedText(picked.value);
}

bool anyOptionAllowed(int kind, int option) {
    if (isTextKind(kind)) return true;
    if (isNumberKind(kind)) return option != anyop::Global;
    return false;
}

QString anySearchText(const QString& typed, int option, int kind) {
    // A one-character value is uppercased, so "m" is compared as "M"; longer values keep their
    // case.
    const QString value = typed.size() == 1 ? typed.toUpper() : typed;
    if (isNumberKind(kind)) {
        // Only a number is compared with a number column.
        switch (option) {
            case anyop::Greater:
                return QStringLiteral("> ") + numberText(value);
            case anyop::Less:
                return QStringLiteral("< ") + numberText(value);
            case anyop::NotEqual:
                return QStringLiteral("<> ") + numberText(value);
            // Equal, Global and any other option not listed compare with "=" on a number column.
            default:
                return QStringLiteral("= ") + numberText(value);
        }
    }
    // A blank is the stored form of an unset text.
    if (value == QLatin1String(" ") && option == anyop::Equal) return QStringLiteral("= ' '");
    switch (option) {
        case anyop::Greater:
            return QStringLiteral("> ") + quotedText(value);
        case anyop::Less:
            return QStringLiteral("< ") + quotedText(value);
        case anyop::NotEqual:
            return QStringLiteral("<> ") + quotedText(value);
        case anyop::Global:
            return QStringLiteral("Like ") +
                   quotedText(QStringLiteral("**") + value + QLatin1Char('*'));
        // Equal on a text column is a contains pattern: "rain" gives "Like '*rain*'". Global puts
        // "**" in front instead, giving "Like '**rain*'".
        default:
            return QStringLiteral("Like ") +
                   quotedText(QLatin1Char('*') + value + QLatin1Char('*'));
    }
}

QString anySearchTextSeveral(const QString& value, const QStringList& more, int kind,
                             const QString& filterColumn) {
    // Text kinds get a '*' on both sides of each value; number kinds get only a trailing '*'.
    const bool text = !isNumberKind(kind);
    auto pattern = [text](const QString& v) {
        return quotedText((text ? QStringLiteral("*") : QString()) + v + QLatin1Char('*'));
    };
    // A lone blank as the first value is compared with "= ' '"; every later value uses Like.
    // Example: "rain" then "snow" on Comments give "Like '*rain*' or [Comments] Like '*snow*' ".
    QString result = value == QLatin1String(" ") ? QStringLiteral("= ' '")
                                                 : QStringLiteral("Like ") + pattern(value);
    for (const QString& v : more) {
        // Empty extra criteria are skipped, so unused picker boxes add nothing.
        if (v.isEmpty()) continue;
        result += QStringLiteral(" or [") + filterColumn + QStringLiteral("] Like ") + pattern(v) +
                  QLatin1Char(' ');
    }
    return result;
}

QString anyFilterPart(const QString& field, const QString& tail) {
    const QString part = QLatin1Char('[') + field + QStringLiteral("] ") + tail;
    // The test is a case-sensitive substring test, so a tail such as "Like '*storm*'" is also put
    // in parentheses, which leaves its meaning unchanged.
    if (tail.contains(QLatin1String("or"))) return QLatin1Char('(') + part + QLatin1Char(')');
    return part;
}

}  // namespace kestrun
