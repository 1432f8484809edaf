/*
 * Runs the Reset Totals dialog modally. When shown, it preselects a catalog from the list kind.
 * Proceed takes a snapshot of the current logbook, then calls resetTotals with the chosen
 * catalogs; its progress callback repaints a run count and a bar of block characters. A failed
 * snapshot is reported and leaves the dialog open. After the reset, whether it succeeded or
 * failed, the dialog is accepted.
 */
#include "browse/ResetTotals.h"

#include "logbook/Snapshots.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui_ResetTotals.h"

#include <QPushButton>
#include <QRadioButton>

namespace kestrun {

namespace {

// One mark of the progress bar per 1.2% of the runs.
constexpr double kBarStep = 0.012;
const QChar kBarMark(0x2588);  // a full block

const QString kTitle = QStringLiteral("Reset Totals");
const Telling kNotReset{QStringLiteral("The totals were not reset; the logbook is unchanged."),
                        QMessageBox::Critical};

}  // namespace

ResetTotals::ResetTotals(int ListKind, Session& state, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent),
      state_(state),
      listKind_(ListKind),
      desktop_(desktop),
      ui_(std::make_unique<Ui::Reset>()) {
    ui_->setupUi(this);
    QFont small = ui_->Label2->font();
    small.setPixelSize(6);
    ui_->Label2->setFont(small);
    connect(ui_->Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->Proceed, &QPushButton::clicked, this, &ResetTotals::proceed);
}

ResetTotals::~ResetTotals() = default;

void ResetTotals::open(int ListKind, Session& state, DesktopApi& desktop, QWidget* parent) {
    // exec blocks until the dialog closes, so the dialog can live on the stack and is destroyed on
    // return.
    ResetTotals window(ListKind, state, desktop, parent);
    window.exec();
}

void ResetTotals::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activate();
}

void ResetTotals::activate() {
    ui_->Option1->setChecked(true);
    QRadioButton* const options[] = {ui_->Option2, ui_->Option3, ui_->Option4, ui_->Option5};
    // Option1 (All) is checked first, so a list kind outside 2-5 leaves All chosen. Kinds 2-5 map
    // to Option2-Option5; kind 4, for example, checks Option4 (Types).
    if (listKind_ >= 2 && listKind_ <= 5) options[listKind_ - 2]->setChecked(true);
    ui_->Label2->hide();
    ui_->Label3->hide();
    ui_->Label1->show();
}

ResetChoice ResetTotals::choice() const {
    if (ui_->Option2->isChecked()) return ResetChoice::Courses;
    if (ui_->Option3->isChecked()) return ResetChoice::Milestones;
    if (ui_->Option4->isChecked()) return ResetChoice::Types;
    if (ui_->Option5->isChecked()) return ResetChoice::Shoes;
    return ResetChoice::All;
}

int ResetTotals::barLength(int done, int total) {
    int marks = 0;
    if (total <= 0) return marks;
    double mark = 0;
    // The loop adds kBarStep until the sum reaches the done fraction, which rounds up. One run of
    // 100 (0.01) gives 1 mark. Zero done gives none. All 100 of 100 give 84 marks, because 83
    // steps make 0.996, which is still below 1.
    const double part = static_cast<double>(done) / total;
    while (part > mark) {
        mark += kBarStep;
        ++marks;
    }
    return marks;
}

void ResetTotals::showProgress(int done, int total) {
    const int bar = barLength(done, total);
    // Repainting once per mark keeps a long logbook fast; the count is
    // brought up to date with each repaint and at the end.
    if (bar == shownBar_ && done != total) return;
    shownBar_ = bar;
    ui_->Label3->setText(QStringLiteral("Runs = ") + QString::number(done));
    ui_->Label2->setText(QString(bar, kBarMark));
    // repaint draws at once rather than scheduling. The reset runs inside proceed on this thread,
    // so no queued update would show before it ends.
    ui_->Label3->repaint();
    ui_->Label2->repaint();
}

void ResetTotals::proceed() {
    // No reset without a snapshot to go back to.
    try {
        takeSnapshot(state_.filePath(state_.CurrentLogFile));
    } catch (const Error& e) {
        tellFailure(this, e, kNotReset);
        return;
    }
    ui_->Label1->hide();
    ui_->Label2->setText(QString());
    ui_->Label2->show();
    ui_->Label3->show();
    ui_->Proceed->setEnabled(false);
    ui_->Exit->setEnabled(false);
    // The bar count restarts at zero, so early calls that still give no mark are skipped until the
    // first mark or the last run.
    shownBar_ = 0;

    // The logbook is compacted in place, so the program's own handles stay
    // open and valid throughout: nothing has to be reopened afterwards.
    try {
        const ResetResult result =
            resetTotals(state_.filePath(state_.CurrentLogFile), choice(),
                        [this](int k, int total) { showProgress(k, total); });
        if (!result.compactProblem.isEmpty()) {
            MessageBox::information(
                this, kTitle,
                result.compactProblem +
                    QStringLiteral("\n\nThe totals were reset; only the compaction of the "
                                   "file was skipped."));
        }
        desktop_.logbookChanged({.catalogs = true});
    } catch (const Error& e) {
        tellFailure(this, e, kNotReset);
    }
    accept();
}

}  // namespace kestrun
