// The screens the desktop can open, each with its typed request and answer.
// A screen that is left empty here is not part of the program: the commands
// that would open it are disabled.
#pragma once

#include "ui/DesktopApi.h"

#include <QPoint>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kestrun {

struct AppState;

// What a screen may use of the window that holds it.
class ScreenHost {
  public:
    virtual ~ScreenHost() = default;
    // The owner of the screen's dialogs and windows.
    virtual QWidget* hostWidget() = 0;
    // Shows a non-modal screen as a child window of the window area at `at`
    // (pixels from the area's top left); gives the window that holds it.
    virtual QWidget* showChildWindow(QWidget* screen, const QPoint& at) = 0;
    // Where a screen stands centred over the area left of the summary panel;
    // extraTop moves it down. In screen coordinates when global.
    virtual QPoint besideSummary(QWidget* screen, int extraTop, bool global) = 0;
    // The summary panel is hidden while the run entry screen is open.
    virtual void setSummaryShown(bool shown) = 0;
    // A runner was picked while the program runs: the desktop sets itself up
    // again for that runner's logbook.
    virtual void reloadForNewRunner() = 0;
    // The main window again after a list of runners closed without a pick.
    virtual void restoreMainWindow() = 0;
};

// What every opener is handed.
struct ScreenContext {
    AppState& state;
    DesktopApi& desktop;
    ScreenHost& host;
};

// Reset Totals with a list preselected.
struct ResetRequest {
    int ListKind = 1;
};

struct ScreenOpeners {
    // `closed` runs when the screen has closed.
    std::function<void(ScreenContext&, const RunRequest&, const std::function<void()>& closed)>
        runEntry;
    // One editor per catalog; the id saved, none when nothing was.
    std::function<std::optional<CatalogId>(ScreenContext&, const CatalogRequest&)> courseEditor;
    std::function<std::optional<CatalogId>(ScreenContext&, const CatalogRequest&)> milestoneEditor;
    std::function<std::optional<CatalogId>(ScreenContext&, const CatalogRequest&)> typeEditor;
    std::function<std::optional<CatalogId>(ScreenContext&, const CatalogRequest&)> shoeEditor;
    std::function<std::optional<EventId>(ScreenContext&, const EventRequest&)> eventEditor;
    std::function<void(ScreenContext&, const ResetRequest&)> resetTotals;
    std::function<void(ScreenContext&)> printOptions;
    std::function<void(ScreenContext&)> calculator;
    // True when the search was changed.
    std::function<bool(ScreenContext&)> search;
    std::function<void(ScreenContext&)> logbookList;
    std::function<void(ScreenContext&, LogbookMode)> preferences;
    std::function<void(ScreenContext&)> about;
    std::function<void(ScreenContext&)> helpContents;

    bool has(Screen screen) const;
    // Takes a screen out (tests of the commands a missing screen disables).
    void remove(Screen screen);
    // The screens present.
    std::vector<Screen> present() const;
    // The editor of a catalog.
    std::function<std::optional<CatalogId>(ScreenContext&, const CatalogRequest&)>& editorOf(
        CatalogKind kind);
};

// Every screen of the program except the desktop's own (About, help).
ScreenOpeners programScreens();

}  // namespace kestrun
