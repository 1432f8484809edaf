/*
 * Wraps the generated form of the summary panel. The constructor builds it, fixes minimum sizes
 * that follow the font and wires the Totals and Average buttons; these store the mode in the
 * shared CalendarPosition, recolour themselves and emit summaryModeChanged. The rest fills the
 * form: showLifetime writes the lifetime labels and picks which optional lines show, showPeriod
 * writes the twelve period rows and the total row through periodLabels, and applyWindowHeight
 * hides the period panel when the window is too short. The panel keeps references to the session
 * and to the calendar state, so both must outlive it.
 */
#include "ui/SummaryPanel.h"

#include "logbook/LifetimeTotals.h"
#include "ui/AppState.h"
#include "ui_SummaryPanel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrun {

SummaryPanel::SummaryPanel(const Session& session, CalendarPosition& calendars, QWidget* parent)
    : QWidget(parent),
      session_(session),
      calendars_(calendars),
      ui_(std::make_unique<Ui::SummaryPanel>()) {
    ui_->setupUi(this);
    // Runs after setupUi, because it sizes labels the form has just created.
    sizeToFont();
    // The window may be shorter than the panel: the Resize rule then hides
    // the period panel instead of the panel holding the window tall.
    setMinimumHeight(1);
    // Colours the buttons from the mode already stored, so a panel rebuilt later shows the current
    // choice.
    paintButtons();
    connect(ui_->Sum_Total, &QPushButton::clicked, this,
            [this] { setSummaryMode(SummaryMode::Total); });
    connect(ui_->Sum_Ave, &QPushButton::clicked, this,
            [this] { setSummaryMode(SummaryMode::Ave); });
}

SummaryPanel::~SummaryPanel() = default;

// The lifetime group box; its size hint is the frame height that applyWindowHeight measures.
QGroupBox* SummaryPanel::frame() const {
    return ui_->Frame1;
}

QFrame* SummaryPanel::periodPanel() const {
    return ui_->Pic;
}

// One entry per period row, top to bottom, each holding its period, runs, distance, time and pace
// labels in that order; showPeriod relies on that order when it fills them by index.
std::array<SummaryPanel::PeriodLabels, SummaryPanel::kPeriodRows> SummaryPanel::periodLabels()
    const {
    const Ui::SummaryPanel& f = *ui_;
    return {{{f.Period_0, f.PeriodNo_0, f.PeriodTlt_0, f.PeriodHrs_0, f.PeriodAve_0},
             {f.Period_1, f.PeriodNo_1, f.PeriodTlt_1, f.PeriodHrs_1, f.PeriodAve_1},
             {f.Period_2, f.PeriodNo_2, f.PeriodTlt_2, f.PeriodHrs_2, f.PeriodAve_2},
             {f.Period_3, f.PeriodNo_3, f.PeriodTlt_3, f.PeriodHrs_3, f.PeriodAve_3},
             {f.Period_4, f.PeriodNo_4, f.PeriodTlt_4, f.PeriodHrs_4, f.PeriodAve_4},
             {f.Period_5, f.PeriodNo_5, f.PeriodTlt_5, f.PeriodHrs_5, f.PeriodAve_5},
             {f.Period_6, f.PeriodNo_6, f.PeriodTlt_6, f.PeriodHrs_6, f.PeriodAve_6},
             {f.Period_7, f.PeriodNo_7, f.PeriodTlt_7, f.PeriodHrs_7, f.PeriodAve_7},
             {f.Period_8, f.PeriodNo_8, f.PeriodTlt_8, f.PeriodHrs_8, f.PeriodAve_8},
             {f.Period_9, f.PeriodNo_9, f.PeriodTlt_9, f.PeriodHrs_9, f.PeriodAve_9},
             {f.Period_10, f.PeriodNo_10, f.PeriodTlt_10, f.PeriodHrs_10, f.PeriodAve_10},
             {f.Period_11, f.PeriodNo_11, f.PeriodTlt_11, f.PeriodHrs_11, f.PeriodAve_11}}};
}

void SummaryPanel::sizeToFont() {
    const Ui::SummaryPanel& f = *ui_;
    const QFontMetrics metrics = fontMetrics();
    // Empty rows keep their height, so the tables keep their shape.
    for (QLabel* l : findChildren<QLabel*>()) l->setMinimumHeight(metrics.height());
    // The lifetime figures are wide enough for decades of figures from the
    // start, so the panel does not have to grow (or cut them) when they arrive.
    int room = 0;
    // The widest of the three sample texts sets the room for every lifetime value, plus 4 pixels
    // of margin.
    for (const char* sample : {"99,999:59:59", "999.9 / 999.9", "9,999,999.00"})
        room = qMax(room, metrics.horizontalAdvance(QString::fromLatin1(sample)));
    // These are the same value labels that showLifetime writes.
    for (QLabel* value : {f.totruns, f.totmiles, f.runtime, f.DistAve, f.DistBest, f.DistWorst,
                          f.PaceAve, f.PaceBest, f.PaceWorst, f.weight, f.TotalCalories, f.Shoes})
        value->setMinimumWidth(room + 4);
    // Period columns wide enough for their longest texts, so the panel keeps
    // its width whichever period it shows.
    auto* grid = static_cast<QGridLayout*>(f.Pic->layout());
    // Each sample stands for the longest text of its column, with a trailing blank as a gap, for
    // example "000:00:00 " for the time column.
    const char* const widest[] = {"wks ", "Runs ", "00000.0 ", "000:00:00 ", "00:00"};
    for (int c = 0; c < 5; ++c)
        grid->setColumnMinimumWidth(c, metrics.horizontalAdvance(QString::fromLatin1(widest[c])));
}

