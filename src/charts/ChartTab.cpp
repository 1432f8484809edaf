/*
 * Builds the Chart tab's controls and turns each click into a change of the shared ChartOptions
 * followed by one call of DisplayChart, which asks the core for a series under a busy dialog and
 * hands it to the ChartWidget. Button groups show their choice through paint, which also stores
 * "selected" and "quantity" properties on each button; drawnOptions reads those properties back to
 * record what the last drawn chart looked like. When the runner cancels a computation, takeBack
 * restores that record, so the options and buttons match the chart still on screen. The quiet_
 * counter lets the code set the date pickers itself without each change starting another redraw.
 */
#include "charts/ChartTab.h"

#include "charts/ChartWidget.h"
#include "logbook/ChartSeries.h"
#include "logbook/Clock.h"
#include "logbook/Condition.h"
#include "logbook/QueryProgress.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/PdfOutput.h"
#include "ui_ChartTab.h"

namespace kestrun {

namespace {

// Background of the chosen button in any group.
const QColor kSelected(255, 192, 192);
// Background of a quantity button that is not chosen; the other groups use kOption.
const QColor kQuantity(192, 255, 192);
const QColor kOption(255, 255, 207);

// The follow-up a quantity click runs after the field is chosen: a redraw, a redraw only once a
// chart has been drawn, or the Average or Total click with its own redraw.
enum Then { Redraw, RedrawWhenReady, AverageClick, TotalsClick };

}  // namespace

ChartTab::ChartTab(Session& session, Lists& lists, CalendarPosition& calendars,
                   ChartOptions& options, DesktopApi& desktop, QWidget* parent)
    : QWidget(parent),
      session_(session),
      lists_(lists),
      calendars_(calendars),
      options_(options),
      desktop_(desktop),
      ui_(std::make_unique<Ui::ChartTab>()) {
    ui_->setupUi(this);
    chart_ = new ChartWidget(ui_->fraChart);
    ui_->fraChartLayout->addWidget(chart_);
    ui_->chartTabLayout->setStretch(2, 1);
    // The short locale format is used only when it already shows a four-digit year, so a year
    // typed or shown is never cut to two digits; otherwise M/d/yyyy is used.
    ui_->StartDate->setDisplayFormat(
        QLocale().dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy"))
            ? QLocale().dateFormat(QLocale::ShortFormat)
            : QStringLiteral("M/d/yyyy"));
    // Both pickers share one format.
    ui_->EndDate->setDisplayFormat(ui_->StartDate->displayFormat());
    printer_.setPageOrientation(QPageLayout::Landscape);
    connectButtons();
    // The Search and Calculator buttons are enabled only when their screens exist.
    updateCommands();
}

ChartTab::~ChartTab() = default;

QComboBox* ChartTab::chartOptions() const {
    return ui_->ChartOptions;
}
QPushButton* ChartTab::runsButton() const {
    return ui_->Graph_runs;
}

// The chosen colour wins over the quantity colour; the two properties are what drawnOptions and
// takeBack read to record and repaint the buttons later.
void ChartTab::paint(QPushButton* button, bool selected, bool quantity) {
    const QColor c = selected ? kSelected : (quantity ? kQuantity : kOption);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); "
                       "border: 1px solid #8a8a8a; border-radius: 3px; "
                       "padding: 3px 8px; } QPushButton:disabled { color: #888; }")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue()));
    button->setProperty("selected", selected);
    button->setProperty("quantity", quantity);
}

// The group must not be empty. It counts as the quantity group only when its first button is
// Graph_Dist, which sets the colour for the buttons not chosen.
void ChartTab::chooseGroup(const std::vector<QPushButton*>& group, QPushButton* chosen) {
    const bool quantity = group.front() == ui_->Graph_Dist;
    for (QPushButton* b : group) paint(b, b == chosen, quantity);
}

void ChartTab::connectButtons() {
    connectQuantities();
    connectChartKind();
    connectRange();
    connectCommands();
}

