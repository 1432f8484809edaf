#include "app/Screens.h"

#include "search/Run_Search.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built, for example:
    // screens[Screen::Calculator] = [](AppState& s, DesktopApi& d, QWidget* p) { ... };
    screens[Screen::Search] = [](AppState& s, DesktopApi&, QWidget* p) { Run_Search::run(s, p); };
    return screens;
}

}  // namespace kestrun
