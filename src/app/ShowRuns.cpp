/*
 * Runs the logbook's main window: a tab widget with Month, Year, Data, Chart and Progress pages,
 * and menu actions that call into DesktopApi. The shared AppState holds the current logbook, list
 * mode, search and calendar dates. The calendar pages are built in the constructor; the Data,
 * Chart and Progress pages are created on first use by dataTab, chartTab and progressTab. load
 * must follow the constructor to read the runner, fill the display filter, build type colours and
 * pick the start tab. Tab changes then pass through tabChanged, which brings dates and lists up to
 * date before the page is focused.
 */
#include "app/ShowRuns.h"

#include "app/LaunchUpgradeTool.h"
#include "browse/CalendarPages.h"
#include "browse/DataTab.h"
#include "charts/ChartTab.h"
#include "charts/ChartWidget.h"
#include "logbook/Clock.h"
#include "logbook/Values.h"
#include "progress/ProgressTab.h"
#include "ui/AppState.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/SystemActions.h"
#include "ui_ShowRuns.h"

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrun {

ShowRuns::ShowRuns(AppState& state, DesktopApi& desktop, QWidget* parent)
    : QMainWindow(parent), state_(state), desktop_(desktop), ui_(std::make_unique<Ui::showruns>()) {
    ui_->setupUi(this);
    // Pages are filled by their own screens; each keeps a layout to hold them.
    // The Data, Chart and Progress pages are built when first shown: a start
    // shows one page, most often a calendar.
    ui_->dataLayout->setContentsMargins(0, 0, 0, 0);
    ui_->chartLayout->setContentsMargins(0, 0, 0, 0);
    ui_->progressLayout->setContentsMargins(0, 0, 0, 0);
    monthPage_ = new MonthPage(state_, state_, state_, desktop_, typeColors_, ui_->CalToolBarLayout,
                               ui_->cmbDisplay, ui_->monthLayout, this);
    yearPage_ = new YearPage(state_, state_, state_, desktop_, ui_->yearLayout, this);
    connect(monthPage_, &MonthPage::periodShown, this, &ShowRuns::periodShown);
    connect(yearPage_, &YearPage::periodShown, this, &ShowRuns::periodShown);
    // Opening a day's run or event clears that day on the year calendar.
    connect(monthPage_, &MonthPage::dayOpened, yearPage_, &YearPage::clearDay);
    connectMenus();
    updateCommands();
    // The widget's index counts from 0 and the tab numbers used here from 1, so index 2 is tab 3;
    // previousTab_ takes the new number before tabChanged runs, and the old number is passed on.
    connect(ui_->rTab, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = previousTab_;
        previousTab_ = index + 1;
        tabChanged(index + 1, previous);
    });
}

ShowRuns::~ShowRuns() = default;

void ShowRuns::connectMenus() {
    connect(ui_->Exit, &QAction::triggered, this, [] { SystemActions::current().quit(); });
    connect(ui_->mnImport, &QAction::triggered, this, [this] { desktop_.openImport({}); });
    connect(ui_->RestoreSnapshot, &QAction::triggered, this, &ShowRuns::restoreRequested);
    connect(ui_->PickRunner, &QAction::triggered, this, [this] { desktop_.openLogbookList(); });
    connect(ui_->AddLog, &QAction::triggered, this,
            [this] { desktop_.openPreferences(LogbookMode::Add); });
    connect(ui_->Preferences, &QAction::triggered, this,
            [this] { desktop_.openPreferences(LogbookMode::Edit); });
    connect(ui_->Upgrade, &QAction::triggered, this,
            [this] { startUpgradeTool(state_.executableFolder(), state_.ProgramDir, this); });
    connect(ui_->Print, &QAction::triggered, this, [this] { desktop_.openPrintOptions(); });
    connect(ui_->mnCalc, &QAction::triggered, this, [this] { desktop_.openCalculator(); });
    connect(ui_->AddRun, &QAction::triggered, this, &ShowRuns::addRun);
    connect(ui_->AddCourse, &QAction::triggered, this,
            [this] { addCatalogItem(CatalogKind::Course); });
    connect(ui_->AddMilestone, &QAction::triggered, this,
            [this] { addCatalogItem(CatalogKind::Milestone); });
    connect(ui_->AddType, &QAction::triggered, this, [this] { addCatalogItem(CatalogKind::Type); });
    connect(ui_->AddShoes, &QAction::triggered, this,
            [this] { addCatalogItem(CatalogKind::Shoe); });
    connect(ui_->AddEvent, &QAction::triggered, this, &ShowRuns::addEvent);
    // The Reset Totals window closes and reopens the database handles itself.
    connect(ui_->ResetTotals, &QAction::triggered, this,
            [this] { desktop_.resetTotals(state_.ListKind); });
    connect(ui_->version, &QAction::triggered, this, &ShowRuns::openAbout);
    connect(ui_->About, &QAction::triggered, this, &ShowRuns::openAbout);
    connect(ui_->Homepage, &QAction::triggered, this,
            [] { SystemActions::current().openUrl(QUrl(product::kWebSite)); });
    connect(ui_->How, &QAction::triggered, this, [this] { desktop_.openHelpContents(); });
}

