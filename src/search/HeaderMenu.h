// The column header menu of the Data tab lists: "Sort Ascending", "Sort
// Descending" and "Filter for..." at the mouse, the filter's value asked for
// by the picker that suits the column, and the result merged into the list
// state. The list queries itself again afterwards.
#pragma once

#include "ui/DesktopApi.h"

class QMenu;
class QWidget;

namespace kestrun {

struct AppState;

// Shows `listPopUp` (entries ListPop_0 to ListPop_2) for the clicked column
// and handles the chosen entry before it returns. FilterColumn holds the
// column's caption on entry.
void runHeaderMenu(AppState& app, QMenu& listPopUp, QWidget* parent, const HeaderClick& click);

}  // namespace kestrun
