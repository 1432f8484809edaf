/*
 * The desktop window's behaviour: the constructor builds the docked summary panel and the hidden
 * list pop-up menu. start() then runs load(), which opens the defaults file, the logbook and the
 * runners file, falling back to the list of logbooks or the sample logbook. It then runs
 * activate(), whose first pass reads the runner and loads the main window, and whose every pass
 * refreshes the panel and the calendar shown. Screens open through the replaceable ScreenOpeners,
 * each given a ScreenContext that points back at this desktop. Logbook changes gather in pending_
 * and are drawn together whenever the main window is visible.
 */
#include "app/DeskTop.h"

#include "app/RestoreSnapshot.h"
#include "app/ShowRuns.h"
#include "app/Startup.h"
#include "browse/CalendarPages.h"
#include "browse/DataTab.h"
#include "help/Aboutzpx.h"
#include "help/Help.h"
#include "help/Splash.h"
#include "logbook/Clock.h"
#include "logbook/Condition.h"
#include "logbook/LifetimeTotals.h"
#include "recorded/RecordedRunWindow.h"
#include "search/HeaderMenu.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/ReadOnly.h"
#include "ui/SummaryPanel.h"
#include "ui/SystemActions.h"
#include "ui_DeskTop.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace kestrun {

DeskTop::DeskTop(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(std::make_unique<Ui::DeskTop>()) {
    // setupUi must come first: every later step reaches into ui_ for mdiArea, DeskPreferences and
    // the other actions.
    ui_->setupUi(this);
    setWindowTitle(product::title());

    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("RightPanel"));
    // No dock features and an empty title-bar widget: the panel cannot be moved, floated or
    // closed, and it shows no title.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    panel_ = new SummaryPanel(state_, state_, dock);
    dock->setWidget(panel_);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    summaryDock_ = dock;
    // A change of summary mode redraws the month or the year calendar, depending on the tab shown.
    connect(panel_, &SummaryPanel::summaryModeChanged, this, &DeskTop::periodModeChanged);

    // The column header menu of the lists: hidden, popped up by the lists.
    listPopUp_ = new QMenu(this);
    listPopUp_->setObjectName(QStringLiteral("ListPopUp"));
    const QString entries[] = {QStringLiteral("Sort Ascending"), QStringLiteral("Sort Descending"),
                               QStringLiteral("Filter for...")};
    // The object names follow the order of entries, so "Filter for..." becomes ListPop_2.
    for (int i = 0; i < 3; ++i) {
        QAction* entry = listPopUp_->addAction(entries[i]);
        entry->setObjectName(QStringLiteral("ListPop_") + QString::number(i));
    }

    // The default handler; setHeaderMenuHandler can replace it, and an empty handler makes
    // hasHeaderMenu false.
    headerMenu_ = [this](const HeaderClick& click) {
        runHeaderMenu(state_, state_, *listPopUp_, this, click);
    };

    // The program's default openers, with About and Help replaced by the desktop's own: the About
    // box is this window's child.
    openers_ = programScreens();
    openers_.about = [this](ScreenContext&) { showAboutBox(); };
    openers_.helpContents = [](ScreenContext&) { Help::contents(); };

    connect(ui_->DeskPreferences, &QAction::triggered, this,
            [this] { openPreferences(LogbookMode::Edit); });
    connect(ui_->DeskExit, &QAction::triggered, this, [] { SystemActions::current().quit(); });
    connect(ui_->DeskAbout, &QAction::triggered, this, [this] {
        // The main window is hidden while the About box is up; showAboutBox shows it again when
        // the box finishes.
        showMainWindow(false);
        openAbout();
    });
    connect(ui_->DeskHow, &QAction::triggered, this, [this] { openHelpContents(); });
    // Only the main sub-window's activation moves the focus to its current page; other screens'
    // sub-windows are left alone.
    connect(ui_->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub && sub == mainSub_ && main_) main_->focusCurrentPage();
    });
    // The command is enabled only when a preferences opener exists; setScreenOpeners checks this
    // again.
    ui_->DeskPreferences->setEnabled(hasScreen(Screen::Preferences));
    // Watch files dropped anywhere on the program are imported.
    setAcceptDrops(true);
}

