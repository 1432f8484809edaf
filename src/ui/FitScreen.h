// Windows on small screens: a window whose contents need more room than the
// screen offers shows them in a scroll area instead of cutting them off.
#pragma once

class QWidget;

namespace kestrun {

// Acts when the window is shown (at once if it is visible): nothing where
// the window fits its screen; otherwise its layout moves into a scroll area
// and the window takes the room the screen has.
void scrollWhenTooBig(QWidget* window);

}  // namespace kestrun
