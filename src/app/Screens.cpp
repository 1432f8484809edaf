#include "app/Screens.h"

#include "browse/ResetTotals.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built, for example:
    // screens[Screen::Calculator] = [](AppState& s, DesktopApi& d, QWidget* p) { ... };
    screens[Screen::ResetTotals] = [](AppState& s, DesktopApi& d, QWidget* p) {
        ResetTotals::open(s, d, p);
    };
    return screens;
}

}  // namespace kestrun
