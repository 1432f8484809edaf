// The Chart tab of the main window: what is charted (quantity, sum, period,
// style, dimensions, statistic lines, activities, date range), the search
// that restricts it, and printing and copying the chart. The series itself
// is computed by the core (DisplayChart in logbook/ChartSeries.h).
#pragma once

#include <QPrinter>
#include <QWidget>

#include <QDate>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;

namespace Ui {
class ChartTab;
}

namespace kestrun {

struct CalendarPosition;
struct ChartOptions;
struct Lists;
struct Session;
struct Runner;
class DesktopApi;
class ChartWidget;

class ChartTab : public QWidget {
    Q_OBJECT
  public:
    ChartTab(Session& session, Lists& lists, CalendarPosition& calendars, ChartOptions& options,
             DesktopApi& desktop, QWidget* parent = nullptr);
    ~ChartTab() override;

    // The chart part of the main window's load: defaults, the runner's
    // optional buttons and OptionalFieldNames, the activity list.
    void load(const Runner* runner);
    // The settings part of the load, kept in the application state (the
    // search reads OptionalFieldNames): the main window applies it alone
    // while the chart page is not built yet.
    static void loadSettings(Session& session, ChartOptions& options, const Runner* runner);
    // Recomputes the series and redraws. False when the runner cancelled a
    // long computation: the chart and its options are then those drawn before.
    bool DisplayChart();
    // Enables the buttons whose screens exist.
    void updateCommands();

    ChartWidget* chart() const { return chart_; }
    QComboBox* chartOptions() const;
    QPushButton* runsButton() const;
    // The printer "Print" sends the chart to; tests point it at a PDF file.
    QPrinter& printer() { return printer_; }

  private:
    void connectButtons();
    void connectQuantities();
    void connectChartKind();
    void connectRange();
    void connectCommands();
    void chooseQuantity(QPushButton* button, const QString& field, int labelEntry, int then);
    void chooseSum(chart::Sum sum);
    void chooseGroup(const std::vector<QPushButton*>& group, QPushButton* chosen);
    void chooseDims(int dims);
    void toggleStatLines();
    void chooseActivities(int item);
    void stepYear(int by);
    void yearChanged();
    void dateChanged(bool startChanged);
    void redraw();
    void paint(QPushButton* button, bool selected, bool quantity);
    // The options of the chart last drawn, taken back after a cancel.
    struct Drawn {
        QString field, fieldLabel;
        chart::Period period = chart::Period::Months;
        std::optional<chart::Sum> sum;
        chart::Style style = chart::Style::Bar;
        int dims = 2, ready = 0, activities = 0;
        QDate start, end, yearDate;
        QString year, runsCaption, statLinesCaption;
        bool statLinesEnabled = true;
        std::vector<std::pair<QPushButton*, bool>> selected;
    };
    Drawn drawnOptions() const;
    void takeBack(const Drawn& drawn);

    Session& session_;
    Lists& lists_;  // the search the chart is drawn for
    CalendarPosition& calendars_;
    ChartOptions& options_;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::ChartTab> ui_;
    ChartWidget* chart_;
    QString fieldLabel_;  // ChartFieldLabel
    int quiet_ = 0;       // date changes made here do not redraw
    std::optional<Drawn> drawn_;
    QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace kestrun
