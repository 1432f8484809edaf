#include "app/Screens.h"

#include "app/DeskTop.h"
#include "browse/ResetTotals.h"
#include "reports/PrintOpt.h"
#include "runentry/RunLog.h"
#include "search/Run_Search.h"

#include <QDockWidget>

namespace kestrun {

namespace {

// The run entry screen: the summary panel is hidden while it is open, and
// the calendar of the current tab moves to the run's date when it closes.
void openRunEntry(AppState& state, DesktopApi& desktop, QWidget* parent) {
    QDockWidget* panel =
        parent ? parent->findChild<QDockWidget*>(QStringLiteral("RightPanel")) : nullptr;
    if (panel) panel->hide();
    auto* screen = new RunLog(state, desktop, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowModality(Qt::ApplicationModal);
    QObject::connect(screen, &QDialog::finished, screen, [panel, &desktop] {
        if (panel) panel->show();
        if (auto* desk = dynamic_cast<DeskTop*>(&desktop)) desk->showCurrentCalendar();
    });
    screen->openRun();
}

}  // namespace

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built.
    screens[Screen::RunEntry] = openRunEntry;
    screens[Screen::ResetTotals] = [](AppState& s, DesktopApi& d, QWidget* p) {
        ResetTotals::open(s, d, p);
    };
    screens[Screen::PrintOptions] = [](AppState& s, DesktopApi& d, QWidget* p) {
        PrintOpt dialog(s, d, p);
        dialog.exec();
    };
    screens[Screen::Search] = [](AppState& s, DesktopApi&, QWidget* p) { Run_Search::run(s, p); };
    return screens;
}

}  // namespace kestrun