DeskTop::~DeskTop() {
    // Closes the splash if it is still open, and tears down the help that load set up.
    closeSplash();
    Help::tearDown();
}

QMdiArea* DeskTop::mdiArea() const {
    return ui_->mdiArea;
}

// ------------------------------------------------------------------ start-up

bool DeskTop::start() {
    // A false result from load means the files could not be opened and the user has already been
    // told.
    if (!load()) return false;
    // Without a window manager showMaximized alone keeps the default size.
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
    // started_ is set only after the first activation succeeds, so changeEvent ignores any
    // activation before then.
    if (!activate()) {
        closeSplash();
        return false;
    }
    started_ = true;
    return true;
}

bool DeskTop::load() {
    Help::setUp(this, state_.resourceFolder(), state_.resourceFolder() == state_.ProgramDir);
    // The working folder becomes the program folder, so relative file names resolve there from now
    // on.
    QDir::setCurrent(state_.ProgramDir);
    if (!openFiles()) return false;
    ui_->mdiArea->tileSubWindows();
    // The splash appears only once the files are open; it closes on the main window's loaded
    // signal, on any start-up failure, or in the destructor.
    splash_ = new Splash;
    splash_->showNow();
    return true;
}

// Start-up ends: says why, with the splash out of the way.
void DeskTop::cannotStart(const QString& problem) {
    closeSplash();
    MessageBox::critical(this, product::kName,
                         problem + QStringLiteral("\n\nKestrun cannot start."));
}

bool DeskTop::askForSample(const QString& problem) {
    closeSplash();
    // True only on Yes, which is also the default button; the splash is closed first so it cannot
    // cover the question.
    return MessageBox::show(this, QMessageBox::Warning, product::kName,
                            problem + QStringLiteral("\n\nOpen the sample logbook instead?"),
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) == QMessageBox::Yes;
}

// Switches to the sample logbook and its runner; false (after saying so)
// when even that cannot be opened.
bool DeskTop::useSampleLogbook() {
    Startup::useSample(state_);
    const Startup::Result r = Startup::openLogbook(state_);
    if (r.ok()) return true;
    cannotStart(QStringLiteral("The sample logbook could not be opened either.\n\n") + r.detail);
    return false;
}

bool DeskTop::openFiles() {
    // The order of fall-backs: a failed defaults file offers the sample at once. A requested
    // logbook that cannot be chosen brings a warning and keeps the current one. Inside the loop, a
    // runners-file failure is fatal, and so is a failure of the sample itself. Otherwise the list
    // of logbooks is offered once, and then the sample.
    const Startup::Result defaults = Startup::openDefaults(state_);
    if (!defaults.ok()) {
        if (!askForSample(QStringLiteral("Kestrun could not open its defaults file, which names "
                                         "the logbook to open.\n\n") +
                          defaults.detail)) {
            return false;
        }
        return useSampleLogbook();
    }
    if (!requestedLogbook_.isEmpty()) {
        const Startup::Result r = Startup::chooseLogbookFile(state_, requestedLogbook_);
        if (!r.ok()) {
            closeSplash();
            MessageBox::warning(this, product::kName,
                                r.detail + QStringLiteral("\n\nKestrun opens the logbook \"%1\" "
                                                          "instead.")
                                               .arg(state_.CurrentLogFile));
        }
    }
    bool listOffered = false;
    for (;;) {
        const Startup::Result r = Startup::openLogbook(state_);
        if (r.ok()) return true;
        if (r.problem == Startup::Problem::RunnersFile) {
            cannotStart(QStringLiteral("Kestrun could not open the runners file \"%1\", "
                                       "which holds every runner's settings.\n\n")
                            .arg(kRunnersFileName) +
                        r.detail);
            return false;
        }
        const QString problem = QStringLiteral("The logbook \"%1\" could not be opened.\n\n")
                                    .arg(state_.CurrentLogFile) +
                                r.detail;
        // The sample logbook has no further fall-back, so its failure ends start-up; the name is
        // compared ignoring case.
        if (state_.CurrentLogFile.compare(kSampleLogbook, Qt::CaseInsensitive) == 0) {
            cannotStart(problem);
            return false;
        }
        // listOffered limits this to one offer. The loop retries only when the list actually
        // changed CurrentLogFile; closing the list without a new choice falls through to the
        // sample question.
        if (hasScreen(Screen::LogbookList) && !listOffered) {
            listOffered = true;
            const QString before = state_.CurrentLogFile;
            MessageBox::warning(this, product::kName,
                                problem + QStringLiteral("\n\nChoose a logbook from the list."));
            openLogbookList();
            if (state_.CurrentLogFile != before) continue;
        }
        if (!askForSample(problem)) return false;
        return useSampleLogbook();
    }
}