// What is charted: the quantity buttons, each with its field and entry.
void ChartTab::connectQuantities() {
    const std::vector<QPushButton*> quantities = {
        ui_->Graph_Dist,      ui_->Graph_runs,     ui_->Graph_Pace,      ui_->Graph_Time,
        ui_->Graph_Temp,      ui_->Graph_Weight,   ui_->Graph_Optional1, ui_->Graph_Optional3,
        ui_->Graph_Optional4, ui_->Graph_Optional5};
    // Every button starts unchosen; load then marks the defaults.
    for (QPushButton* b : quantities) paint(b, false, true);
    for (QPushButton* b :
         {ui_->Graph_Total, ui_->Graph_Ave, ui_->Graph_Mon, ui_->Graph_YR, ui_->Graph_WK,
          ui_->Graph_Bar, ui_->Graph_Line, ui_->Graph_Pies, ui_->Graph_3, ui_->Graph_2})
        paint(b, false, false);

    // entry picks the chart label: zero or more reads OptionalFieldNames at that index, below -1
    // uses the field name itself, and -1 keeps the label already set.
    const auto quantity = [this](QPushButton* b, const char* field, int entry, int then) {
        connect(b, &QPushButton::clicked, this,
                [=, this] { chooseQuantity(b, QString::fromLatin1(field), entry, then); });
    };
    quantity(ui_->Graph_Dist, "Dist", -1, Redraw);
    quantity(ui_->Graph_runs, "Runs", -1, RedrawWhenReady);
    quantity(ui_->Graph_Pace, "Pace", -2, AverageClick);
    quantity(ui_->Graph_Time, "Time", -3, TotalsClick);
    quantity(ui_->Graph_Temp, "Temp", -4, AverageClick);
    quantity(ui_->Graph_Weight, "Weight", 4, AverageClick);
    quantity(ui_->Graph_Optional1, "Optional1", 5, AverageClick);
    quantity(ui_->Graph_Optional3, "Optional3", 7, AverageClick);
    quantity(ui_->Graph_Optional4, "Optional4", 8, AverageClick);
    quantity(ui_->Graph_Optional5, "Optional5", 9, AverageClick);
}

// How it is charted: totals or averages, the period, the style, 2D or 3D,
// the statistics lines and the activities.
void ChartTab::connectChartKind() {
    connect(ui_->Graph_Total, &QPushButton::clicked, this,
            [this] { chooseSum(chart::Sum::Total); });
    connect(ui_->Graph_Ave, &QPushButton::clicked, this,
            [this] { chooseSum(chart::Sum::Average); });

    const std::vector<QPushButton*> periods = {ui_->Graph_Mon, ui_->Graph_YR, ui_->Graph_WK};
    // Each period button is linked to its period; the button group is repainted before the redraw.
    const std::pair<QPushButton*, chart::Period> periodOf[] = {
        {ui_->Graph_Mon, chart::Period::Months},
        {ui_->Graph_YR, chart::Period::Years},
        {ui_->Graph_WK, chart::Period::Weeks}};
    for (const auto& [b, period] : periodOf)
        connect(b, &QPushButton::clicked, this, [=, this] {
            options_.ChartPeriod = period;
            chooseGroup(periods, b);
            DisplayChart();
        });
    const std::vector<QPushButton*> styles = {ui_->Graph_Bar, ui_->Graph_Line, ui_->Graph_Pies};
    const std::pair<QPushButton*, chart::Style> styleOf[] = {{ui_->Graph_Bar, chart::Style::Bar},
                                                             {ui_->Graph_Line, chart::Style::Lines},
                                                             {ui_->Graph_Pies, chart::Style::Pie}};
    for (const auto& [b, style] : styleOf)
        connect(b, &QPushButton::clicked, this, [=, this] {
            options_.ChartStyle = style;
            chooseGroup(styles, b);
            DisplayChart();
        });
    connect(ui_->Graph_3, &QPushButton::clicked, this, [this] { chooseDims(3); });
    connect(ui_->Graph_2, &QPushButton::clicked, this, [this] { chooseDims(2); });
    // Each click steps through the statistic-line settings without recomputing the series.
    connect(ui_->cmdStatLines, &QPushButton::clicked, this, &ChartTab::toggleStatLines);
    connect(ui_->ChartOptions, &QComboBox::currentIndexChanged, this, &ChartTab::chooseActivities);
}

// Which runs: the year and the dates.
void ChartTab::connectRange() {
    connect(ui_->YrUp, &QPushButton::clicked, this, [this] { stepYear(1); });
    connect(ui_->YrDn, &QPushButton::clicked, this, [this] { stepYear(-1); });
    // Typing or stepping the year resets both dates to that whole year.
    connect(ui_->SetYear, &QLineEdit::textChanged, this, &ChartTab::yearChanged);
    connect(ui_->StartDate, &QDateEdit::dateChanged, this, [this] { dateChanged(true); });
    connect(ui_->EndDate, &QDateEdit::dateChanged, this, [this] { dateChanged(false); });
}

