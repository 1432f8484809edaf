#include "app/Screens.h"

#include "app/DeskTop.h"
#include "app/LaunchUpgradeTool.h"
#include "browse/ResetTotals.h"
#include "calculator/Calculator.h"
#include "catalogs/CatalogEditor.h"
#include "catalogs/EventEditor.h"
#include "reports/PrintOpt.h"
#include "runentry/RunLog.h"
#include "runners/List_Logs.h"
#include "runners/Preference.h"
#include "search/Run_Search.h"
#include "ui/AppState.h"
#include "ui/FitScreen.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/SummaryPanel.h"

#include <QDockWidget>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace kestrun {

namespace {

// The run entry screen: the summary panel is hidden while it is open, and
// the calendar of the current tab moves to the run's date when it closes.
void openRunEntry(AppState& state, DesktopApi& desktop, QWidget* parent, ScreenCall& call) {
    // The screen reads and writes the logbook from its first line on.
    if (!state.LogDb) {
        MessageBox::warning(parent, product::kName,
                            QStringLiteral("No logbook is open, so no run can be entered. "
                                           "Choose a logbook from the list of logbooks."));
        return;
    }
    QDockWidget* panel =
        parent ? parent->findChild<QDockWidget*>(QStringLiteral("RightPanel")) : nullptr;
    if (panel) panel->hide();
    auto* screen = new RunLog(state, desktop, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowModality(Qt::ApplicationModal);
    scrollWhenTooBig(screen);
    QObject::connect(screen, &QDialog::finished, screen, [panel, closed = call.closed] {
        if (panel) panel->show();
        if (closed) closed();
    });
    const RunRequest* request = call.as<RunRequest>();
    screen->openRun(request ? *request : RunRequest{});
}

// Shows a non-modal screen as a child window of the desktop at a fixed place
// (pixels from the top left of the desktop's client area). Without the
// desktop (a screen opened on its own) it becomes a window of its own.
QWidget* showChildWindow(QWidget* parent, QWidget* screen, const QPoint& at) {
    auto* desk = qobject_cast<DeskTop*>(parent);
    if (!desk) {
        screen->setParent(parent, Qt::Window);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
        return screen;
    }
    QMdiSubWindow* sub = desk->mdiArea()->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(screen->objectName() + QStringLiteral("Window"));
    sub->setWindowIcon(QIcon());
    sub->adjustSize();
    sub->move(at);
    sub->show();
    desk->mdiArea()->setActiveSubWindow(sub);
    return sub;
}

// Brings an open child window to the front; false when it is gone.
bool raiseChildWindow(QWidget* window) {
    if (!window) return false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        sub->showNormal();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    return true;
}

// Centred over the area left of the desktop's summary frame; extraTop moves
// it down.
QPoint besideSummary(QWidget* parent, QWidget* screen, int extraTop, bool global) {
    auto* desk = qobject_cast<DeskTop*>(parent);
    if (!desk) return screen->pos();
    const QSize size = screen->frameGeometry().size().expandedTo(screen->sizeHint());
    const int left =
        (desk->width() - desk->summaryPanel()->frame()->width() - size.width()) / 2 - 8;
    const int top = (desk->summaryPanel()->height() - size.height()) / 2 + extraTop;
    const QPoint at(qMax(0, left), qMax(0, top));
    return global ? desk->mapToGlobal(at) : at;
}

}  // namespace

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built.
    screens[Screen::RunEntry] = openRunEntry;
    screens[Screen::ResetTotals] = [](AppState& s, DesktopApi& d, QWidget* p, ScreenCall& call) {
        const ResetRequest* request = call.as<ResetRequest>();
        ResetTotals::open(request ? request->ListKind : s.ListKind, s, d, p);
    };
    screens[Screen::PrintOptions] = [](AppState& s, DesktopApi& d, QWidget* p, ScreenCall&) {
        PrintOpt dialog(s, s, d, p);
        scrollWhenTooBig(&dialog);
        dialog.exec();
    };
    screens[Screen::Search] = [](AppState& s, DesktopApi&, QWidget* p, ScreenCall& call) {
        call.changed = Run_Search::run(s, s, p);
    };