void SummaryPanel::setSummaryMode(SummaryMode mode) {
    // The mode is written to the shared calendar state, where the code that fills the period rows
    // reads it.
    calendars_.SummaryMode = mode;
    paintButtons();
    // The calendar shown fills its period rows anew in the chosen mode.
    emit summaryModeChanged();
}

void SummaryPanel::paintButtons() {
    // Exactly one of the two buttons gets the selected colour; the other gets the other colour.
    const bool total = calendars_.SummaryMode == SummaryMode::Total;
    auto paint = [](QPushButton* button, const QColor& color) {
        QPalette p = button->palette();
        p.setColor(QPalette::Button, color);
        button->setPalette(p);
    };
    paint(ui_->Sum_Total, total ? selectedColor() : otherColor());
    paint(ui_->Sum_Ave, total ? otherColor() : selectedColor());
}

void SummaryPanel::applyWindowHeight(int windowHeight) {
    // The frame's size hint is measured each time, because the lifetime lines shown change its
    // height; with a frame hint of 400, a window 499 high hides the panel and one 500 high shows
    // it.
    ui_->Pic->setVisible(periodPanelFits(windowHeight, ui_->Frame1->sizeHint().height()));
}

void SummaryPanel::applyRunnerFlags() {
    const Ui::SummaryPanel& f = *ui_;
    // The watch line shows only when a watch date key is set, and its caption carries the watch
    // date text.
    const bool watch = !session_.WatchDateKey.isEmpty();
    f.Label4->setVisible(watch);
    f.Shoes->setVisible(watch);
    if (watch) f.Label4->setText(QStringLiteral(" Watch:") + session_.WatchDateText);
    const bool weight = session_.TrackWeight;
    // Weight and calories are shown or hidden together: both captions and both values.
    for (QLabel* l : {f.Label11, f.Label12, f.weight, f.TotalCalories}) l->setVisible(weight);
}

// Also sets the visibility of the watch and weight lines from the figures, so whichever of this
// and applyRunnerFlags runs last decides.
void SummaryPanel::showLifetime(const LifetimeFigures& figures) {
    const Ui::SummaryPanel& f = *ui_;
    f.Frame1->setTitle(figures.caption);
    // Pairs each label with the field of the figures that fills it; the text is copied into the
    // label here.
    const std::pair<QLabel*, const QString*> values[] = {{f.totruns, &figures.totruns},
                                                         {f.totmiles, &figures.totmiles},
                                                         {f.runtime, &figures.runtime},
                                                         {f.DistAve, &figures.distAve},
                                                         {f.DistBest, &figures.distBest},
                                                         {f.DistWorst, &figures.distWorst},
                                                         {f.PaceAve, &figures.paceAve},
                                                         {f.PaceBest, &figures.paceBest},
                                                         {f.PaceWorst, &figures.paceWorst},
                                                         {f.weight, &figures.weight},
                                                         {f.TotalCalories, &figures.totalCalories},
                                                         {f.Shoes, &figures.watchDist}};
    for (const auto& [label, text] : values) label->setText(*text);
    f.Label4->setText(figures.watchCaption);
    f.Label4->setVisible(figures.showWatch);
    f.Shoes->setVisible(figures.showWatch);
    for (QLabel* l : {f.Label11, f.Label12, f.weight, f.TotalCalories})
        l->setVisible(figures.showWeight);
}

void SummaryPanel::showPeriod(const PeriodPanel& period) {
    const Ui::SummaryPanel& f = *ui_;
    // The period panel's caption, distance header and total-distance caption change with the
    // period and the unit shown.
    f.PicCaption->setText(period.caption);
    f.Distance->setText(period.distanceHeader);
    f.TltDistLbl->setText(period.totalDistCaption);
    f.LblWeek->setVisible(period.weekColumn);
    auto put = [](QLabel* l, const QString& text, bool visible) {
        l->setText(text);
        l->setVisible(visible);
    };
    const auto rows = periodLabels();
    for (int i = 0; i < kPeriodRows; ++i) {
        // period.rows is indexed by every row number from 0 to 11, so it must hold at least
        // kPeriodRows rows.
        const PeriodRow& row = period.rows[size_t(i)];
        const PeriodLabels& labels = rows[size_t(i)];
        // A hidden row still gets its texts, so stale figures never stay behind a row that shows
        // again later.
        put(labels[0], row.period, row.visible);
        put(labels[1], row.count, row.visible);
        put(labels[2], row.distance, row.visible);
        put(labels[3], row.time, row.visible);
        put(labels[4], row.pace, row.visible);
    }
    // The total line, its caption and its four figures share one flag.
    const bool total = period.totalVisible;
    f.TotalLine->setVisible(total);
    put(f.LblTotal, QStringLiteral("Total"), total);
    put(f.NoTotal, period.total.count, total);
    put(f.PerTotal, period.total.distance, total);
    put(f.HrsTotal, period.total.time, total);
    put(f.AveTotal, period.total.pace, total);
}

// Searches all children by object name; Qt returns nullptr when no label has that name.
QLabel* SummaryPanel::label(const QString& objectName) const {
    return findChild<QLabel*>(objectName);
}

}  // namespace kestrun
