/*
 * Builds the lap grid's designer form and gathers the per-row widgets into arrays indexed by row.
 * It then writes rows, totals and unit captions from the core's LapSheet and RunTotals. showRows
 * writes every one of the sheet's rows and only then moves the scroll bar.
 */
#include "runentry/LapGrid.h"

#include "ui/TypingLimit.h"
#include "ui_LapGrid.h"

namespace kestrun {

LapGrid::LapGrid(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::LapGrid>()) {
    ui_->setupUi(this);
    const Ui::LapGrid& f = *ui_;
    // The arrays are filled from the form's numbered widgets, _0 at the top, because showRows
    // writes row r of the sheet to index r.
    LapDisp = {f.LapDisp_0, f.LapDisp_1, f.LapDisp_2, f.LapDisp_3, f.LapDisp_4};
    RunDist = {f.RunDist_0, f.RunDist_1, f.RunDist_2, f.RunDist_3, f.RunDist_4};
    Hrs = {f.Hrs_0, f.Hrs_1, f.Hrs_2, f.Hrs_3, f.Hrs_4};
    Min = {f.Min_0, f.Min_1, f.Min_2, f.Min_3, f.Min_4};
    Sec = {f.Sec_0, f.Sec_1, f.Sec_2, f.Sec_3, f.Sec_4};
    RunPace = {f.RunPace_0, f.RunPace_1, f.RunPace_2, f.RunPace_3, f.RunPace_4};
    // Runs after setupUi, so every box of the form already exists.
    limitTypingOfAll(this);
    // The computed boxes look like the frame they sit on.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // Only read-only boxes take the window colour as their base; the boxes meant for typing
        // keep their usual background.
        if (!e->isReadOnly()) continue;
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        e->setPalette(palette);
    }
}

LapGrid::~LapGrid() = default;

void LapGrid::showRows(const LapSheet& sheet) {
    const auto rows = sheet.rows();
    for (int r = 0; r < LapSheet::kRows; ++r) {
        const LapRowText& row = rows[size_t(r)];
        LapDisp[size_t(r)]->setText(row.lap);
        RunDist[size_t(r)]->setText(row.distance);
        Hrs[size_t(r)]->setText(row.hours);
        Min[size_t(r)]->setText(row.minutes);
        Sec[size_t(r)]->setText(row.seconds);
        RunPace[size_t(r)]->setText(row.pace);
    }
    // Blocked so that setting the range and value raises no valueChanged for the screen to handle.
    const QSignalBlocker block(ui_->LapScroll);
    // The range is set before the value, so the value is not clamped to the old range.
    ui_->LapScroll->setRange(0, sheet.scrollMaximum());
    ui_->LapScroll->setValue(sheet.firstShown());
}

void LapGrid::showTotals(int lapCount, const RunTotals& t) {
    const Ui::LapGrid& f = *ui_;
    f.TotalLaps->setText(QString::number(lapCount));
    f.TotalDist->setText(t.distanceText);
    // Seconds, minutes and hours go into separate boxes, each as the totals text it.
    f.totsec->setText(t.secondsText);
    f.TotalMin->setText(t.minutesText);
    f.TotalHrs->setText(t.hoursText);
    f.TotalPace->setText(t.paceText);
    f.PerHr->setText(t.speedText);
    f.AltDist->setText(t.otherUnitText);
}

void LapGrid::setUnitCaptions(values::Unit unit) {
    ui_->lbperhr->setText(values::speedCaption(unit));
    ui_->lbAltDist->setText(values::otherUnitCaption(unit));
    ui_->lblDistance->setText(values::distanceCaption(unit));
}

}  // namespace kestrun
