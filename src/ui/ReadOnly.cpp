/*
 * Shows the session's read-only reason, when there is one, and reports that the change must be
 * refused.
 */
#include "ui/ReadOnly.h"

#include "ui/AppState.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"

namespace kestrun {

bool writesRefused(const Session& state, QWidget* parent) {
    // An empty reason means the logbook may be changed.
    if (state.ReadOnlyReason.isEmpty()) return false;
    MessageBox::information(parent, product::kName, state.ReadOnlyReason);
    return true;
}

}  // namespace kestrun
