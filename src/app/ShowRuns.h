// The main window `showruns`: the tab folder `rTab` with the Month, Year,
// Data and Chart pages and the menu bar from which every other screen is
// reached. A child window of the desktop; screens reach it only through
// DesktopApi.
#pragma once

#include "logbook/Calendar.h"
#include "logbook/ListQuery.h"
#include "logbook/Periods.h"
#include "logbook/Rows.h"
#include "ui/DesktopApi.h"

#include <QDate>
#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QVBoxLayout;

namespace Ui {
class showruns;
}

namespace kestrun {

struct AppState;
class DataTab;
class ChartTab;
class ProgressTab;
class MonthPage;
class YearPage;

class ShowRuns : public QMainWindow {
    Q_OBJECT
  public:
    enum TabIndex { Month = 1, Year = 2, Data = 3, Chart = 4, Progress = 5 };

    ShowRuns(AppState& state, DesktopApi& desktop, QWidget* parent = nullptr);
    ~ShowRuns() override;

    // The window's Load: caption, runner flags, lists, start tab.
    void load();

    // 1 Month, 2 Year, 3 Data, 4 Chart.
    int currentTab() const;
    void selectTab(int tab);
    // Tab change: refreshes the page chosen (the tab folder's click).
    void tabChanged(int tab, int previousTab);
    // Activation of the window: the current page and its main control.
    void focusCurrentPage();

    // The dates the calendars show until the calendars themselves exist.
    void setCalendarDates(const QDate& monthDate, const QDate& yearDate);
    QDate monthCalendarDate() const { return monthCalendarDate_; }
    QDate yearCalendarDate() const { return yearCalendarDate_; }

    // Page refreshes, filled in by the pages as they are built.
    void SetMon();
    void SetYr();
    void setruns();
    void DisplayChart();
    // The calendar colours of the types and event kinds.
    void BuildTypeColors();
    MonthPage* monthPage() const { return monthPage_; }
    YearPage* yearPage() const { return yearPage_; }

    QWidget* page(int tab) const;
    QVBoxLayout* dataPageLayout() const;
    // The Data, Chart and Progress pages, each built on its first use.
    DataTab* dataTab();
    ChartTab* chartTab();
    ProgressTab* progressTab();
    // Queries a list again with the list state (only the state while the
    // Data page is not built).
    void refreshList(ListId list);
    QComboBox* displayFilter() const;
    QComboBox* chartOptions();

    // Enables the commands whose screens exist.
    void updateCommands();

  signals:
    // Load finished: the splash may go.
    void loaded();
    // A calendar filled the period rows of the summary panel.
    void periodShown(const kestrun::PeriodPanel& panel);
    // "Restore from Snapshot...": the desktop replaces the logbook and
    // shows it anew.
    void restoreRequested();

  private:
    void connectMenus();
    void applyReadOnly();
    void addRun();
    void addCatalogItem(CatalogKind kind);
    void addEvent();
    void openAbout();
    void readRunner();
    // The chart part of the load: the page's own when it is built, else the
    // settings alone, the page loading itself when built.
    void loadChart(const Runner* runner);

    AppState& state_;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::showruns> ui_;
    DataTab* dataTab_ = nullptr;
    ChartTab* chartTab_ = nullptr;
    ProgressTab* progressTab_ = nullptr;
    MonthPage* monthPage_ = nullptr;
    YearPage* yearPage_ = nullptr;
    // The runner the Chart and Data pages are loaded for when built.
    std::optional<Runner> runner_;
    calendar::TypeColors typeColors_;
    int previousTab_ = 0;
    QDate monthCalendarDate_;
    QDate yearCalendarDate_;
};

}  // namespace kestrun
