/*
 * Builds the table of screen openers the desktop uses. Each field of ScreenOpeners is a
 * std::function that opens one screen from a ScreenContext, and an empty field means the screen is
 * absent. has, remove and present map the Screen enum to those fields one by one. programScreens
 * fills every field except about and helpContents. The calculator and preferences lambdas keep a
 * shared QPointer, so a second request raises the open window instead of making another.
 */
#include "app/Screens.h"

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

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace kestrun {

namespace {

// The run entry screen: the summary panel is hidden while it is open, and
// the calendar of the current tab moves to the run's date when it closes.
void openRunEntry(ScreenContext& c, const RunRequest& request,
                  const std::function<void()>& closed) {
    // The screen reads and writes the logbook from its first line on.
    if (!c.state.LogDb) {
        // Warned before the summary panel is hidden, so a missing logbook leaves the desktop as it
        // was.
        MessageBox::warning(c.host.hostWidget(), product::kName,
                            QStringLiteral("No logbook is open, so no run can be entered. "
                                           "Choose a logbook from the list of logbooks."));
        return;
    }
    c.host.setSummaryShown(false);
    auto* screen = new RunLog(c.state, c.desktop, c.host.hostWidget());
    // Deleted on close, so nothing else may keep this pointer; the finished handler is tied to the
    // screen and goes with it.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowModality(Qt::ApplicationModal);
    scrollWhenTooBig(screen);
    // Only the host's address is captured, so the host must outlive the run entry screen; closed
    // is copied into the lambda so it stays callable after the caller's copy is gone.
    ScreenHost* host = &c.host;
    QObject::connect(screen, &QDialog::finished, screen, [host, closed] {
        host->setSummaryShown(true);
        if (closed) closed();
    });
    // Called after the finished connection is made, so a screen that closes during openRun still
    // shows the summary again and runs closed.
    screen->openRun(request);
}

// Brings an open child window to the front; false when it is gone.
bool raiseChildWindow(QWidget* window) {
    // A null pointer, including a QPointer whose window has been destroyed, means there is nothing
    // to raise and the caller opens a new one.
    if (!window) return false;
    // Windows inside the MDI area are activated through the area; top-level windows are raised and
    // activated directly.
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

// A catalog's editor: modal, answering the id it saved.
std::optional<CatalogId> openCatalogEditor(ScreenContext& c, const CatalogRequest& request) {
    // One function serves all four catalog kinds; the request tells the dialog which catalog to
    // edit.
    CatalogEditor dialog(request, c.state, c.desktop, c.host.hostWidget());
    scrollWhenTooBig(&dialog);
    dialog.exec();
    // Read after exec returns, so it reflects what the dialog stored before closing; empty when
    // nothing was saved.
    return dialog.saved();
}

}  // namespace

bool ScreenOpeners::has(Screen screen) const {
    switch (screen) {
        case Screen::RunEntry:
            return bool(runEntry);
        case Screen::CourseEditor:
            return bool(courseEditor);
        case Screen::MilestoneEditor:
            return bool(milestoneEditor);
        case Screen::TypeEditor:
            return bool(typeEditor);
        case Screen::ShoeEditor:
            return bool(shoeEditor);
        case Screen::EventEditor:
            return bool(eventEditor);
        case Screen::ResetTotals:
            return bool(resetTotals);
        case Screen::PrintOptions:
            return bool(printOptions);
        case Screen::Calculator:
            return bool(calculator);
        case Screen::Search:
            return bool(search);
        case Screen::LogbookList:
            return bool(logbookList);
        case Screen::Preferences:
            return bool(preferences);
        case Screen::About:
            return bool(about);
        case Screen::HelpContents:
            return bool(helpContents);
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

void ScreenOpeners::remove(Screen screen) {
    switch (screen) {
        case Screen::RunEntry:
            runEntry = nullptr;
            return;
        case Screen::CourseEditor:
            courseEditor = nullptr;
            return;
        case Screen::MilestoneEditor:
            milestoneEditor = nullptr;
            return;
        case Screen::TypeEditor:
            typeEditor = nullptr;
            return;
        case Screen::ShoeEditor:
            shoeEditor = nullptr;
            return;
        case Screen::EventEditor:
            eventEditor = nullptr;
            return;
        case Screen::ResetTotals:
            resetTotals = nullptr;
            return;
        case Screen::PrintOptions:
            printOptions = nullptr;
            return;
        case Screen::Calculator:
            calculator = nullptr;
            return;
        case Screen::Search:
            search = nullptr;
            return;
        case Screen::LogbookList:
            logbookList = nullptr;
            return;
        case Screen::Preferences:
            preferences = nullptr;
            return;
        case Screen::About:
            about = nullptr;
            return;
        case Screen::HelpContents:
            helpContents = nullptr;
            return;
    }
}

std::vector<Screen> ScreenOpeners::present() const {
    std::vector<Screen> screens;
    // The order listed here is the order in which present reports the screens.
    for (Screen s :
         {Screen::RunEntry, Screen::CourseEditor, Screen::MilestoneEditor, Screen::TypeEditor,
          Screen::ShoeEditor, Screen::EventEditor, Screen::ResetTotals, Screen::PrintOptions,
          Screen::Calculator, Screen::Search, Screen::LogbookList, Screen::Preferences,
          Screen::About, Screen::HelpContents}) {
        if (has(s)) screens.push_back(s);
    }
    return screens;
}

std::function<std::optional<CatalogId>(ScreenContext&, const CatalogRequest&)>&
ScreenOpeners::editorOf(CatalogKind kind) {
    switch (kind) {
        case CatalogKind::Course:
            return courseEditor;
        case CatalogKind::Milestone:
            return milestoneEditor;
        case CatalogKind::Type:
            return typeEditor;
        case CatalogKind::Shoe:
        // Any kind not named above, not only Shoe, falls back to the shoe editor.
        default:
            return shoeEditor;
    }
}

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built.
    screens.runEntry = openRunEntry;
    screens.resetTotals = [](ScreenContext& c, const ResetRequest& request) {
        // ListKind picks the list Reset Totals opens with; a default request gives 1.
        ResetTotals::open(request.ListKind, c.state, c.desktop, c.host.hostWidget());
    };
    screens.printOptions = [](ScreenContext& c) {
        // The state object fills two of PrintOpt's parameters.
        PrintOpt dialog(c.state, c.state, c.desktop, c.host.hostWidget());
        scrollWhenTooBig(&dialog);
        dialog.exec();
    };
    screens.search = [](ScreenContext& c) {
        return Run_Search::run(c.state, c.state, c.host.hostWidget());
    };

    // One calculator at a time, not modal: opening it again brings it to the front.
    screens.calculator = [open = std::make_shared<QPointer<QWidget>>()](ScreenContext& c) {
        if (raiseChildWindow(*open)) return;
        // 2000 twips from the left, 3000 from the top.
        *open = c.host.showChildWindow(new Calculator(c.state), QPoint(133, 200));
    };

    // Modal; when a runner was picked, the desktop sets itself up again as
    // at start-up for the logbook picked.
    screens.logbookList = [](ScreenContext& c) {
        // Read before the dialog runs, so the choice between reloading and restoring below follows
        // the state at the moment the list opened.
        const bool running = c.state.StartupDone;
        if (running) c.desktop.showMainWindow(false);
        List_Logs list(c.state, c.desktop, c.host.hostWidget());
        AppState& state = c.state;
        // The upgrade callback holds state by reference; it is only used while list is alive
        // inside this lambda.
        list.setUpgrade([&state](QWidget* from) {
            return startUpgradeTool(state.executableFolder(), state.ProgramDir, from);
        });
        list.move(c.host.besideSummary(&list, 24, true));
        scrollWhenTooBig(&list);
        list.exec();
        // At start-up the caller continues the setup itself, so neither reload nor restore
        // applies.
        if (!running) return;  // start-up goes on by itself
        if (list.chosen()) {
            c.host.reloadForNewRunner();
        } else {
            c.host.restoreMainWindow();
        }
    };

    // A child window of the desktop; at start-up, before the main window
    // exists, it is modal so the start-up waits for the new runner.
    screens.preferences = [open = std::make_shared<QPointer<QWidget>>()](ScreenContext& c,
                                                                         LogbookMode mode) {
        if (raiseChildWindow(*open)) return;
        auto* screen = new Preference(mode, c.state, c.desktop);
        scrollWhenTooBig(screen);
        // Before start-up is done the screen runs modal on the host widget and open stays null, so
        // the next call builds a fresh screen.
        if (!c.state.StartupDone) {
            screen->setParent(c.host.hostWidget(), Qt::Dialog);
            screen->setAttribute(Qt::WA_DeleteOnClose);
            screen->move(c.host.besideSummary(screen, 0, true));
            screen->exec();
            return;
        }
        // The size is settled first because besideSummary centres the screen by its size.
        screen->adjustSize();
        *open = c.host.showChildWindow(screen, c.host.besideSummary(screen, 0, false));
    };
    screens.courseEditor = openCatalogEditor;
    screens.milestoneEditor = openCatalogEditor;
    screens.typeEditor = openCatalogEditor;
    screens.shoeEditor = openCatalogEditor;
    screens.eventEditor = [](ScreenContext& c, const EventRequest& request) {
        EventEditor dialog(request, c.state, c.desktop, c.host.hostWidget());
        scrollWhenTooBig(&dialog);
        dialog.exec();
        return dialog.saved();
    };
    return screens;
}

}  // namespace kestrun
