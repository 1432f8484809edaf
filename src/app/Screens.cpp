#include "app/Screens.h"

#include "catalogs/CatalogEditor.h"
#include "catalogs/EventEditor.h"
#include "reports/PrintOpt.h"

namespace kestrun {

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    screens[Screen::PrintOptions] = [](AppState& s, DesktopApi& d, QWidget* p) {
        PrintOpt dialog(s, d, p);
        dialog.exec();
    };
    const std::pair<Screen, CatalogKind> editors[] = {
        {Screen::CourseEditor, CatalogKind::Course},
        {Screen::MilestoneEditor, CatalogKind::Milestone},
        {Screen::TypeEditor, CatalogKind::Type},
        {Screen::ShoeEditor, CatalogKind::Shoe}};
    for (const auto& [screen, kind] : editors) {
        screens[screen] = [kind = kind](AppState& s, DesktopApi& d, QWidget* p) {
            CatalogEditor dialog(kind, s, d, p);
            dialog.exec();
        };
    }
    screens[Screen::EventEditor] = [](AppState& s, DesktopApi& d, QWidget* p) {
        EventEditor dialog(s, d, p);
        dialog.exec();
    };
    return screens;
}

}  // namespace kestrun