// The search, all runs again, the calculator, printing and copying.
void ChartTab::connectCommands() {
    connect(ui_->Graph_Search, &QPushButton::clicked, this, [this] {
        if (!desktop_.hasScreen(Screen::Search)) return;
        // A cancelled search leaves the chart as it is.
        if (desktop_.searchRuns()) DisplayChart();
    });
    connect(ui_->Graph_All, &QPushButton::clicked, this, [this] {
        // The search is cleared for the new chart but kept here, so a cancel can put it back
        // exactly.
        const int active = lists_.SearchActive;
        const QString where = lists_.SearchWhere;
        const QString sort = lists_.SortCaption;
        lists_.SearchActive = 0;
        lists_.SearchWhere.clear();
        lists_.SortCaption.clear();
        if (!DisplayChart()) {
            // Cancelled: the search charted before stays.
            lists_.SearchActive = active;
            lists_.SearchWhere = where;
            lists_.SortCaption = sort;
            return;
        }
        // The lifetime totals are shown only after the unrestricted chart has been drawn.
        desktop_.lifetimeTotals();
    });
    connect(ui_->cmdCalc, &QPushButton::clicked, this, [this] {
        if (desktop_.hasScreen(Screen::Calculator)) desktop_.openCalculator();
    });
    // One painter serves both the print-or-PDF dialog and the plain PDF save.
    const pdf::PaintPages paint = [this](QPrinter* printer) { return chart_->print(printer); };
    connect(ui_->Print_Graph, &QPushButton::clicked, this, [this, paint] {
        // A false result from the dialog ends the click with nothing sent to the printer.
        if (!pdf::printerOrPdf(this, printer_, QStringLiteral("the chart"),
                               QStringLiteral("Chart.pdf"), paint))
            return;
        // print is false only when the painter could not start on the printer.
        if (!chart_->print(&printer_))
            MessageBox::warning(this, QStringLiteral("Print"),
                                QStringLiteral("The chart could not be sent to the printer %1.")
                                    .arg(printer_.printerName()));
    });
    connect(ui_->Graph_Pdf, &QPushButton::clicked, this,
            [this, paint] { pdf::save(this, printer_, QStringLiteral("Chart.pdf"), paint); });
    connect(ui_->Graph_copy, &QPushButton::clicked, chart_, &ChartWidget::copyToClipboard);
}

void ChartTab::updateCommands() {
    ui_->Graph_Search->setEnabled(desktop_.hasScreen(Screen::Search));
    ui_->cmdCalc->setEnabled(desktop_.hasScreen(Screen::Calculator));
}

namespace {

// The optional quantities a runner charts: each one's entry in
// OptionalFieldNames and its name.
std::vector<std::pair<int, QString>> chartedFields(const Runner& runner) {
    // The weight entry at index 4 takes the place of field 5, and while weight is used, field 6
    // (index 9) is not charted either; no index 6 is ever filled here.
    std::vector<std::pair<int, QString>> fields;
    if (runner.useWeight) {
        fields.emplace_back(4, QStringLiteral("Weight"));
    } else {
        if (runner.use5) fields.emplace_back(4, runner.field5);
        if (runner.use6) fields.emplace_back(9, runner.field6);
    }
    if (runner.use1) fields.emplace_back(5, runner.field1);
    if (runner.use3) fields.emplace_back(7, runner.field3);
    if (runner.use4) fields.emplace_back(8, runner.field4);
    return fields;
}

}  // namespace

// Always resets the chart defaults, with no runner as well; OptionalFieldNames then has 11 empty
// entries, filled only for the runner's charted fields and, at index 10, the optional text.
void ChartTab::loadSettings(Session& session, ChartOptions& options, const Runner* runner) {
    options.ChartPeriod = chart::Period::Months;
    options.ChartDims = 2;
    options.ChartStyle = chart::Style::Bar;
    options.ChartField = QStringLiteral("Dist");
    options.ChartSum.reset();
    options.StatLinesStep = 0;
    session.OptionalFieldNames = QStringList(11, QString());
    if (!runner) return;
    for (const auto& [entry, name] : chartedFields(*runner))
        session.OptionalFieldNames[entry] = name;
    if (runner->useText) session.OptionalFieldNames[10] = runner->optionalText;
}

