#include "app/Screens.h"

#include "browse/ResetTotals.h"
#include "reports/PrintOpt.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    screens[Screen::PrintOptions] = [](AppState& s, DesktopApi& d, QWidget* p) {
        PrintOpt dialog(s, d, p);
        dialog.exec();
    };
    screens[Screen::ResetTotals] = [](AppState& s, DesktopApi& d, QWidget* p) {
        ResetTotals::open(s, d, p);
    };
    return screens;
}

}  // namespace kestrun