bool DeskTop::activate() {
    // A nested call returns true at once and does nothing. Such a call can come, for instance,
    // from changeEvent when a message box shown during activation hands back the focus.
    if (activating_) return true;
    activating_ = true;
    bool ok = true;
    // The first-activation steps run while StartupDone is false; reloadForNewRunner and
    // restoreFromSnapshot clear it so they run again.
    if (!state_.StartupDone) ok = firstActivation();
    if (ok) everyActivation();
    activating_ = false;
    return ok;
}

bool DeskTop::firstActivation() {
    // The same fall-backs as openFiles: a runners-file problem is fatal, the list is offered once
    // and then retried, and the sample is tried once. onSample makes a second failure on the
    // sample fatal rather than asking again.
    Runner runner;
    bool listOffered = false;
    bool onSample = false;
    for (;;) {
        const Startup::Result r = Startup::findRunner(state_, &runner);
        if (r.ok()) break;
        closeSplash();
        if (r.problem == Startup::Problem::RunnersFile) {
            cannotStart(r.detail);
            return false;
        }
        if (hasScreen(Screen::LogbookList) && !listOffered) {
            listOffered = true;
            openLogbookList();
            continue;
        }
        if (onSample) {
            cannotStart(r.detail);
            return false;
        }
        if (!askForSample(r.detail) || !useSampleLogbook()) return false;
        onSample = true;
    }
    // An empty text from applyRunner means there is nothing to tell.
    if (const QString told = Startup::applyRunner(state_, runner); !told.isEmpty()) {
        closeSplash();
        MessageBox::warning(this, product::kName, told);
    }

    const RunnerStart start = runnerStart(runner);
    QDate calendarDate;
    // If the runner's preferred date cannot be read, the failure is shown and the date is computed
    // again with defaultLast false.
    try {
        calendarDate = Startup::calendarDate(state_, start.defaultLast);
    } catch (const Error& e) {
        tellFailure(this, e);
        calendarDate = Startup::calendarDate(state_, false);
    }
    state_.MonthDate = calendarDate;

    loadMainWindow();
    // A Data start tab lists runs; a Chart start tab draws the chart once the main window exists.
    if (state_.StartTab == ShowRuns::Data) state_.ListMode = QStringLiteral("Runs");
    if (state_.StartTab == ShowRuns::Chart && main_) main_->DisplayChart();
    return true;
}

void DeskTop::everyActivation() {
    panel_->applyRunnerFlags();
    // The skip flag is used once, for the activation caused by the busy window closing; otherwise
    // totals are refreshed only in the Runs list mode.
    if (skipActivationTotals_)
        skipActivationTotals_ = false;
    else if (state_.ListMode == QLatin1String("Runs"))
        lifetimeTotals();
    if (mainSub_ && mainSub_->isVisible() && main_) {
        // Focus moves to the Month or Year page, and the Month page is redrawn; the other tabs are
        // left alone.
        if (main_->currentTab() == ShowRuns::Month) {
            main_->focusCurrentPage();
            main_->SetMon();
        } else if (main_->currentTab() == ShowRuns::Year) {
            main_->focusCurrentPage();
        }
    }
}

void DeskTop::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only once start-up has finished, and only when this window gains the activation rather than
    // loses it.
    if (event->type() == QEvent::ActivationChange && started_ && isActiveWindow()) activate();
}

