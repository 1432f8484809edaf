#include "app/Screens.h"

#include "reports/PrintOpt.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    screens[Screen::PrintOptions] = [](AppState& s, DesktopApi& d, QWidget* p) {
        PrintOpt dialog(s, d, p);
        dialog.exec();
    };
    return screens;
}

}  // namespace kestrun
