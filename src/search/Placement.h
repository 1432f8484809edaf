// Where the search dialogs stand: centred in the part of the desktop left of
// the docked summary panel.
#pragma once

class QWidget;

namespace kestrun {

void placeLeftOfPanel(QWidget* dialog);

}  // namespace kestrun