bool DeskTop::eventFilter(QObject* watched, QEvent* event) {
    // Without its main window the program has nothing to show: closing it
    // ends the program, as "E&xit" does.
    if (watched == mainSub_ && event->type() == QEvent::Close) {
        // The close is refused, so the sub-window stays, and the program quits instead.
        event->ignore();
        SystemActions::current().quit();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------------- main window

void DeskTop::loadMainWindow() {
    main_ = new ShowRuns(state_, *this);
    // With no valid month date the calendars open on today; with no year date the year calendar
    // opens on the month's date.
    const QDate date = state_.MonthDate.isValid() ? state_.MonthDate : Clock::today();
    main_->setCalendarDates(date, state_.YearDate.isValid() ? state_.YearDate : date);
    // The splash closes once the main window reports it has loaded.
    connect(main_, &ShowRuns::loaded, this, &DeskTop::closeSplash);
    connect(main_, &ShowRuns::periodShown, panel_, &SummaryPanel::showPeriod);
    connect(main_, &ShowRuns::restoreRequested, this, &DeskTop::restoreFromSnapshot);
    mainSub_ = ui_->mdiArea->addSubWindow(main_);
    mainSub_->setObjectName(QStringLiteral("showrunsWindow"));
    mainSub_->installEventFilter(this);
    mainSub_->setWindowTitle(main_->windowTitle());
    // The sub-window's title follows every later title change of the main window.
    connect(main_, &QWidget::windowTitleChanged, mainSub_, &QWidget::setWindowTitle);
    fitMainWindow();
    mainSub_->show();
    // Fitted before it is shown, loaded after it is shown, and then the desktop's menu bar is
    // hidden behind its menus.
    main_->load();
    ui_->mdiArea->setActiveSubWindow(mainSub_);
    updateMenuBar();
}

void DeskTop::fitMainWindow() {
    if (!mainSub_) return;
    // 50 twips from the top left; 275 twips narrower than the area left of
    // the panel and 870 twips shorter than the desktop.
    const QSize area = ui_->mdiArea->viewport()->size();
    // For example, a 1000×700 viewport gives 982×692; small areas are clamped to at least 400×300.
    mainSub_->setGeometry(3, 3, qMax(400, area.width() - 18), qMax(300, area.height() - 8));
}

void DeskTop::showMainWindow(bool visible) {
    // A fresh main window draws everything itself, so pending changes are dropped rather than
    // drawn twice.
    if (visible && !mainSub_) {
        // A main window loaded anew shows everything as it is.
        pending_ = LogbookChange{};
        loadMainWindow();
        // Loaded anew after the preferences: the runner, and so the
        // figures of the panel, may have changed without an activation.
        lifetimeTotals();
        return;
    }
    // Otherwise the existing window is shown or hidden; showing it draws the changes gathered
    // while it was hidden.
    if (!mainSub_) return;
    mainSub_->setVisible(visible);
    if (visible) ui_->mdiArea->setActiveSubWindow(mainSub_);
    updateMenuBar();
    if (visible) drawChanges();
}

void DeskTop::showCalendarsAt(const QDate& date) {
    state_.MonthDate = date;
    state_.YearDate = date;
}

void DeskTop::unloadMainWindow() {
    // The pointers are cleared before hiding, so any handler run during the hide or the removal
    // finds no main window.
    if (!mainSub_) return;
    QMdiSubWindow* sub = mainSub_;
    mainSub_ = nullptr;
    main_ = nullptr;
    sub->hide();
    ui_->mdiArea->removeSubWindow(sub);
    // Also called from the main window's own menu: delete it once that returns.
    sub->deleteLater();
    updateMenuBar();
}

// The main window's menus stand in for the desktop's while it is shown.
void DeskTop::updateMenuBar() {
    // Visible only while the main window is absent or hidden.
    ui_->deskMenuBar->setVisible(!(mainSub_ && mainSub_->isVisible()));
}

void DeskTop::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The panel follows the new window height, and the main window is fitted to the new area.
    panel_->applyWindowHeight(height());
    fitMainWindow();
}

void DeskTop::closeSplash() {
    // splash_ is a QPointer, so this is a no-op once the splash has been deleted.
    if (splash_) splash_->close();
}

// ------------------------------------------------------------------- screens

void DeskTop::setScreenOpeners(ScreenOpeners openers) {
    openers_ = std::move(openers);
    ui_->DeskPreferences->setEnabled(hasScreen(Screen::Preferences));
    // The main window re-checks its commands against the new openers.
    if (main_) main_->updateCommands();
}

void DeskTop::setHeaderMenuHandler(std::function<void(const HeaderClick&)> handler) {
    headerMenu_ = std::move(handler);
}

bool DeskTop::hasScreen(Screen screen) const {
    return openers_.has(screen);
}

// Whether a screen that changes the logbook (or its runner's settings) may
// open: not on a logbook this program may only read.
bool DeskTop::mayChange() {
    return !writesRefused(state_, this);
}

void DeskTop::openRunEntry(const RunRequest& request) {
    // A no-op when no run-entry opener exists or the logbook may not be written; the same rule
    // holds for every changing screen below.
    if (!openers_.runEntry || !mayChange()) return;
    // The calendar of the current tab moves to the run's date afterwards.
    ScreenContext context = screenContext();
    openers_.runEntry(context, request, [this] { showCurrentCalendar(); });
}

std::optional<CatalogId> DeskTop::editCatalogItem(const CatalogRequest& request) {
    // editorOf gives the opener for the request's kind; an empty one yields nullopt, just as a
    // refused write does.
    auto& editor = openers_.editorOf(request.kind);
    if (!editor || !mayChange()) return std::nullopt;
    ScreenContext context = screenContext();
    return editor(context, request);
}

std::optional<EventId> DeskTop::editEvent(const EventRequest& request) {
    if (!openers_.eventEditor || !mayChange()) return std::nullopt;
    ScreenContext context = screenContext();
    return openers_.eventEditor(context, request);
}

void DeskTop::resetTotals(std::optional<int> ListKind) {
    if (!openers_.resetTotals || !mayChange()) return;
    ScreenContext context = screenContext();
    // Without an explicit list kind, the one currently held in state_ is reset.
    openers_.resetTotals(context, ResetRequest{ListKind.value_or(state_.ListKind)});
}

bool DeskTop::searchRuns() {
    // Searching does not change the logbook, so there is no write check; without an opener the
    // result is false.
    if (!openers_.search) return false;
    ScreenContext context = screenContext();
    return openers_.search(context);
}

void DeskTop::openPrintOptions() {
    openPlain(openers_.printOptions);
}

void DeskTop::openCalculator() {
    openPlain(openers_.calculator);
}

void DeskTop::openLogbookList() {
    openPlain(openers_.logbookList);
}

void DeskTop::openAbout() {
    openPlain(openers_.about);
}

void DeskTop::openHelpContents() {
    openPlain(openers_.helpContents);
}

void DeskTop::openPlain(const std::function<void(ScreenContext&)>& opener) {
    if (!opener) return;  // its command is disabled
    ScreenContext context = screenContext();
    opener(context);
}

void DeskTop::openPreferences(LogbookMode mode) {
    // Add mode skips the write check. The main window is unloaded before the screen opens.
    if (!openers_.preferences) return;
    // A new runner's logbook is not written through the current one.
    if (mode != LogbookMode::Add && !mayChange()) return;
    // The preferences screen loads the main window anew when it is done.
    unloadMainWindow();
    ScreenContext context = screenContext();
    openers_.preferences(context, mode);
}

ScreenContext DeskTop::screenContext() {
    // The desktop itself fills both of the context's interface members.
    return ScreenContext{state_, *this, *this};
}

// ------------------------------------------------------------- screen host

QWidget* DeskTop::hostWidget() {
    return this;
}

QWidget* DeskTop::showChildWindow(QWidget* screen, const QPoint& at) {
    QMdiSubWindow* sub = mdiArea()->addSubWindow(screen);
    // The sub-window deletes itself on close; for a screen named X it is named X + "Window".
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(screen->objectName() + QStringLiteral("Window"));
    sub->setWindowIcon(QIcon());
    sub->adjustSize();
    sub->move(at);
    sub->show();
    mdiArea()->setActiveSubWindow(sub);
    return sub;
}

QPoint DeskTop::besideSummary(QWidget* screen, int extraTop, bool global) {
    // The larger of the frame and the size hint in each direction. For example, window 1600, panel
    // frame 300, screen 500 gives left = (1600−300−500)/2−8 = 392. Panel height 900, screen 400
    // and extraTop 10 give top = 260. Negative positions are clamped to 0.
    const QSize size = screen->frameGeometry().size().expandedTo(screen->sizeHint());
    const int left = (width() - panel_->frame()->width() - size.width()) / 2 - 8;
    const int top = (panel_->height() - size.height()) / 2 + extraTop;
    const QPoint at(qMax(0, left), qMax(0, top));
    return global ? mapToGlobal(at) : at;
}

void DeskTop::setSummaryShown(bool shown) {
    if (summaryDock_) summaryDock_->setVisible(shown);
}

void DeskTop::reloadForNewRunner() {
    // With StartupDone cleared, activate runs the first-activation steps again: the runner is read
    // and the main window reloaded.
    state_.StartupDone = false;
    unloadMainWindow();
    activate();
}

void DeskTop::restoreMainWindow() {
    // Only an existing main window is shown again; without one, nothing is loaded here.
    if (mainSubWindow()) showMainWindow(true);
}

void DeskTop::restoreFromSnapshot() {
    // Nothing changes when the restore did not happen.
    if (!kestrun::restoreFromSnapshot(state_, this)) return;
    // Everything shown came from the replaced file: set up as at start-up.
    state_.StartupDone = false;
    unloadMainWindow();
    activate();
}

void DeskTop::showAboutBox() {
    // One About box at a time: a second request brings the open one forward.
    if (about_) {
        about_->raise();
        about_->activateWindow();
        return;
    }
    // about_ is a QPointer and the box deletes itself on close, so the pointer clears and the next
    // request builds a new box.
    auto* box = new Aboutzpx(this);
    about_ = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Centred over the area left of the summary frame.
    const int left = (width() - panel_->frame()->width() - box->width()) / 2 - 8;
    // The same centring as besideSummary with extraTop −2: window 1600, frame 300, box 400 gives
    // left 442.
    const int top = (panel_->height() - box->height()) / 2 - 2;
    box->move(mapToGlobal(QPoint(qMax(0, left), qMax(0, top))));
    // The main window returns when the box finishes, however it was closed.
    connect(box, &QDialog::finished, this, [this] { showMainWindow(true); });
    box->show();
}

bool DeskTop::hasHeaderMenu() const {
    return static_cast<bool>(headerMenu_);
}

void DeskTop::showHeaderMenu(const HeaderClick& click) {
    if (headerMenu_) headerMenu_(click);
}

// --------------------------------------------------------------- refreshes

void DeskTop::lifetimeTotals() {
    panel_->applyRunnerFlags();
    // The panel flags are always applied. totalsRunning_ stops a second read from starting while
    // the busy dialog processes events.
    if (!state_.LogDb || totalsRunning_) return;
    const LifetimeSettings settings{state_.TrackWeight, state_.WatchDateKey, state_.WatchDateText};
    QString problem;
    bool cancelled = false;
    totalsRunning_ = true;
    {
        // Totals over a search read its runs: a long read can be cancelled,
        // and the panel then keeps what it showed.
        BusyDialog busy(this);
        try {
            // SearchActive equal to 1 totals the search's runs, with a cancellable progress; any
            // other value totals the whole logbook.
            panel_->showLifetime(state_.SearchActive == 1
                                     ? searchTotals(*state_.LogDb, settings, state_.RunsSql,
                                                    state_.SearchCaption, busy.progress())
                                     : kestrun::lifetimeTotals(*state_.LogDb, settings));
        } catch (const QueryCancelled&) {
            cancelled = true;
        } catch (const Error& e) {
            problem = failureText(e, QStringLiteral("The lifetime totals were not computed."));
        }
        // The busy window going away activates the desktop again, which must
        // not start the same long read once more.
        if (busy.isVisible()) skipActivationTotals_ = true;
    }
    totalsRunning_ = false;
    // A cancel shows nothing and keeps lastTotalsError_, so a failure told earlier is not told
    // again.
    if (cancelled) return;
    // Called at every activation: the same failure is told once, not each
    // time the message box hands the focus back.
    if (!problem.isEmpty() && problem != lastTotalsError_) {
        lastTotalsError_ = problem;
        MessageBox::warning(this, product::kName, problem);
    } else if (problem.isEmpty()) {
        // A success forgets the last failure, so the same failure recurring later is told again.
        lastTotalsError_.clear();
    }
}

void DeskTop::logbookChanged(const LogbookChange& change) {
    // Changes are merged. They are drawn now if the main window is visible; otherwise they are
    // drawn when it is shown.
    pending_ |= change;
    if (mainSub_ && mainSub_->isVisible()) drawChanges();
}

// Each view once, whatever number of changes came together.
void DeskTop::drawChanges() {
    // pending_ is emptied before drawing, so changes reported during the drawing gather for the
    // next call.
    const LogbookChange change = std::exchange(pending_, LogbookChange{});
    if (change.empty()) return;
    for (const QDate& day : change.daysCleared) clearYearDay(day);
    // For example, {runs, typeColours} gives totals, setruns, then BuildTypeColors, which redraws
    // both calendars itself; so SetMon and SetYr are not called a second time.
    if (change.runs || change.catalogs) lifetimeTotals();
    if (change.runs) {
        setruns();
    } else if (change.catalogs) {
        refreshList();
    }
    if (change.typeColours) {
        BuildTypeColors();  // draws the calendars in the new colours
    } else if (change.runs) {
        SetMon();
        SetYr();
    }
}

void DeskTop::SetMon() {
    if (main_) main_->SetMon();
}

void DeskTop::SetYr() {
    if (main_) main_->SetYr();
}

void DeskTop::setruns() {
    if (main_) main_->setruns();
}

void DeskTop::refreshList() {
    // Refreshes the list that belongs to the current list mode.
    if (main_) main_->refreshList(listIdForMode(state_.ListMode));
}

void DeskTop::BuildTypeColors() {
    if (!main_) return;
    main_->BuildTypeColors();
    SetMon();
    SetYr();
}

void DeskTop::clearYearDay(const QDate& date) {
    // The year page may not exist; then there is nothing to clear.
    if (main_ && main_->yearPage()) main_->yearPage()->clearDay(date);
}

// ------------------------------------------------------------------- import

namespace {

// Only local file URLs are kept; other URLs are skipped, and no data at all gives an empty list.
QStringList localFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

}  // namespace

void DeskTop::openRecordedRun(RunId run) {
    // Opened from a modal screen (the run entry, the import window) the window
    // belongs to that screen, or the screen's modality would block it.
    QWidget* owner = QApplication::activeModalWidget();
    // With no modal screen open, the window belongs to the desktop.
    RecordedRunWindow::open(state_, run, owner ? owner : this);
}

void DeskTop::openImport(const QStringList& files) {
    if (!state_.LogDb) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("No logbook is open, so no runs can be imported. Choose "
                                           "a logbook from the list of logbooks."));
        return;
    }
    // A logbook that may only be read takes no imports.
    if (writesRefused(state_, this)) return;
    QStringList chosen = files;
    if (chosen.isEmpty()) {
        chosen = ImportRuns::chooseFiles(this);
        if (chosen.isEmpty()) return;  // the runner chose none
    }
    // Only one import window exists at a time; it is deleted on close, which clears import_. For
    // example, a 1000×700 desktop gives 960×600, and a 1400×900 desktop gives 1200×600.
    if (!import_) {
        import_ = new ImportRuns(state_, *this, this);
        import_->setAttribute(Qt::WA_DeleteOnClose);
        // The logbook stays as it is while runs are chosen for it.
        import_->setWindowModality(Qt::ApplicationModal);
        const QSize area = size();
        import_->resize(qMin(area.width() - 40, 1200), qMin(area.height() - 80, 600));
        import_->show();
    }
    import_->raise();
    import_->activateWindow();
    // Later requests add their files to the window already open.
    import_->addFiles(chosen);
}

void DeskTop::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only when it carries at least one local file.
    if (!localFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void DeskTop::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // Opened after the drop has ended, so the source is not kept waiting.
    QTimer::singleShot(0, this, [this, files] { openImport(files); });
}

void DeskTop::periodModeChanged() {
    // Any tab other than Month, and the case of no main window, takes SetYr, which itself does
    // nothing without a main window.
    if (main_ && main_->currentTab() == ShowRuns::Month) {
        SetMon();
    } else {
        SetYr();
    }
}

}  // namespace kestrun
