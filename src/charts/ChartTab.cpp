#include "charts/ChartTab.h"

#include "charts/ChartWidget.h"
#include "logbook/ChartSeries.h"
#include "logbook/Clock.h"
#include "logbook/Condition.h"
#include "logbook/Progress.h"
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

const QColor kSelected(255, 192, 192);
const QColor kQuantity(192, 255, 192);
const QColor kOption(255, 255, 207);

enum Then { Redraw, RedrawWhenReady, AverageClick, TotalsClick };

}  // namespace

ChartTab::ChartTab(AppState& state, DesktopApi& desktop, QWidget* parent)
    : QWidget(parent), state_(state), desktop_(desktop), ui_(std::make_unique<Ui::ChartTab>()) {
    ui_->setupUi(this);
    chart_ = new ChartWidget(ui_->fraChart);
    ui_->fraChartLayout->addWidget(chart_);
    ui_->chartTabLayout->setStretch(2, 1);
    ui_->StartDate->setDisplayFormat(
        QLocale().dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy"))
            ? QLocale().dateFormat(QLocale::ShortFormat)
            : QStringLiteral("M/d/yyyy"));
    ui_->EndDate->setDisplayFormat(ui_->StartDate->displayFormat());
    printer_.setPageOrientation(QPageLayout::Landscape);
    connectButtons();
    updateCommands();
}

ChartTab::~ChartTab() = default;

QComboBox* ChartTab::chartOptions() const {
    return ui_->ChartOptions;
}
QPushButton* ChartTab::runsButton() const {
    return ui_->Graph_runs;
}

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

void ChartTab::chooseGroup(const std::vector<QPushButton*>& group, QPushButton* chosen) {
    const bool quantity = group.front() == ui_->Graph_Dist;
    for (QPushButton* b : group) paint(b, b == chosen, quantity);
}

