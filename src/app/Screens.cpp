#include "app/Screens.h"

#include "reports/PrintOpt.h"
#include "search/Run_Search.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    screens[Screen::PrintOptions] = [](AppState& s, DesktopApi& d, QWidget* p) {
        PrintOpt dialog(s, d, p);
        dialog.exec();
    };
    screens[Screen::Search] = [](AppState& s, DesktopApi&, QWidget* p) { Run_Search::run(s, p); };
    return screens;
}

}  // namespace kestrun
