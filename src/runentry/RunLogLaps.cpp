// The laps of the run entry screen: the five lap rows, starting a lap by
// typing its distance, the time boxes, the totals and the milestone split.
#include "runentry/RunLog.h"

#include "logbook/Values.h"
#include "runentry/RunLogForm.h"
#include "ui/AppState.h"

#include <QTimer>

namespace kestrun {

using values::leadingNumber;
using values::plainNumberText;

namespace {

// The select-all waits for the next pass of the event loop, after the focus change has finished.
// With the box as the timer's context, the call is dropped if the box is destroyed first.
void selectAllLater(QLineEdit* e) {
    QTimer::singleShot(0, e, [e] { e->selectAll(); });
}

// The entry a row shows: its lap number - 1, or -1 for a row without a lap.
int entryOf(const QLabel* lapDisp) {
    // A label of "3" gives entry 2. A blank label, or text that toInt cannot read (read as 0),
    // gives -1, which callers take as "no lap on this row".
    const QString text = lapDisp->text().trimmed();
    return text.isEmpty() ? -1 : text.toInt() - 1;
}

}  // namespace

// Each handler captures a grid row, not a lap. The lap is looked up again through the row's
// LapDisp label every time, so after scrolling a row edits whichever lap it now shows, with no
// reconnecting.
void RunLog::connectLapHandlers() {
    Form& f = *ui_;
    for (int i = 0; i < LapSheet::kRows; ++i) {
        QLineEdit* dist = f.lapGrid->RunDist[size_t(i)];
        connect(dist, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { runDistEdited(i, text); });
        onFocus(
            dist,
            [this, dist] {
                // runDistEdited sets carryingTyped_ while it moves the focus here itself, so the
                // character just typed is not selected.
                if (!carryingTyped_) selectAllLater(dist);
            },
            [this, i] { runDistLeft(i); });
        QLineEdit* hrs = f.lapGrid->Hrs[size_t(i)];
        onFocus(
            hrs, [hrs] { selectAllLater(hrs); }, [this, i] { hoursLeft(i); });
        QLineEdit* min = f.lapGrid->Min[size_t(i)];
        onFocus(
            min, [min] { selectAllLater(min); }, [this, i] { minutesLeft(i); });
        QLineEdit* sec = f.lapGrid->Sec[size_t(i)];
        onFocus(
            sec, [sec] { selectAllLater(sec); }, [this, i] { recompute(i); });
    }
    // Moving the scroll bar redraws the rows from the lap it points at, through scrolled.
    connect(f.lapGrid->form().LapScroll, &QScrollBar::valueChanged, this, &RunLog::scrolled);

    // Milestone split: every box first wants a milestone.
    for (QLineEdit* e : {f.MsDist, f.MsTimeHr, f.MsTimeMin, f.MsTimeSec}) {
        onFocus(
            e,
            [this, e] {
                // milestoneChosen also sends the focus to the first lap distance when no milestone
                // is picked, so the box is selected only when it keeps the focus.
                if (milestoneChosen()) selectAllLater(e);
            },
            [this, e] {
                // MsDist is rewritten on leaving whether or not a milestone is picked: a single
                // space when the picker holds no item, otherwise the leading number of its text
                // through plainNumberText.
                if (e == ui_->MsDist) {
                    ui_->MsDist->setText(isNoItem(pickerText(CatalogKind::Milestone))
                                             ? QStringLiteral(" ")
                                             : plainNumberText(leadingNumber(e->text())));
                    return;
                }
                if (!milestoneChosen()) return;
                // Seconds is the last of the time boxes, so leaving it is what works out the split
                // against the best and worst times.
                if (e == ui_->MsTimeSec) {
                    milestoneSecondsLeft();
                } else {
                    milestoneTimeLeft(e);
                }
            });
    }
}

// adding_ is on while the rows are redrawn, so a scroll bar change caused by showRows does not
// re-enter through scrolled. The old value is put back rather than cleared, so a caller that
// already set adding_, such as runDistEdited, keeps it set.
void RunLog::setlaps(int first) {
    const bool wasAdding = adding_;
    adding_ = true;
    laps_.scrollTo(first);
    ui_->lapGrid->showRows(laps_);
    adding_ = wasAdding;
}

// Scroll bar changes made while a lap is being added, or by setlaps itself, are ignored here.
void RunLog::scrolled(int value) {
    if (adding_) return;
    adding_ = true;
    setlaps(value);
    adding_ = false;
}

// Typing in a row with no lap starts a new lap. The lap count gives the number shown on the row,
// and its time and pace boxes are cleared. The typed text is then stored as the lap's distance and
// the totals are refreshed.
void RunLog::runDistEdited(int row, const QString& typed) {
    Form& f = *ui_;
    // A course comes first: laps cannot be entered without one.
    if (pickerText(CatalogKind::Course).isEmpty()) {
        f.Where->setFocus();
        return;
    }
    if (adding_) return;
    if (entryOf(f.lapGrid->LapDisp[size_t(row)]) < 0) {
        adding_ = true;
        // Example: typing in the last row clears that row. The new lap goes to the row above, and
        // the typed text is put back into that row's box below.
        if (row == LapSheet::kRows - 1) {
            // The bottom row scrolls: the new lap appears one row higher.
            f.lapGrid->RunDist[size_t(row)]->clear();
            row = LapSheet::kRows - 2;
        }
        if (row == 1) laps_.growForSecondRow();
        const int shownBefore = laps_.firstShown();
        laps_.addLap();
        // If adding the lap moved the first lap on show, the grid is redrawn from it, so the new
        // lap sits on the row chosen above.
        if (laps_.firstShown() != shownBefore) setlaps(laps_.firstShown());
        const int n = laps_.lapCount();
        f.lapGrid->LapDisp[size_t(row)]->setText(QString::number(n));
        f.lapGrid->Hrs[size_t(row)]->clear();
        f.lapGrid->Min[size_t(row)]->clear();
        f.lapGrid->Sec[size_t(row)]->clear();
        f.lapGrid->RunPace[size_t(row)]->clear();
        QLineEdit* box = f.lapGrid->RunDist[size_t(row)];
        if (box->text() != typed) box->setText(typed);
        if (!box->hasFocus()) {
            // The typed character stays with the cursor after it: a select-all
            // on getting the focus would let the next key replace it.
            carryingTyped_ = true;
            box->setFocus(Qt::OtherFocusReason);
            carryingTyped_ = false;
        }
        box->setCursorPosition(int(typed.size()));
        showTotals();
        adding_ = false;
    }
    // The row may have changed above, so the box and its lap are read again.
    QLineEdit* box = f.lapGrid->RunDist[size_t(row)];
    const QString text = box->text();
    const int e = entryOf(f.lapGrid->LapDisp[size_t(row)]);
    if (e >= 0 && laps_.hasEntry(e)) {
        if (!isNoDistance(text)) {
            laps_.entry(e).distance = leadingNumber(text);
        } else {
            laps_.entry(e).distance = 0;
            // "12." stays as typed while the decimals follow.
            if (!text.contains(u'.')) {
                box->setText(QStringLiteral(" "));
                box->setCursorPosition(1);
            }
            recompute(0);
        }
    }
    f.lapGrid->form().TotalDist->setText(plainNumberText(laps_.totalDistance()));
    // Once the distance holds a number, minutesLeft updates the pace and totals as the runner
    // types, provided the minutes box is not blank.
    if (holdsNumber(text)) minutesLeft(row);
}

// A distance left blank also wipes the lap's time: all four boxes become a single space.
void RunLog::runDistLeft(int row) {
    Form& f = *ui_;
    const int e = entryOf(f.lapGrid->LapDisp[size_t(row)]);
    if (isNoDistance(f.lapGrid->RunDist[size_t(row)]->text()) && e >= 0 && laps_.hasEntry(e)) {
        laps_.clearTime(e);
        for (QLineEdit* box : {f.lapGrid->RunPace[size_t(row)], f.lapGrid->Min[size_t(row)],
                               f.lapGrid->Sec[size_t(row)], f.lapGrid->Hrs[size_t(row)]})
            box->setText(QStringLiteral(" "));
    }
    recompute(row);
}

void RunLog::hoursLeft(int row) {
    const int e = entryOf(ui_->lapGrid->LapDisp[size_t(row)]);
    if (e >= 0 && laps_.hasEntry(e))
        laps_.entry(e).hours =
            values::roundToInt(leadingNumber(ui_->lapGrid->Hrs[size_t(row)]->text()));
    recompute(row);
}

// A blank minutes box is skipped entirely. The lap keeps its stored minutes and nothing is
// recomputed.
void RunLog::minutesLeft(int row) {
    const QString text = ui_->lapGrid->Min[size_t(row)]->text();
    if (text.trimmed().isEmpty()) return;
    const int e = entryOf(ui_->lapGrid->LapDisp[size_t(row)]);
    if (e >= 0 && laps_.hasEntry(e))
        laps_.entry(e).minutes = values::roundToInt(leadingNumber(text));
    recompute(row);
}

void RunLog::recompute(int row) {
    Form& f = *ui_;
    const int e = entryOf(f.lapGrid->LapDisp[size_t(row)]);
    if (e < 0 || !laps_.hasEntry(e)) return;
    LapEntry& lap = laps_.entry(e);
    lap.seconds = values::roundToInt(leadingNumber(f.lapGrid->Sec[size_t(row)]->text()));
    if (lap.seconds > 0)
        f.lapGrid->Sec[size_t(row)]->setText(values::formatMask(lap.seconds, "00"));
    const QString pace = laps_.recomputePace(e);
    // An empty pace from recomputePace leaves the pace box as it was.
    if (!pace.isEmpty()) f.lapGrid->RunPace[size_t(row)]->setText(pace);
    showTotals();
}

void RunLog::showTotals() {
    const values::Unit unit = state_.UseKilometres ? values::Unit::Kilometres : values::Unit::Miles;
    ui_->lapGrid->showTotals(laps_.lapCount(), laps_.totals(unit));
}

// When the picker holds no item, this also moves the focus to the first lap distance box on the
// next event-loop pass, after the current focus change.
bool RunLog::milestoneChosen() {
    if (!isNoItem(pickerText(CatalogKind::Milestone))) return true;
    QLineEdit* first = ui_->lapGrid->RunDist[0];
    QTimer::singleShot(0, first, [first] { first->setFocus(); });
    return false;
}

void RunLog::milestoneTimeLeft(QLineEdit* box) {
    box->setText(plainNumberText(leadingNumber(box->text())));
}

void RunLog::milestoneSecondsLeft() {
    Form& f = *ui_;
    // The hours go on as text and the minutes and seconds as rounded whole numbers. The current
    // best and worst are passed in and replaced by what enterMilestoneSplit returns.
    const int seconds = values::roundToInt(leadingNumber(f.MsTimeSec->text()));
    f.MsTimeSec->setText(values::formatMask(seconds, QStringLiteral("00")));
    const MilestoneSplit split = enterMilestoneSplit(
        f.MsTimeHr->text(), values::roundToInt(leadingNumber(f.MsTimeMin->text())), seconds,
        f.MSBest->text(), f.MSWorst->text());
    f.MSBest->setText(split.best);
    f.MSWorst->setText(split.worst);
}

}  // namespace kestrun
