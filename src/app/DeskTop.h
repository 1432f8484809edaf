// The desktop window `DeskTop`: the frame of the program. It holds the MDI
// area for the main window and every other screen, the summary panel docked
// at its right, its own small menu, and runs the start-up: opening the
// files, the first activation that shows the main window, and the steps of
// every later activation.
#pragma once

#include "app/Screens.h"
#include "app/ShowRuns.h"
#include "help/Splash.h"
#include "importing/ImportRuns.h"
#include "ui/DesktopApi.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QDockWidget;
class QMdiArea;
class QMenu;

namespace Ui {
class DeskTop;
}

namespace kestrun {

struct AppState;
class SummaryPanel;

class DeskTop : public QMainWindow, public DesktopApi, private ScreenHost {
    Q_OBJECT
  public:
    explicit DeskTop(AppState& state, QWidget* parent = nullptr);
    ~DeskTop() override;

    // Load, show maximised, first activation. False when the program cannot
    // go on (a file it needs failed and the user declined the way out).
    bool start();
    // The start-up sequence: help, the defaults file, the logbook and the
    // runners file (with the fall-backs), the splash.
    bool load();
    // Activation: the first one reads the runner and shows the main window;
    // every one refreshes the totals and the month shown.
    bool activate();

    // The logbook file the program was started with; opened as its
    // runner's instead of the last one chosen (empty: none).
    void setRequestedLogbook(const QString& path) { requestedLogbook_ = path; }

    // The screens the desktop opens; replaced by tests.
    const ScreenOpeners& screenOpeners() const { return openers_; }
    void setScreenOpeners(ScreenOpeners openers);
    // The column header menu's handler of the Data tab lists.
    void setHeaderMenuHandler(std::function<void(const HeaderClick&)> handler);

    // DesktopApi
    bool hasScreen(Screen screen) const override;
    void openRunEntry(const RunRequest& request) override;
    std::optional<CatalogId> editCatalogItem(const CatalogRequest& request) override;
    std::optional<EventId> editEvent(const EventRequest& request) override;
    void resetTotals(std::optional<int> ListKind) override;
    bool searchRuns() override;
    void openPrintOptions() override;
    void openCalculator() override;
    void openLogbookList() override;
    void openPreferences(LogbookMode mode) override;
    void openAbout() override;
    void openHelpContents() override;
    bool hasHeaderMenu() const override;
    void showHeaderMenu(const HeaderClick& click) override;
    void lifetimeTotals() override;
    void logbookChanged(const LogbookChange& change) override;
    void SetMon();
    void SetYr() override;
    void setruns() override;
    void refreshList();
    void showMainWindow(bool visible) override;
    void showCalendarsAt(const QDate& date) override;
    // The calendar of the current tab again (month, or year on the Year tab).
    void showCurrentCalendar() { periodModeChanged(); }
    void BuildTypeColors();
    void clearYearDay(const QDate& date);
    void openImport(const QStringList& files) override;
    void openRecordedRun(RunId run) override;
    // The import window while it is open.
    ImportRuns* importWindow() const { return import_; }

    // "Restore from Snapshot...", then the logbook shown anew.
    void restoreFromSnapshot();

    // Removes the main window; showing it again loads it anew.
    void unloadMainWindow();

    ShowRuns* mainWindow() const { return main_; }
    QMdiSubWindow* mainSubWindow() const { return mainSub_; }
    SummaryPanel* summaryPanel() const { return panel_; }
    QMdiArea* mdiArea() const;
    QMenu* listPopUp() const { return listPopUp_; }
    Splash* splash() const { return splash_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // ScreenHost
    QWidget* hostWidget() override;
    QWidget* showChildWindow(QWidget* screen, const QPoint& at) override;
    QPoint besideSummary(QWidget* screen, int extraTop, bool global) override;
    void setSummaryShown(bool shown) override;
    void reloadForNewRunner() override;
    void restoreMainWindow() override;

    ScreenContext screenContext();
    bool mayChange();
    void openPlain(const std::function<void(ScreenContext&)>& opener);
    bool openFiles();
    bool firstActivation();
    void everyActivation();
    void cannotStart(const QString& problem);
    bool askForSample(const QString& problem);
    bool useSampleLogbook();
    void loadMainWindow();
    void fitMainWindow();
    void showAboutBox();
    void closeSplash();
    void updateMenuBar();
    void periodModeChanged();
    void drawChanges();

    AppState& state_;
    std::unique_ptr<Ui::DeskTop> ui_;
    SummaryPanel* panel_ = nullptr;
    QDockWidget* summaryDock_ = nullptr;
    QMenu* listPopUp_ = nullptr;
    QPointer<ShowRuns> main_;
    QPointer<QMdiSubWindow> mainSub_;
    QPointer<Splash> splash_;
    QPointer<QWidget> about_;
    QPointer<ImportRuns> import_;
    ScreenOpeners openers_;
    // What changed while the main window was hidden, drawn when it shows.
    LogbookChange pending_;
    std::function<void(const HeaderClick&)> headerMenu_;
    bool started_ = false;
    bool activating_ = false;
    QString lastTotalsError_;
    QString requestedLogbook_;
    bool totalsRunning_ = false;         // the totals are being read (the busy window runs events)
    bool skipActivationTotals_ = false;  // the activation that follows the busy window
};

}  // namespace kestrun
