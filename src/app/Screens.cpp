#include "app/Screens.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built, for example:
    // screens[Screen::Calculator] = [](AppState& s, DesktopApi& d, QWidget* p) { ... };
    return screens;
}

}  // namespace kestrun