// Enables each command whose screen the desktop has, then lets the chart tab, if built, and the
// month page do the same for their own commands. applyReadOnly comes last because it only ever
// switches commands off, so the read-only state wins over the screen check.
void ShowRuns::updateCommands() {
    const std::pair<QAction*, Screen> commands[] = {
        {ui_->PickRunner, Screen::LogbookList},  {ui_->AddLog, Screen::Preferences},
        {ui_->Preferences, Screen::Preferences}, {ui_->Print, Screen::PrintOptions},
        {ui_->mnCalc, Screen::Calculator},       {ui_->AddRun, Screen::RunEntry},
        {ui_->AddCourse, Screen::CourseEditor},  {ui_->AddMilestone, Screen::MilestoneEditor},
        {ui_->AddType, Screen::TypeEditor},      {ui_->AddShoes, Screen::ShoeEditor},
        {ui_->AddEvent, Screen::EventEditor},    {ui_->ResetTotals, Screen::ResetTotals},
        {ui_->version, Screen::About},           {ui_->About, Screen::About},
        {ui_->How, Screen::HelpContents},
    };
    for (const auto& [action, screen] : commands) action->setEnabled(desktop_.hasScreen(screen));
    if (chartTab_) chartTab_->updateCommands();
    monthPage_->updateCommands();
    applyReadOnly();
}

// On a logbook another window writes to, the commands that would change it
// are off and say why.
void ShowRuns::applyReadOnly() {
    const QString& why = state_.ReadOnlyReason;
    for (QAction* a :
         {ui_->AddRun, ui_->AddCourse, ui_->AddMilestone, ui_->AddType, ui_->AddShoes,
          ui_->AddEvent, ui_->ResetTotals, ui_->Preferences, ui_->RestoreSnapshot, ui_->mnImport}) {
        // With an empty reason nothing is enabled here; those commands keep whatever state they
        // had before.
        if (!why.isEmpty()) a->setEnabled(false);
        a->setToolTip(why);  // empty: the command's own text again
        a->setStatusTip(why);
    }
    // Tooltips in these menus appear only in read-only mode, when they carry the reason.
    for (QMenu* m : {ui_->mnFile, ui_->mnLogbooks, ui_->mnData})
        m->setToolTipsVisible(!why.isEmpty());
}

void ShowRuns::addRun() {
    // Set before the run entry screen opens, so the Data tab is on the runs list when the user
    // comes back.
    state_.ListMode = QStringLiteral("Runs");
    desktop_.showMainWindow(false);
    desktop_.openRunEntry(RunRequest::newRun(Clock::today()));
}

// The Data tab turns to the catalog's list, and the editor allows every
// figure as there.
void ShowRuns::addCatalogItem(CatalogKind kind) {
    // catalogTable gives the list mode that shows that catalog; the request carries no id, so the
    // editor starts a new item.
    state_.ListMode = catalogTable(kind);
    desktop_.editCatalogItem(CatalogRequest{kind, std::nullopt, true});
}

void ShowRuns::addEvent() {
    state_.ListMode = QStringLiteral("Events");
    // No event id and today's date: a new event dated today.
    desktop_.editEvent(EventRequest{std::nullopt, Clock::today(), false});
}

void ShowRuns::openAbout() {
    desktop_.showMainWindow(false);
    desktop_.openAbout();
}

void ShowRuns::load() {
    ui_->version->setText(product::versionCaption());
    readRunner();

    // Cleared first so repeated loads do not add the items twice; index 0 shows every kind.
    ui_->cmbDisplay->clear();
    ui_->cmbDisplay->addItems({QStringLiteral("Runs, Events, Other"), QStringLiteral("Runs Only"),
                               QStringLiteral("Events Only"), QStringLiteral("Non-Running Only")});
    ui_->cmbDisplay->setCurrentIndex(0);
    BuildTypeColors();

    // A built Data page refreshes itself; otherwise only the list state is prepared, and dataTab
    // shows it when the page is first created.
    if (dataTab_) {
        dataTab_->DisplayRuns();
    } else {
        // The list state of the runs list; the page shows it when built.
        startList(ListId::Runs, state_.ListMode, state_);
        refreshList(ListId::Runs);
    }
    // Chosen last so the page shown is set up with the runner, colours and lists loaded above;
    // loaded is emitted only after that.
    selectTab(state_.StartTab);
    emit loaded();
}