void ChartTab::load(const Runner* runner) {
    loadSettings(session_, options_, runner);
    const std::pair<int, QPushButton*> optional[] = {{4, ui_->Graph_Weight},
                                                     {5, ui_->Graph_Optional1},
                                                     {7, ui_->Graph_Optional3},
                                                     {8, ui_->Graph_Optional4},
                                                     {9, ui_->Graph_Optional5}};
    // Every optional button is hidden first, so those of a previous runner do not stay visible.
    for (const auto& item : optional) item.second->hide();
    chooseGroup({ui_->Graph_Mon, ui_->Graph_YR, ui_->Graph_WK}, ui_->Graph_Mon);
    chooseGroup({ui_->Graph_3, ui_->Graph_2}, ui_->Graph_2);
    chooseGroup({ui_->Graph_Bar, ui_->Graph_Line, ui_->Graph_Pies}, ui_->Graph_Bar);
    paint(ui_->Graph_Dist, true, true);
    if (runner) {
        for (const auto& [entry, name] : chartedFields(*runner))
            for (const auto& [slot, button] : optional)
                if (slot == entry) {
                    // Names are cut to 10 characters to fit the button.
                    button->setText(name.left(10));
                    button->show();
                }
    }
    // Blocked so that rebuilding the list does not run chooseActivities and redraw halfway through
    // the load.
    const QSignalBlocker block(ui_->ChartOptions);
    ui_->ChartOptions->clear();
    ui_->ChartOptions->addItems({QStringLiteral("Runs (distance)"),
                                 QStringLiteral("Other (no distance)"),
                                 QStringLiteral("Both (no dist/pace)")});
    ui_->ChartOptions->setCurrentIndex(0);
    updateCommands();
}

void ChartTab::chooseQuantity(QPushButton* button, const QString& field, int labelEntry, int then) {
    options_.ChartField = field;
    // QStringList::value gives an empty label when the index is out of range.
    if (labelEntry >= 0)
        fieldLabel_ = session_.OptionalFieldNames.value(labelEntry);
    else if (labelEntry < -1)
        fieldLabel_ = field;  // Pace, Time, Temp
    chooseGroup({ui_->Graph_Dist, ui_->Graph_runs, ui_->Graph_Pace, ui_->Graph_Time,
                 ui_->Graph_Temp, ui_->Graph_Weight, ui_->Graph_Optional1, ui_->Graph_Optional3,
                 ui_->Graph_Optional4, ui_->Graph_Optional5},
                button);
    // Average and Total go through chooseSum, which redraws, so each path draws at most once.
    switch (then) {
        case Redraw:
            DisplayChart();
            break;
        case RedrawWhenReady:
            if (options_.ChartReady) DisplayChart();
            break;
        case AverageClick:
            chooseSum(chart::Sum::Average);
            break;
        case TotalsClick:
            chooseSum(chart::Sum::Total);
            break;
    }
}

void ChartTab::chooseSum(chart::Sum sum) {
    // A pace has no total: the click changes nothing at all.
    if (sum == chart::Sum::Total && options_.ChartField == QLatin1String("Pace")) return;
    options_.ChartSum = sum;
    chooseGroup({ui_->Graph_Total, ui_->Graph_Ave},
                sum == chart::Sum::Total ? ui_->Graph_Total : ui_->Graph_Ave);
    DisplayChart();
}

void ChartTab::chooseDims(int dims) {
    options_.ChartDims = dims;
    // The 3D styles draw no statistic lines, so the button is locked with a caption saying why.
    if (dims == 3) {
        ui_->cmdStatLines->setEnabled(false);
        ui_->cmdStatLines->setText(QStringLiteral("Disabled for 3D"));
        chooseGroup({ui_->Graph_3, ui_->Graph_2}, ui_->Graph_3);
    } else {
        chooseGroup({ui_->Graph_3, ui_->Graph_2}, ui_->Graph_2);
        ui_->cmdStatLines->setEnabled(true);
        ui_->cmdStatLines->setText(QStringLiteral("Toggle Lines"));
        // Going back to 2D always shows the mean and best fit lines.
        chart_->setStatLines(statline::Mean + statline::BestFit);
    }
    DisplayChart();
}

