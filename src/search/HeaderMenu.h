// The column header menu of the Data tab lists: "Sort Ascending", "Sort
// Descending" and "Filter for..." at the mouse, the filter's value asked for
// by the picker that suits the column, and the result merged into the list
// state. The list queries itself again afterwards.
#pragma once

#include "ui/DesktopApi.h"

#include <QString>

#include <optional>

class QMenu;
class QWidget;

namespace kestrun {

struct Lists;
struct Session;

// What "Filter for..." adds to the list's condition: the condition part, and
// for a date column the formula the reports print.
struct PickedCriteria {
    QString where;
    std::optional<QString> SearchDateFormula;
};

// Asks for the filter's value with the picker that suits the column's data
// type `kind` (dates, catalog items, anything else); none when cancelled.
std::optional<PickedCriteria> pickCriteria(const Session& session, const QString& field,
                                           QWidget* parent, int kind);

// Shows `listPopUp` (entries ListPop_0 to ListPop_2) for the clicked column
// and handles the chosen entry before it returns. FilterColumn holds the
// column's caption on entry.
void runHeaderMenu(const Session& session, Lists& lists, QMenu& listPopUp, QWidget* parent,
                   const HeaderClick& click);

}  // namespace kestrun