void ShowRuns::readRunner() {
    // Without a runner's row (the sample shown on its own) the file is the name.
    QString logName = state_.CurrentLogFile;
    // Stays false when there is no runners database, no matching runner, or a failure before
    // loadChart; the chart then still gets its settings, without a runner.
    bool chartLoaded = false;
    try {
        if (state_.RunnersDb) {
            if (const auto runner = state_.RunnersDb->runner(state_.CurrentRunnerId)) {
                state_.RunnerName = runner->runner;
                logName = runner->logName;
                state_.TrackWeight = runner->useWeight;
                state_.WeekStartsMonday = runner->calStart;
                if (dataTab_) dataTab_->setOptionalColumns(*runner);
                loadChart(&*runner);
                chartLoaded = true;
                monthPage_->applyRunner(*runner);
                yearPage_->applyRunner(*runner);
            }
        }
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    if (!chartLoaded) loadChart(nullptr);
    // RunnerName keeps its earlier value when no runner row was read.
    setWindowTitle(QStringLiteral("Logbook: ") + state_.RunnerName + QStringLiteral(" (") +
                   logName + QLatin1Char(')'));
}

int ShowRuns::currentTab() const {
    return ui_->rTab->currentIndex() + 1;
}

void ShowRuns::selectTab(int tab) {
    // Out-of-range numbers are clamped to 1..4, so 0 selects the first tab and 9 the fourth.
    const int index = qBound(1, tab, 4) - 1;
    if (ui_->rTab->currentIndex() == index) {
        // Already there (the month at load): the page is refreshed as if chosen.
        const int previous = previousTab_;
        previousTab_ = index + 1;
        tabChanged(index + 1, previous);
    } else {
        ui_->rTab->setCurrentIndex(index);
    }
}

// Each entry clears ChartReady and fills an invalid shared date from the page's own calendar date.
// When a search is active (SearchActive equal to 1) it reruns the runs query, then draws the page;
// focus moves to the page last.
void ShowRuns::tabChanged(int tab, int previousTab) {
    state_.ChartReady = false;
    const bool searching = state_.SearchActive == 1;
    switch (tab) {
        case Month:
            // Both dates take the month calendar's date, so the Year tab later opens on the same
            // period.
            if (!state_.MonthDate.isValid()) {
                state_.MonthDate = monthCalendarDate_;
                state_.YearDate = monthCalendarDate_;
            }
            if (searching) {
                setruns();
                desktop_.lifetimeTotals();
            }
            SetMon();
            break;
        case Year:
            if (!state_.YearDate.isValid()) {
                state_.YearDate = yearCalendarDate_;
                state_.MonthDate = yearCalendarDate_;
            }
            if (searching) {
                setruns();
                desktop_.lifetimeTotals();
            }
            SetYr();
            break;
        case Data:
            dataTab();
            if (state_.ListMode.isEmpty()) state_.ListMode = QStringLiteral("Runs");
            // Coming from the Chart tab with a search condition set, the runs list is queried
            // again before it shows.
            if (previousTab == Chart && !state_.SearchWhere.trimmed().isEmpty()) setruns();
            break;
        case Chart:
            // The chart follows the year date; SetYr brings the year calendar to the same year.
            if (!state_.YearDate.isValid()) state_.YearDate = yearCalendarDate_;
            DisplayChart();
            SetYr();
            break;
        case Progress:
            progressTab()->load();
            break;
        default:
            break;
    }
    focusCurrentPage();
}

void ShowRuns::focusCurrentPage() {
    QWidget* current = page(currentTab());
    // Returns when the page is absent, e.g. for a tab number outside the five, or hidden.
    if (!current || !current->isVisible()) return;
    // On the Data tab the list takes the keys, not the toolbar's first button
    // (Space would clear the search).
    if (currentTab() == Data) {
        dataTab_->focusList();
        return;
    }
    if (currentTab() == Chart) {
        // chartTab builds the page if needed; the runs button gets the focus only while the chart
        // itself is visible.
        if (chartTab()->chart()->isVisible()) chartTab_->runsButton()->setFocus();
        return;
    }
    // The page's first control that takes the focus is its main one.
    for (QWidget* w : current->findChildren<QWidget*>()) {
        // Only a visible, enabled widget accepting Tab focus is taken; when none qualifies the
        // focus stays where it was.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus();
            return;
        }
    }
}