void ChartTab::toggleStatLines() {
    // The step runs 0 to 5 and wraps: after 5 the next click gives 0.
    options_.StatLinesStep = options_.StatLinesStep + 1 > 5 ? 0 : options_.StatLinesStep + 1;
    ui_->cmdStatLines->setText(statLinesCaption(options_.StatLinesStep));
    // Drawn again from the series held; nothing is recomputed.
    chart_->setStatLines(statLinesSetting(options_.StatLinesStep));
}

void ChartTab::chooseActivities(int item) {
    // Ignored until a chart has been drawn, so the list filled by load and by takeBack changes
    // nothing.
    if (!options_.ChartReady) return;
    // Item 0 charts runs, so only then do distance and pace mean anything.
    const bool distance = item == 0;
    ui_->Graph_Dist->setVisible(distance);
    ui_->Graph_Pace->setVisible(distance);
    ui_->Graph_runs->setText(item == 0   ? QStringLiteral("# Runs")
                             : item == 1 ? QStringLiteral("#Non Runs")
                                         : QStringLiteral("# Activities"));
    // The runs quantity is chosen with its new caption and redrawn at once, since the chart is
    // ready here.
    chooseQuantity(ui_->Graph_runs, QStringLiteral("Runs"), -1, RedrawWhenReady);
}

void ChartTab::stepYear(int by) {
    // Writing the year runs its change handler, which sets the range.
    const int year = int(values::leadingNumber(ui_->SetYear->text())) + by;
    ui_->SetYear->setText(QString::number(year));
}

void ChartTab::yearChanged() {
    // The year is held within 100 to 9999 so that the dates built from it stay valid.
    const int year = qBound(100, int(values::leadingNumber(ui_->SetYear->text())), 9999);
    // Setting both pickers would otherwise draw the chart twice through dateChanged.
    ++quiet_;
    ui_->StartDate->setDate(QDate(year, 1, 1));
    ui_->EndDate->setDate(QDate(year, 12, 31));
    --quiet_;
    const QDate shown = calendars_.YearDate.isValid() ? calendars_.YearDate : Clock::today();
    // The calendar keeps its month and day in the new year, with the day cut to the month's
    // length. Example: 29 February 2024 moved to 2023 becomes 28 February 2023.
    calendars_.YearDate = QDate(year, shown.month(),
                                std::min(shown.day(), QDate(year, shown.month(), 1).daysInMonth()));
    // A cancelled chart keeps the year it shows, and so does the calendar.
    if (options_.ChartReady && !DisplayChart()) return;
    // Before the first chart, only the calendar follows the year; nothing is drawn.
    desktop_.SetYr();
}

void ChartTab::dateChanged(bool startChanged) {
    // Changes made by this class itself are ignored; it redraws once on its own.
    if (quiet_ > 0) return;
    // The range never runs backwards: the picker just changed wins.
    if (ui_->EndDate->date() < ui_->StartDate->date()) {
        // Moving the other picker to match would come back here and redraw a second time without
        // the counter.
        ++quiet_;
        if (startChanged)
            ui_->EndDate->setDate(ui_->StartDate->date());
        else
            ui_->StartDate->setDate(ui_->EndDate->date());
        --quiet_;
    }
    DisplayChart();
}

