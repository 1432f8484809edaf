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

namespace kestrun {

DeskTop::DeskTop(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(std::make_unique<Ui::DeskTop>()) {
    ui_->setupUi(this);
    setWindowTitle(product::title());

    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("RightPanel"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    panel_ = new SummaryPanel(state_, state_, dock);
    dock->setWidget(panel_);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    connect(panel_, &SummaryPanel::summaryModeChanged, this, &DeskTop::periodModeChanged);

    // The column header menu of the lists: hidden, popped up by the lists.
    listPopUp_ = new QMenu(this);
    listPopUp_->setObjectName(QStringLiteral("ListPopUp"));
    const QString entries[] = {QStringLiteral("Sort Ascending"), QStringLiteral("Sort Descending"),
                               QStringLiteral("Filter for...")};
    for (int i = 0; i < 3; ++i) {
        QAction* entry = listPopUp_->addAction(entries[i]);
        entry->setObjectName(QStringLiteral("ListPop_") + QString::number(i));
    }

    headerMenu_ = [this](const HeaderClick& click) {
        runHeaderMenu(state_, state_, *listPopUp_, this, click);
    };

    openers_ = programScreens();
    openers_[Screen::About] = [this](AppState&, DesktopApi&, QWidget*, ScreenCall&) {
        showAboutBox();
    };
    openers_[Screen::HelpContents] = [](AppState&, DesktopApi&, QWidget*, ScreenCall&) {
        Help::contents();
    };

    connect(ui_->DeskPreferences, &QAction::triggered, this,
            [this] { openPreferences(LogbookMode::Edit); });
    connect(ui_->DeskExit, &QAction::triggered, this, [] { SystemActions::current().quit(); });
    connect(ui_->DeskAbout, &QAction::triggered, this, [this] {
        showMainWindow(false);
        openScreen(Screen::About);
    });
    connect(ui_->DeskHow, &QAction::triggered, this, [this] { openScreen(Screen::HelpContents); });
    connect(ui_->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub && sub == mainSub_ && main_) main_->focusCurrentPage();
    });
    ui_->DeskPreferences->setEnabled(hasScreen(Screen::Preferences));
    // Watch files dropped anywhere on the program are imported.
    setAcceptDrops(true);
}

DeskTop::~DeskTop() {
    closeSplash();
    Help::tearDown();
}

QMdiArea* DeskTop::mdiArea() const {
    return ui_->mdiArea;
}

// ------------------------------------------------------------------ start-up

bool DeskTop::start() {
    if (!load()) return false;
    // Without a window manager showMaximized alone keeps the default size.
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
    if (!activate()) {
        closeSplash();
        return false;
    }
    started_ = true;
    return true;
}

bool DeskTop::load() {
    Help::setUp(this, state_.resourceFolder(), state_.resourceFolder() == state_.ProgramDir);
    QDir::setCurrent(state_.ProgramDir);
    if (!openFiles()) return false;
    ui_->mdiArea->tileSubWindows();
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
        if (state_.CurrentLogFile.compare(kSampleLogbook, Qt::CaseInsensitive) == 0) {
            cannotStart(problem);
            return false;
        }
        if (hasScreen(Screen::LogbookList) && !listOffered) {
            listOffered = true;
            const QString before = state_.CurrentLogFile;
            MessageBox::warning(this, product::kName,
                                problem + QStringLiteral("\n\nChoose a logbook from the list."));
            openScreen(Screen::LogbookList);
            if (state_.CurrentLogFile != before) continue;
        }
        if (!askForSample(problem)) return false;
        return useSampleLogbook();
    }
}

bool DeskTop::activate() {
    if (activating_) return true;
    activating_ = true;
    bool ok = true;
    if (state_.StartupDone == 0) ok = firstActivation();
    if (ok) everyActivation();
    activating_ = false;
    return ok;
}

bool DeskTop::firstActivation() {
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
            openScreen(Screen::LogbookList);
            continue;
        }
        if (onSample) {
            cannotStart(r.detail);
            return false;
        }
        if (!askForSample(r.detail) || !useSampleLogbook()) return false;
        onSample = true;
    }
    if (const QString told = Startup::applyRunner(state_, runner); !told.isEmpty()) {
        closeSplash();
        MessageBox::warning(this, product::kName, told);
    }

    const RunnerStart start = runnerStart(runner);
    QDate calendarDate;
    try {
        calendarDate = Startup::calendarDate(state_, start.defaultLast);
    } catch (const Error& e) {
        tellFailure(this, e);
        calendarDate = Startup::calendarDate(state_, false);
    }
    state_.MonthDate = calendarDate;

    loadMainWindow();
    if (state_.StartTab == ShowRuns::Data) state_.ListMode = QStringLiteral("Runs");
    if (state_.StartTab == ShowRuns::Chart && main_) main_->DisplayChart();
    return true;
}

