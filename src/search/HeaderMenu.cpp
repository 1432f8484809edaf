/*
 * Runs a list column header's pop-up menu. Enabled entries come from ShowPopUp. A sort entry
 * builds an ORDER part, and a filter entry opens a picker that matches the column's kind: a date
 * picker, a table picker for kinds -1 to -4, or a free-text search. The result goes to UpdateList
 * together with the entry chosen.
 */
#include "search/HeaderMenu.h"

#include "logbook/ListFilter.h"
#include "search/Search_Any.h"
#include "search/Search_Date.h"
#include "search/Search_Table.h"
#include "ui/AppState.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace kestrun {

namespace {

QString itemField(int kind) {
    switch (kind) {
        case -1:
            return QStringLiteral("Course");
        case -2:
            return QStringLiteral("Type");
        case -3:
            return QStringLiteral("Shoe");
        // Any other kind, in practice -4 from pickCriteria, maps to Milestone.
        default:
            return QStringLiteral("Milestone");
    }
}

}  // namespace

std::optional<PickedCriteria> pickCriteria(const Session& session, const QString& field,
                                           QWidget* parent, int kind) {
    if (kind == kind::Date) {
        const DatePick picked = Search_Date::SelDate(parent);
        const auto part = dateFilterPart(field, picked.SelDate, picked.PickedOperator);
        // A cancelled date pick gives no part, and nothing is changed.
        if (!part) return std::nullopt;
        // Only the date picker supplies a SearchDateFormula; the other pickers leave it empty.
        return PickedCriteria{part->where, part->formula};
    }
    if (kind <= -1 && kind >= -4) {
        const auto picked = Search_Table::Sel(session, parent, kind);
        if (!picked) return std::nullopt;
        return PickedCriteria{
            itemFilterPart(itemField(kind), picked->PickedOperator, picked->PickedValue), {}};
    }
    const auto tail = Search_Any::ShowSearch(field, parent, kind);
    if (!tail) return std::nullopt;
    return PickedCriteria{anyFilterPart(field, *tail), {}};
}

void runHeaderMenu(const Session& session, Lists& lists, QMenu& listPopUp, QWidget* parent,
                   const HeaderClick& click) {
    const HeaderMenuEntries entries = ShowPopUp(lists, click.position);
    const QList<QAction*> actions = listPopUp.actions();
    // The menu must have at least three actions, because they are indexed by the menu:: positions.
    if (actions.size() < 3) return;
    actions[menu::SortAscending]->setEnabled(entries.sortAscending);
    actions[menu::SortDescending]->setEnabled(entries.sortDescending);
    actions[menu::Filter]->setEnabled(entries.filter);

    QAction* chosen = listPopUp.exec(QCursor::pos());
    // A dismissed menu returns null, and indexOf gives -1, so the function returns.
    const int entry = static_cast<int>(actions.indexOf(chosen));
    if (entry < 0) return;

    // FilterColumn is set before the picker runs, so it changes even if the picker is then
    // cancelled.
    lists.FilterColumn = click.field;
    QString order;
    QString where;
    if (entry == menu::SortAscending || entry == menu::SortDescending) {
        order = orderPart(click.field, entry == menu::SortDescending);
    } else {
        const auto picked = pickCriteria(session, lists.FilterColumn, parent, click.kind);
        // A cancelled picker changes nothing, and the column can still be filtered.
        if (!picked || picked->where.isEmpty()) return;
        where = picked->where;
        if (picked->SearchDateFormula) lists.SearchDateFormula = *picked->SearchDateFormula;
    }
    // The chosen entry is passed on so UpdateList can tell sorting from filtering.
    UpdateList(lists, lists.FilterColumn, order, where, click.position, entry);
}

}  // namespace kestrun