void ChartTab::connectButtons() {
    const std::vector<QPushButton*> quantities = {
        ui_->Graph_Dist,      ui_->Graph_runs,     ui_->Graph_Pace,      ui_->Graph_Time,
        ui_->Graph_Temp,      ui_->Graph_Weight,   ui_->Graph_Optional1, ui_->Graph_Optional3,
        ui_->Graph_Optional4, ui_->Graph_Optional5};
    for (QPushButton* b : quantities) paint(b, false, true);
    for (QPushButton* b :
         {ui_->Graph_Total, ui_->Graph_Ave, ui_->Graph_Mon, ui_->Graph_YR, ui_->Graph_WK,
          ui_->Graph_Bar, ui_->Graph_Line, ui_->Graph_Pies, ui_->Graph_3, ui_->Graph_2})
        paint(b, false, false);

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

    connect(ui_->Graph_Total, &QPushButton::clicked, this,
            [this] { chooseSum(QStringLiteral("Total")); });
    connect(ui_->Graph_Ave, &QPushButton::clicked, this,
            [this] { chooseSum(QStringLiteral("Average")); });

    const std::vector<QPushButton*> periods = {ui_->Graph_Mon, ui_->Graph_YR, ui_->Graph_WK};
    const std::pair<QPushButton*, const char*> periodOf[] = {
        {ui_->Graph_Mon, "Months"}, {ui_->Graph_YR, "Years"}, {ui_->Graph_WK, "Weeks"}};
    for (const auto& [b, name] : periodOf)
        connect(b, &QPushButton::clicked, this, [=, this] {
            state_.ChartPeriod = QString::fromLatin1(name);
            chooseGroup(periods, b);
            DisplayChart();
        });
    const std::vector<QPushButton*> styles = {ui_->Graph_Bar, ui_->Graph_Line, ui_->Graph_Pies};
    const std::pair<QPushButton*, const char*> styleOf[] = {
        {ui_->Graph_Bar, "Bar"}, {ui_->Graph_Line, "Lines"}, {ui_->Graph_Pies, "Pie"}};
    for (const auto& [b, name] : styleOf)
        connect(b, &QPushButton::clicked, this, [=, this] {
            state_.ChartStyle = QString::fromLatin1(name);
            chooseGroup(styles, b);
            DisplayChart();
        });
    connect(ui_->Graph_3, &QPushButton::clicked, this, [this] { chooseDims(3); });
    connect(ui_->Graph_2, &QPushButton::clicked, this, [this] { chooseDims(2); });
    connect(ui_->cmdStatLines, &QPushButton::clicked, this, &ChartTab::toggleStatLines);
    connect(ui_->ChartOptions, &QComboBox::currentIndexChanged, this, &ChartTab::chooseActivities);

    connect(ui_->YrUp, &QPushButton::clicked, this, [this] { stepYear(1); });
    connect(ui_->YrDn, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(ui_->SetYear, &QLineEdit::textChanged, this, &ChartTab::yearChanged);
    connect(ui_->StartDate, &QDateEdit::dateChanged, this, [this] { dateChanged(true); });
    connect(ui_->EndDate, &QDateEdit::dateChanged, this, [this] { dateChanged(false); });

    connect(ui_->Graph_Search, &QPushButton::clicked, this, [this] {
        if (!desktop_.hasScreen(Screen::Search)) return;
        // A cancelled search leaves the chart as it is.
        if (desktop_.searchRuns()) DisplayChart();
    });
    connect(ui_->Graph_All, &QPushButton::clicked, this, [this] {
        const int active = state_.SearchActive;
        const QString where = state_.SearchWhere;
        const QString sort = state_.SortCaption;
        state_.SearchActive = 0;
        state_.SearchWhere.clear();
        state_.SortCaption.clear();
        if (!DisplayChart()) {
            // Cancelled: the search charted before stays.
            state_.SearchActive = active;
            state_.SearchWhere = where;
            state_.SortCaption = sort;
            return;
        }
        desktop_.lifetimeTotals();
    });
    connect(ui_->cmdCalc, &QPushButton::clicked, this, [this] {
        if (desktop_.hasScreen(Screen::Calculator)) desktop_.openCalculator();
    });
    const pdf::PaintPages paint = [this](QPrinter* printer) { return chart_->print(printer); };
    connect(ui_->Print_Graph, &QPushButton::clicked, this, [this, paint] {
        if (!pdf::printerOrPdf(this, printer_, QStringLiteral("the chart"),
                               QStringLiteral("Chart.pdf"), paint))
            return;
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

void ChartTab::load(const Runner* runner) {
    for (QPushButton* b : {ui_->Graph_Weight, ui_->Graph_Optional1, ui_->Graph_Optional3,
                           ui_->Graph_Optional4, ui_->Graph_Optional5})
        b->hide();
    state_.ChartPeriod = QStringLiteral("Months");
    state_.ChartDims = 2;
    state_.ChartStyle = QStringLiteral("Bar");
    state_.ChartField = QStringLiteral("Dist");
    state_.ChartSum.clear();
    state_.StatLinesStep = 0;
    chooseGroup({ui_->Graph_Mon, ui_->Graph_YR, ui_->Graph_WK}, ui_->Graph_Mon);
    chooseGroup({ui_->Graph_3, ui_->Graph_2}, ui_->Graph_2);
    chooseGroup({ui_->Graph_Bar, ui_->Graph_Line, ui_->Graph_Pies}, ui_->Graph_Bar);
    paint(ui_->Graph_Dist, true, true);

    state_.OptionalFieldNames = QStringList(11, QString());
    if (runner) {
        const auto show = [this](QPushButton* b, const QString& name, int entry) {
            b->setText(name.left(10));
            b->show();
            state_.OptionalFieldNames[entry] = name;
        };
        if (runner->useWeight) {
            show(ui_->Graph_Weight, QStringLiteral("Weight"), 4);
        } else {
            if (runner->use5) show(ui_->Graph_Weight, runner->field5, 4);
            if (runner->use6) show(ui_->Graph_Optional5, runner->field6, 9);
        }
        if (runner->use1) show(ui_->Graph_Optional1, runner->field1, 5);
        if (runner->use3) show(ui_->Graph_Optional3, runner->field3, 7);
        if (runner->use4) show(ui_->Graph_Optional4, runner->field4, 8);
        if (runner->useText) state_.OptionalFieldNames[10] = runner->optionalText;
    }
    const QSignalBlocker block(ui_->ChartOptions);
    ui_->ChartOptions->clear();
    ui_->ChartOptions->addItems({QStringLiteral("Runs (distance)"),
                                 QStringLiteral("Other (no distance)"),
                                 QStringLiteral("Both (no dist/pace)")});
    ui_->ChartOptions->setCurrentIndex(0);
    updateCommands();
}

void ChartTab::chooseQuantity(QPushButton* button, const QString& field, int labelEntry, int then) {
    state_.ChartField = field;
    if (labelEntry >= 0)
        fieldLabel_ = state_.OptionalFieldNames.value(labelEntry);
    else if (labelEntry < -1)
        fieldLabel_ = field;  // Pace, Time, Temp
    chooseGroup({ui_->Graph_Dist, ui_->Graph_runs, ui_->Graph_Pace, ui_->Graph_Time,
                 ui_->Graph_Temp, ui_->Graph_Weight, ui_->Graph_Optional1, ui_->Graph_Optional3,
                 ui_->Graph_Optional4, ui_->Graph_Optional5},
                button);
    switch (then) {
        case Redraw:
            DisplayChart();
            break;
        case RedrawWhenReady:
            if (state_.ChartReady == 1) DisplayChart();
            break;
        case AverageClick:
            chooseSum(QStringLiteral("Average"));
            break;
        case TotalsClick:
            chooseSum(QStringLiteral("Total"));
            break;
    }
}

void ChartTab::chooseSum(const QString& sum) {
    // A pace has no total: the click changes nothing at all.
    if (sum == QLatin1String("Total") && state_.ChartField == QLatin1String("Pace")) return;
    state_.ChartSum = sum;
    chooseGroup({ui_->Graph_Total, ui_->Graph_Ave},
                sum == QLatin1String("Total") ? ui_->Graph_Total : ui_->Graph_Ave);
    DisplayChart();
}

void ChartTab::chooseDims(int dims) {
    state_.ChartDims = dims;
    if (dims == 3) {
        ui_->cmdStatLines->setEnabled(false);
        ui_->cmdStatLines->setText(QStringLiteral("Disabled for 3D"));
        chooseGroup({ui_->Graph_3, ui_->Graph_2}, ui_->Graph_3);
    } else {
        chooseGroup({ui_->Graph_3, ui_->Graph_2}, ui_->Graph_2);
        ui_->cmdStatLines->setEnabled(true);
        ui_->cmdStatLines->setText(QStringLiteral("Toggle Lines"));
        chart_->setStatLines(statline::Mean + statline::BestFit);
    }
    DisplayChart();
}

void ChartTab::toggleStatLines() {
    state_.StatLinesStep = state_.StatLinesStep + 1 > 5 ? 0 : state_.StatLinesStep + 1;
    ui_->cmdStatLines->setText(statLinesCaption(state_.StatLinesStep));
    // Drawn again from the series held; nothing is recomputed.
    chart_->setStatLines(statLinesSetting(state_.StatLinesStep));
}

void ChartTab::chooseActivities(int item) {
    if (state_.ChartReady == 0) return;
    const bool distance = item == 0;
    ui_->Graph_Dist->setVisible(distance);
    ui_->Graph_Pace->setVisible(distance);
    ui_->Graph_runs->setText(item == 0   ? QStringLiteral("# Runs")
                             : item == 1 ? QStringLiteral("#Non Runs")
                                         : QStringLiteral("# Activities"));
    chooseQuantity(ui_->Graph_runs, QStringLiteral("Runs"), -1, RedrawWhenReady);
}

void ChartTab::stepYear(int by) {
    // Writing the year runs its change handler, which sets the range.
    const int year = int(values::leadingNumber(ui_->SetYear->text())) + by;
    ui_->SetYear->setText(QString::number(year));
}

void ChartTab::yearChanged() {
    const int year = qBound(100, int(values::leadingNumber(ui_->SetYear->text())), 9999);
    ++quiet_;
    ui_->StartDate->setDate(QDate(year, 1, 1));
    ui_->EndDate->setDate(QDate(year, 12, 31));
    --quiet_;
    const QDate shown = state_.YearDate.isValid() ? state_.YearDate : Clock::today();
    state_.YearDate = QDate(year, shown.month(),
                            std::min(shown.day(), QDate(year, shown.month(), 1).daysInMonth()));
    // A cancelled chart keeps the year it shows, and so does the calendar.
    if (state_.ChartReady == 1 && !DisplayChart()) return;
    desktop_.SetYr();
}

void ChartTab::dateChanged(bool startChanged) {
    if (quiet_ > 0) return;
    // The range never runs backwards: the picker just changed wins.
    if (ui_->EndDate->date() < ui_->StartDate->date()) {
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
    if (state_.ChartSum.isEmpty()) {
        state_.ChartSum = QStringLiteral("Total");
        paint(ui_->Graph_Total, true, false);
        paint(ui_->Graph_Ave, false, false);
    }
    if (state_.ChartReady == 0) {
        const QDate shown = state_.YearDate.isValid() ? state_.YearDate : Clock::today();
        ++quiet_;
        ui_->StartDate->setDate(QDate(shown.year(), 1, 1));
        ui_->EndDate->setDate(QDate(shown.year(), 12, 31));
        {
            const QSignalBlocker block(ui_->SetYear);
            ui_->SetYear->setText(QString::number(shown.year()));
        }
        --quiet_;
        state_.ChartReady = 1;
    }

    ChartRequest r;
    r.field = state_.ChartField.isEmpty() ? QStringLiteral("Dist") : state_.ChartField;
    r.fieldLabel = fieldLabel_;
    r.period = state_.ChartPeriod.isEmpty() ? QStringLiteral("Months") : state_.ChartPeriod;
    r.sum = state_.ChartSum;
    r.style = state_.ChartStyle.isEmpty() ? QStringLiteral("Bar") : state_.ChartStyle;
    r.dims = state_.ChartDims;
    r.activities = ui_->ChartOptions->currentIndex() < 0 ? 0 : ui_->ChartOptions->currentIndex();
    r.runsCaption = ui_->Graph_runs->text();
    r.start = ui_->StartDate->date();
    r.end = ui_->EndDate->date();
    r.weekStartsMonday = state_.WeekStartsMonday == 1;
    r.searchActive = state_.SearchActive;
    r.searchWhere = state_.SearchWhere;
    r.searchCaption = state_.SearchCaption;
    r.searchField = state_.SearchField;
    r.searchOperator = state_.SearchOperator;
    r.searchValue = state_.SearchValue;
    r.searchFieldCaption = state_.SearchFieldCaption;

    ChartSeries series;
    try {
        if (!state_.LogDb) throw ConditionError(QStringLiteral("No logbook is open."));
        BusyDialog busy(this);
        series = watched(state_.LogDb->db(), busy.progress(),
                         [&] { return kestrun::DisplayChart(*state_.LogDb, r); });
    } catch (const QueryCancelled&) {
        if (drawn_) takeBack(*drawn_);
        return false;
    } catch (const Error& e) {
        series.noDataCaption = e.message();
        tellFailure(this, e);
    }
    chart_->setSeries(series);
    drawn_ = drawnOptions();
    return true;
}

ChartTab::Drawn ChartTab::drawnOptions() const {
    Drawn d;
    d.field = state_.ChartField;
    d.period = state_.ChartPeriod;
    d.sum = state_.ChartSum;
    d.style = state_.ChartStyle;
    d.dims = state_.ChartDims;
    d.ready = state_.ChartReady;
    d.fieldLabel = fieldLabel_;
    d.yearDate = state_.YearDate;
    d.activities = ui_->ChartOptions->currentIndex();
    d.start = ui_->StartDate->date();
    d.end = ui_->EndDate->date();
    d.year = ui_->SetYear->text();
    d.runsCaption = ui_->Graph_runs->text();
    d.statLinesCaption = ui_->cmdStatLines->text();
    d.statLinesEnabled = ui_->cmdStatLines->isEnabled();
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("selected").isValid())
            d.selected.emplace_back(b, b->property("selected").toBool());
    return d;
}

void ChartTab::takeBack(const Drawn& d) {
    state_.ChartField = d.field;
    state_.ChartPeriod = d.period;
    state_.ChartSum = d.sum;
    state_.ChartStyle = d.style;
    state_.ChartDims = d.dims;
    state_.ChartReady = d.ready;
    fieldLabel_ = d.fieldLabel;
    state_.YearDate = d.yearDate;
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
    const bool distance = d.activities <= 0;
    ui_->Graph_Dist->setVisible(distance);
    ui_->Graph_Pace->setVisible(distance);
    ui_->Graph_runs->setText(d.runsCaption);
    ui_->cmdStatLines->setText(d.statLinesCaption);
    ui_->cmdStatLines->setEnabled(d.statLinesEnabled);
    for (const auto& [button, selected] : d.selected)
        paint(button, selected, button->property("quantity").toBool());
}

}  // namespace kestrun