void DeskTop::everyActivation() {
    panel_->applyRunnerFlags();
    if (skipActivationTotals_)
        skipActivationTotals_ = false;
    else if (state_.ListMode == QLatin1String("Runs"))
        lifetimeTotals();
    if (mainSub_ && mainSub_->isVisible() && main_) {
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
    if (event->type() == QEvent::ActivationChange && started_ && isActiveWindow()) activate();
}

bool DeskTop::eventFilter(QObject* watched, QEvent* event) {
    // Without its main window the program has nothing to show: closing it
    // ends the program, as "E&xit" does.
    if (watched == mainSub_ && event->type() == QEvent::Close) {
        event->ignore();
        SystemActions::current().quit();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------------- main window

void DeskTop::loadMainWindow() {
    main_ = new ShowRuns(state_, *this);
    const QDate date = state_.MonthDate.isValid() ? state_.MonthDate : Clock::today();
    main_->setCalendarDates(date, state_.YearDate.isValid() ? state_.YearDate : date);
    connect(main_, &ShowRuns::loaded, this, &DeskTop::closeSplash);
    connect(main_, &ShowRuns::periodShown, panel_, &SummaryPanel::showPeriod);
    connect(main_, &ShowRuns::restoreRequested, this, &DeskTop::restoreFromSnapshot);
    mainSub_ = ui_->mdiArea->addSubWindow(main_);
    mainSub_->setObjectName(QStringLiteral("showrunsWindow"));
    mainSub_->installEventFilter(this);
    mainSub_->setWindowTitle(main_->windowTitle());
    connect(main_, &QWidget::windowTitleChanged, mainSub_, &QWidget::setWindowTitle);
    fitMainWindow();
    mainSub_->show();
    main_->load();
    ui_->mdiArea->setActiveSubWindow(mainSub_);
    updateMenuBar();
}

void DeskTop::fitMainWindow() {
    if (!mainSub_) return;
    // 50 twips from the top left; 275 twips narrower than the area left of
    // the panel and 870 twips shorter than the desktop.
    const QSize area = ui_->mdiArea->viewport()->size();
    mainSub_->setGeometry(3, 3, qMax(400, area.width() - 18), qMax(300, area.height() - 8));
}

void DeskTop::showMainWindow(bool visible) {
    if (visible && !mainSub_) {
        loadMainWindow();
        // Loaded anew after the preferences: the runner, and so the
        // figures of the panel, may have changed without an activation.
        lifetimeTotals();
        return;
    }
    if (!mainSub_) return;
    mainSub_->setVisible(visible);
    if (visible) ui_->mdiArea->setActiveSubWindow(mainSub_);
    updateMenuBar();
}

void DeskTop::showCalendarsAt(const QDate& date) {
    state_.MonthDate = date;
    state_.YearDate = date;
}

void DeskTop::unloadMainWindow() {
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
    ui_->deskMenuBar->setVisible(!(mainSub_ && mainSub_->isVisible()));
}

void DeskTop::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    panel_->applyWindowHeight(height());
    fitMainWindow();
}

void DeskTop::closeSplash() {
    if (splash_) splash_->close();
}

// ------------------------------------------------------------------- screens

void DeskTop::setScreenOpener(Screen screen, ScreenOpener opener) {
    if (opener) {
        openers_[screen] = std::move(opener);
    } else {
        openers_.erase(screen);
    }
    ui_->DeskPreferences->setEnabled(hasScreen(Screen::Preferences));
    if (main_) main_->updateCommands();
}

void DeskTop::setHeaderMenuHandler(std::function<void(const HeaderClick&)> handler) {
    headerMenu_ = std::move(handler);
}

bool DeskTop::hasScreen(Screen screen) const {
    return openers_.count(screen) > 0;
}

namespace {
// The screens that change the current logbook (or its runner's settings).
bool changesLogbook(Screen screen, const ScreenCall& call) {
    switch (screen) {
        case Screen::RunEntry:
        case Screen::CourseEditor:
        case Screen::MilestoneEditor:
        case Screen::TypeEditor:
        case Screen::ShoeEditor:
        case Screen::EventEditor:
        case Screen::ResetTotals:
            return true;
        case Screen::Preferences:
            return !call.as<LogbookMode>() || *call.as<LogbookMode>() != LogbookMode::Add;
        default:
            return false;
    }
}
}  // namespace

void DeskTop::openScreen(Screen screen, ScreenCall& call) {
    const auto it = openers_.find(screen);
    if (it == openers_.end()) return;  // its command is disabled
    if (changesLogbook(screen, call) && writesRefused(state_, this)) return;
    // The preferences screen loads the main window anew when it is done.
    if (screen == Screen::Preferences) unloadMainWindow();
    const ScreenOpener opener = it->second;
    opener(state_, *this, this, call);
}

void DeskTop::openRunEntry(const RunRequest& request) {
    // The calendar of the current tab moves to the run's date afterwards.
    ScreenCall call;
    call.request = request;
    call.closed = [this] { showCurrentCalendar(); };
    openScreen(Screen::RunEntry, call);
}

std::optional<CatalogId> DeskTop::editCatalogItem(const CatalogRequest& request) {
    ScreenCall call;
    call.request = request;
    openScreen(editorOf(request.kind), call);
    if (!call.saved) return std::nullopt;
    return CatalogId(*call.saved);
}

std::optional<EventId> DeskTop::editEvent(const EventRequest& request) {
    ScreenCall call;
    call.request = request;
    openScreen(Screen::EventEditor, call);
    if (!call.saved) return std::nullopt;
    return EventId(*call.saved);
}

void DeskTop::resetTotals(std::optional<int> ListKind) {
    ScreenCall call;
    call.request = ResetRequest{ListKind.value_or(state_.ListKind)};
    openScreen(Screen::ResetTotals, call);
}

bool DeskTop::searchRuns() {
    ScreenCall call;
    openScreen(Screen::Search, call);
    return call.changed;
}

void DeskTop::openPreferences(LogbookMode mode) {
    ScreenCall call;
    call.request = mode;
    openScreen(Screen::Preferences, call);
}

void DeskTop::restoreFromSnapshot() {
    if (!kestrun::restoreFromSnapshot(state_, this)) return;
    // Everything shown came from the replaced file: set up as at start-up.
    state_.StartupDone = 0;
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
    auto* box = new Aboutzpx(this);
    about_ = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Centred over the area left of the summary frame.
    const int left = (width() - panel_->frame()->width() - box->width()) / 2 - 8;
    const int top = (panel_->height() - box->height()) / 2 - 2;
    box->move(mapToGlobal(QPoint(qMax(0, left), qMax(0, top))));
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
    if (!state_.LogDb || totalsRunning_) return;
    const LifetimeSettings settings{state_.TrackWeight == 1, state_.WatchDateKey,
                                    state_.WatchDateText};
    QString problem;
    bool cancelled = false;
    totalsRunning_ = true;
    {
        // Totals over a search read its runs: a long read can be cancelled,
        // and the panel then keeps what it showed.
        BusyDialog busy(this);
        try {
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
    if (cancelled) return;
    // Called at every activation: the same failure is told once, not each
    // time the message box hands the focus back.
    if (!problem.isEmpty() && problem != lastTotalsError_) {
        lastTotalsError_ = problem;
        MessageBox::warning(this, product::kName, problem);
    } else if (problem.isEmpty()) {
        lastTotalsError_.clear();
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
    if (main_) main_->refreshList(listIdForMode(state_.ListMode));
}

void DeskTop::BuildTypeColors() {
    if (!main_) return;
    main_->BuildTypeColors();
    SetMon();
    SetYr();
}

void DeskTop::clearYearDay(const QDate& date) {
    if (main_ && main_->yearPage()) main_->yearPage()->clearDay(date);
}

// ------------------------------------------------------------------- import

namespace {

QStringList localFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

}  // namespace

void DeskTop::openImport(const QStringList& files) {
    if (!state_.LogDb) {
        MessageBox::warning(this, product::kName,
                            QStringLiteral("No logbook is open, so no runs can be imported. Choose "
                                           "a logbook from the list of logbooks."));
        return;
    }
    if (writesRefused(state_, this)) return;
    QStringList chosen = files;
    if (chosen.isEmpty()) {
        chosen = ImportRuns::chooseFiles(this);
        if (chosen.isEmpty()) return;  // the runner chose none
    }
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
    import_->addFiles(chosen);
}

void DeskTop::dragEnterEvent(QDragEnterEvent* event) {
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
    if (main_ && main_->currentTab() == ShowRuns::Month) {
        SetMon();
    } else {
        SetYr();
    }
}

}  // namespace kestrun