// These dates are the fallback that tabChanged, SetMon and SetYr use while the shared MonthDate or
// YearDate is invalid.
void ShowRuns::setCalendarDates(const QDate& monthDate, const QDate& yearDate) {
    monthCalendarDate_ = monthDate;
    yearCalendarDate_ = yearDate;
}

void ShowRuns::SetMon() {
    monthPage_->SetMon(state_.MonthDate.isValid() ? state_.MonthDate : monthCalendarDate_);
}

void ShowRuns::SetYr() {
    const QDate date = state_.YearDate.isValid() ? state_.YearDate : yearCalendarDate_;
    // With neither date valid the year calendar is left as it is.
    if (date.isValid()) yearPage_->SetYr(date.year());
}

void ShowRuns::BuildTypeColors() {
    // Without an open logbook the colour table and the year page's styles are left untouched.
    if (!state_.LogDb) return;
    try {
        calendar::BuildTypeColors(*state_.LogDb, typeColors_);
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    // Runs after a failure too, so the year page gets whatever the colour table holds.
    yearPage_->applyStyles(typeColors_);
}

// The chart comes with its own page. The runs changed (a save, an import, a
// delete): the Progress page in view shows them too, as any other page
// does when next shown.
void ShowRuns::setruns() {
    // Goes through refreshList, so a Data page not yet built still has its list state updated.
    refreshList(ListId::Runs);
    // Only a Progress page that is built and in view reloads now.
    if (progressTab_ && currentTab() == Progress) progressTab_->load();
}

void ShowRuns::refreshList(ListId list) {
    if (dataTab_) {
        dataTab_->setList(list);
        return;
    }
    // With no Data page the query in the state is rebuilt; lifetime totals are recomputed only
    // when searchQueried reports true for this list.
    state_.queryFor(list);
    if (state_.searchQueried(list)) desktop_.lifetimeTotals();
}

DataTab* ShowRuns::dataTab() {
    if (!dataTab_) {
        // Created on the first call under the Data tab; later calls return the same page.
        dataTab_ = new DataTab(state_, state_, desktop_, ui_->Tab_Data);
        ui_->dataLayout->addWidget(dataTab_);
        // readRunner may have run before this page existed, so the runner kept by loadChart
        // supplies its optional columns.
        if (runner_) dataTab_->setOptionalColumns(*runner_);
        dataTab_->showCurrentList();
        dataTab_->show();
    }
    return dataTab_;
}

ProgressTab* ShowRuns::progressTab() {
    if (!progressTab_) {
        progressTab_ = new ProgressTab(state_, ui_->Tab_Progress);
        ui_->progressLayout->addWidget(progressTab_);
        progressTab_->show();
    }
    return progressTab_;
}
void ShowRuns::DisplayChart() {
    chartTab()->DisplayChart();
}

ChartTab* ShowRuns::chartTab() {
    if (!chartTab_) {
        chartTab_ = new ChartTab(state_, state_, state_, state_, desktop_, ui_->Tab_Chart);
        ui_->chartLayout->addWidget(chartTab_);
        // Loads with the runner kept by loadChart, or none when no runner row was read.
        chartTab_->load(runner_ ? &*runner_ : nullptr);
    }
    return chartTab_;
}

void ShowRuns::loadChart(const Runner* runner) {
    // The runner is copied, so the Data and Chart pages built later can use it after the caller's
    // value is gone.
    runner_.reset();
    if (runner) runner_ = *runner;
    // Without a built chart page only the chart settings are loaded into the state.
    if (chartTab_)
        chartTab_->load(runner);
    else
        ChartTab::loadSettings(state_, state_, runner);
}

// Any number outside the five tabs gives null.
QWidget* ShowRuns::page(int tab) const {
    switch (tab) {
        case Month:
            return ui_->Tab_Month;
        case Year:
            return ui_->Tab_Year;
        case Data:
            return ui_->Tab_Data;
        case Chart:
            return ui_->Tab_Chart;
        case Progress:
            return ui_->Tab_Progress;
        default:
            return nullptr;
    }
}

QVBoxLayout* ShowRuns::dataPageLayout() const {
    return ui_->dataLayout;
}

QComboBox* ShowRuns::displayFilter() const {
    return ui_->cmbDisplay;
}

QComboBox* ShowRuns::chartOptions() {
    // Asking for the chart options builds the Chart page if it is not built yet.
    return chartTab()->chartOptions();
}

}  // namespace kestrun