    // One calculator at a time, not modal: opening it again brings it to the front.
    screens[Screen::Calculator] = [open = std::make_shared<QPointer<QWidget>>()](
                                      AppState& state, DesktopApi&, QWidget* parent, ScreenCall&) {
        if (raiseChildWindow(*open)) return;
        // 2000 twips from the left, 3000 from the top.
        *open = showChildWindow(parent, new Calculator(state), QPoint(133, 200));
    };

    // Modal; when a runner was picked, the desktop sets itself up again as
    // at start-up for the logbook picked.
    screens[Screen::LogbookList] = [](AppState& state, DesktopApi& desktop, QWidget* parent,
                                      ScreenCall&) {
        auto* desk = qobject_cast<DeskTop*>(parent);
        const bool running = state.StartupDone == 1;
        if (running) desktop.showMainWindow(false);
        List_Logs list(state, desktop, parent);
        list.setUpgrade([&state](QWidget* from) {
            return startUpgradeTool(state.executableFolder(), state.ProgramDir, from);
        });
        list.move(besideSummary(parent, &list, 24, true));
        scrollWhenTooBig(&list);
        list.exec();
        if (!running || !desk) return;  // start-up goes on by itself
        if (list.chosen()) {
            state.StartupDone = 0;
            desk->unloadMainWindow();
            desk->activate();
        } else if (desk->mainSubWindow()) {
            desktop.showMainWindow(true);
        }
    };

    // A child window of the desktop; at start-up, before the main window
    // exists, it is modal so the start-up waits for the new runner.
    screens[Screen::Preferences] = [open = std::make_shared<QPointer<QWidget>>()](
                                       AppState& state, DesktopApi& desktop, QWidget* parent,
                                       ScreenCall& call) {
        if (raiseChildWindow(*open)) return;
        const LogbookMode* mode = call.as<LogbookMode>();
        auto* screen = new Preference(mode ? *mode : LogbookMode::Edit, state, desktop);
        scrollWhenTooBig(screen);
        if (state.StartupDone == 0) {
            screen->setParent(parent, Qt::Dialog);
            screen->setAttribute(Qt::WA_DeleteOnClose);
            screen->move(besideSummary(parent, screen, 0, true));
            screen->exec();
            return;
        }
        screen->adjustSize();
        *open = showChildWindow(parent, screen, besideSummary(parent, screen, 0, false));
    };
    const std::pair<Screen, CatalogKind> editors[] = {
        {Screen::CourseEditor, CatalogKind::Course},
        {Screen::MilestoneEditor, CatalogKind::Milestone},
        {Screen::TypeEditor, CatalogKind::Type},
        {Screen::ShoeEditor, CatalogKind::Shoe}};
    for (const auto& [screen, kind] : editors) {
        screens[screen] = [kind = kind](AppState& s, DesktopApi& d, QWidget* p, ScreenCall& call) {
            const CatalogRequest* request = call.as<CatalogRequest>();
            CatalogEditor dialog(request ? *request : CatalogRequest{kind, {}, false}, s, d, p);
            scrollWhenTooBig(&dialog);
            dialog.exec();
            if (const auto id = dialog.saved()) call.saved = id->value;
        };
    }
    screens[Screen::EventEditor] = [](AppState& s, DesktopApi& d, QWidget* p, ScreenCall& call) {
        const EventRequest* request = call.as<EventRequest>();
        EventEditor dialog(request ? *request : EventRequest{}, s, d, p);
        scrollWhenTooBig(&dialog);
        dialog.exec();
        if (const auto id = dialog.saved()) call.saved = id->value;
    };
    return screens;
}

}  // namespace kestrun
