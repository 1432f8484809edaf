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
        default:
            return QStringLiteral("Milestone");
    }
}

// The condition part for "Filter for...", empty when the picker was
// cancelled.
QString filterPart(AppState& app, QWidget* parent, const HeaderClick& click) {
    const QString& field = app.FilterColumn;
    if (click.kind == kind::Date) {
        const DatePick picked = Search_Date::SelDate(parent);
        const auto part = dateFilterPart(field, picked.SelDate, picked.PickedOperator);
        if (!part) return {};
        app.SearchDateFormula = part->formula;
        return part->where;
    }
    if (click.kind <= -1 && click.kind >= -4) {
        const auto picked = Search_Table::Sel(app, parent, click.kind);
        if (!picked) return {};
        return itemFilterPart(itemField(click.kind), picked->PickedOperator, picked->PickedValue);
    }
    const auto tail = Search_Any::ShowSearch(field, parent, click.kind);
    if (!tail) return {};
    return anyFilterPart(field, *tail);
}

}  // namespace

void runHeaderMenu(AppState& app, QMenu& listPopUp, QWidget* parent, const HeaderClick& click) {
    const HeaderMenuEntries entries = ShowPopUp(app, click.position);
    const QList<QAction*> actions = listPopUp.actions();
    if (actions.size() < 3) return;
    actions[menu::SortAscending]->setEnabled(entries.sortAscending);
    actions[menu::SortDescending]->setEnabled(entries.sortDescending);
    actions[menu::Filter]->setEnabled(entries.filter);

    QAction* chosen = listPopUp.exec(QCursor::pos());
    const int entry = static_cast<int>(actions.indexOf(chosen));
    if (entry < 0) return;

    app.FilterColumn = click.field;
    QString order;
    QString where;
    if (entry == menu::SortAscending || entry == menu::SortDescending) {
        order = orderPart(click.field, entry == menu::SortDescending);
    } else {
        where = filterPart(app, parent, click);
        // A cancelled picker changes nothing, and the column can still be filtered.
        if (where.isEmpty()) return;
    }
    UpdateList(app, app.FilterColumn, order, where, click.position, entry);
}

}  // namespace kestrun