bool ChartTab::DisplayChart() {
    // The first chart is drawn as totals and both sum buttons are painted to show it.
    if (!options_.ChartSum) {
        options_.ChartSum = chart::Sum::Total;
        paint(ui_->Graph_Total, true, false);
        paint(ui_->Graph_Ave, false, false);
    }
    if (!options_.ChartReady) {
        // The first chart covers the whole year the calendar shows, or the current year when it
        // holds no date.
        const QDate shown = calendars_.YearDate.isValid() ? calendars_.YearDate : Clock::today();
        ++quiet_;
        ui_->StartDate->setDate(QDate(shown.year(), 1, 1));
        ui_->EndDate->setDate(QDate(shown.year(), 12, 31));
        {
            // Blocked so that filling in the year does not run yearChanged and draw the chart from
            // there.
            const QSignalBlocker block(ui_->SetYear);
            ui_->SetYear->setText(QString::number(shown.year()));
        }
        --quiet_;
        // Set before the query, so a cancel must put it back; takeBack does that from the record
        // of the last chart.
        options_.ChartReady = true;
    }

    ChartRequest r;
    r.field = options_.ChartField.isEmpty() ? QStringLiteral("Dist") : options_.ChartField;
    r.fieldLabel = fieldLabel_;
    r.period = options_.ChartPeriod;
    r.sum = *options_.ChartSum;
    r.style = options_.ChartStyle;
    r.dims = options_.ChartDims;
    // A list with no current item counts as the first activity.
    r.activities = ui_->ChartOptions->currentIndex() < 0 ? 0 : ui_->ChartOptions->currentIndex();
    r.runsCaption = ui_->Graph_runs->text();
    r.start = ui_->StartDate->date();
    r.end = ui_->EndDate->date();
    r.weekStartsMonday = session_.WeekStartsMonday;
    r.searchActive = lists_.SearchActive;
    r.searchWhere = lists_.SearchWhere;
    r.searchCaption = lists_.SearchCaption;
    r.searchField = lists_.SearchField;
    r.searchOperator = lists_.SearchOperator;
    r.searchValue = lists_.SearchValue;
    r.searchFieldCaption = lists_.SearchFieldCaption;

    ChartSeries series;
    try {
        if (!session_.LogDb) throw ConditionError(QStringLiteral("No logbook is open."));
        BusyDialog busy(this);
        // The busy dialog reports progress and lets the runner cancel; its lifetime covers the
        // whole computation.
        series = watched(session_.LogDb->db(), busy.progress(),
                         [&] { return kestrun::DisplayChart(*session_.LogDb, r); });
    } catch (const QueryCancelled&) {
        // The chart widget keeps its series, so the options are put back to match it. With no
        // chart drawn before, nothing is taken back.
        if (drawn_) takeBack(*drawn_);
        return false;
    } catch (const Error& e) {
        // A failure still counts as drawn: the empty series makes the chart show the error message
        // instead.
        series.noDataCaption = e.message();
        tellFailure(this, e);
    }
    chart_->setSeries(series);
    // Recorded only after a successful draw, so it always describes the chart on screen.
    drawn_ = drawnOptions();
    return true;
}

ChartTab::Drawn ChartTab::drawnOptions() const {
    Drawn d;
    d.field = options_.ChartField;
    d.period = options_.ChartPeriod;
    d.sum = options_.ChartSum;
    d.style = options_.ChartStyle;
    d.dims = options_.ChartDims;
    d.ready = options_.ChartReady;
    d.fieldLabel = fieldLabel_;
    d.yearDate = calendars_.YearDate;
    d.activities = ui_->ChartOptions->currentIndex();
    d.start = ui_->StartDate->date();
    d.end = ui_->EndDate->date();
    d.year = ui_->SetYear->text();
    d.runsCaption = ui_->Graph_runs->text();
    d.statLinesCaption = ui_->cmdStatLines->text();
    d.statLinesEnabled = ui_->cmdStatLines->isEnabled();
    // Only buttons painted through paint carry the property, which is the set takeBack can
    // repaint.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("selected").isValid())
            d.selected.emplace_back(b, b->property("selected").toBool());
    return d;
}

void ChartTab::takeBack(const Drawn& d) {
    options_.ChartField = d.field;
    options_.ChartPeriod = d.period;
    options_.ChartSum = d.sum;
    options_.ChartStyle = d.style;
    options_.ChartDims = d.dims;
    options_.ChartReady = d.ready;
    fieldLabel_ = d.fieldLabel;
    calendars_.YearDate = d.yearDate;
    // The counter and the blockers stop the restored dates, year and list from starting another
    // redraw.
    ++quiet_;
    {
        const QSignalBlocker options(ui_->ChartOptions);
        const QSignalBlocker year(ui_->SetYear);
        ui_->ChartOptions->setCurrentIndex(d.activities);
        ui_->StartDate->setDate(d.start);
        ui_->EndDate->setDate(d.end);
        ui_->SetYear->setText(d.year);
    }
    --quiet_;
    // Also true for -1, a list with no current item, as in DisplayChart.
    const bool distance = d.activities <= 0;
    ui_->Graph_Dist->setVisible(distance);
    ui_->Graph_Pace->setVisible(distance);
    ui_->Graph_runs->setText(d.runsCaption);
    ui_->cmdStatLines->setText(d.statLinesCaption);
    ui_->cmdStatLines->setEnabled(d.statLinesEnabled);
    // Each button gets back its own quantity colour, stored when it was painted.
    for (const auto& [button, selected] : d.selected)
        paint(button, selected, button->property("quantity").toBool());
}

}  // namespace kestrun
