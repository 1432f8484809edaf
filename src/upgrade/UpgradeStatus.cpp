/*
 * Runs the conversion once, as soon as the form is first shown, and shows a block bar and a
 * running count for each step. The old log, options and user files are opened through the shared
 * state's opener. upgradeRunner then reports each step's start, records and finish through
 * Progress callbacks that redraw the bars and counts. On success the new logbook's totals go out
 * through totalsReady; on an Error the user is told that nothing changed. The buttons stay
 * disabled while the run lasts and are enabled again either way.
 */
#include "upgrade/UpgradeStatus.h"

#include "ui_UpgradeStatus.h"

#include "logbook/Database.h"
#include "logbook/Values.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/SystemActions.h"
#include "upgrade/UpgradeStart.h"
#include "versiontwo/UpgradeRules.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace kestrun::upgrade {

namespace {

// A solid block: the bar grows by whole blocks until it spans its label.
const QChar kBarGlyph(0x2588);

}  // namespace

// Sixteen passes of the event loop let pending paints and posted events run between steps. The
// buttons are disabled during the run, so clicks cannot start anything then.
void yieldToWindows() {
    for (int i = 0; i < 16; ++i) QCoreApplication::processEvents();
}

UpgradeStatus::UpgradeStatus(UpgradeState& state, QWidget* parent)
    : QWidget(parent), state_(state), ui_(std::make_unique<Ui::UpgradeStatus>()) {
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(440, 360);
    connect(ui_->cmdOK, &QPushButton::clicked, this,
            [this] { startMainProgramAndEnd(state_.executableFolder(), state_.ProgramDir, this); });
    connect(ui_->Command1, &QPushButton::clicked, this, &UpgradeStatus::anotherRunner);
    connect(ui_->cmdEnd, &QPushButton::clicked, this, [] { SystemActions::current().quit(); });
}

UpgradeStatus::~UpgradeStatus() = default;

// The started_ flag keeps a later show, such as a restore, from running the upgrade again. The
// zero timer defers the run until the show has finished and the form can paint.
void UpgradeStatus::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { runUpgrade(); });
}

// Runs use Bar6 and Laps use Bar5: the mapping follows the form's widgets, not the order of the
// steps. A value outside the enum falls back to the first bar.
QLabel* UpgradeStatus::bar(Step step) const {
    switch (step) {
        case Step::Shoes:
            return ui_->Bar1;
        case Step::Types:
            return ui_->Bar2;
        case Step::Courses:
            return ui_->Bar3;
        case Step::Milestones:
            return ui_->Bar4;
        case Step::Runs:
            return ui_->Bar6;
        case Step::Laps:
            return ui_->Bar5;
    }
    return ui_->Bar1;
}

QLineEdit* UpgradeStatus::countBox(Step step) const {
    switch (step) {
        case Step::Shoes:
            return ui_->ShoesTotal;
        case Step::Types:
            return ui_->TypesTotal;
        case Step::Courses:
            return ui_->CoursesTotal;
        case Step::Milestones:
            return ui_->MilestoneTotal;
        case Step::Runs:
            return ui_->RunsTotal;
        case Step::Laps:
            return ui_->LapsTotal;
    }
    return ui_->ShoesTotal;
}

QString UpgradeStatus::countText(Step step, int count, bool final) const {
    // Laps count without a last zero digit throughout (0 shows empty); runs
    // only while counting; the catalogs always with it.
    const bool zeroShown = step == Step::Laps ? false : (step == Step::Runs ? final : true);
    return values::formatMask(
        count, zeroShown ? QStringLiteral("###,###,##0") : QStringLiteral("###,###,###"));
}

// The bar length is the share done times the full length, rounded down. With barFull_ 40, done 15
// and total 100 it is floor(6.0) = 6 blocks; a total of 0 gives no blocks. The count text is set
// on every record, but a repaint is forced only when the block count changes.
void UpgradeStatus::showRecord(Step step, int done, int total) {
    QLabel* b = bar(step);
    const int chars = total > 0 ? static_cast<int>(std::floor(double(barFull_) * done / total)) : 0;
    countBox(step)->setText(countText(step, done, false));
    if (b->text().size() != chars) {
        b->setText(barText_.left(chars));
        b->repaint();
        countBox(step)->repaint();
    }
}

// Fills the bar completely whatever the last record showed. The event loop is given a turn after
// every step except Runs.
void UpgradeStatus::showFinished(Step step, int count) {
    bar(step)->setText(barText_.left(barFull_));
    countBox(step)->setText(countText(step, count, true));
    bar(step)->repaint();
    if (step != Step::Runs) yieldToWindows();
}

void UpgradeStatus::setButtonsEnabled(bool on) {
    ui_->cmdOK->setEnabled(on);
    ui_->Command1->setEnabled(on);
    ui_->cmdEnd->setEnabled(on);
}

// The number of blocks is measured on Bar1 and used for every bar. With a 300-pixel label and an
// 8-pixel block, it starts at 37 and drops until the measured run of blocks fits within 300.
bool UpgradeStatus::runUpgrade() {
    setButtonsEnabled(false);
    yieldToWindows();
    // The bar spans its label when full.
    const int width = ui_->Bar1->contentsRect().width();
    const int glyph = std::max(1, ui_->Bar1->fontMetrics().horizontalAdvance(kBarGlyph));
    barFull_ = std::max(1, width / glyph);
    // A run of blocks is wider than its count times one block's rounded width.
    const QFontMetrics fm = ui_->Bar1->fontMetrics();
    const auto span = [&fm](int blocks) {
        const QString run(blocks, kBarGlyph);
        return std::max(fm.horizontalAdvance(run), fm.boundingRect(run).width());
    };
    while (barFull_ > 1 && span(barFull_) > width) --barFull_;
    barText_ = QString(barFull_ + 1, kBarGlyph);
    // Clears any blocks left on the bars from the form's design before the first step draws.
    for (int i = 0; i < kStepCount; ++i) bar(static_cast<Step>(i))->clear();

    bool ok = false;
    try {
        const auto log = state_.open(oldFilePath(state_.OldFolder, kOldLogFile));
        const auto options = state_.open(oldFilePath(state_.OldFolder, kOldOptionsFile));
        const auto user = state_.open(oldFilePath(state_.OldFolder, kOldUserFile));
        Progress progress;
        progress.started = [this](Step, int) { repaint(); };
        progress.record = [this](Step s, int done, int total) { showRecord(s, done, total); };
        progress.finished = [this](Step s, int count) { showFinished(s, count); };
        const Result result =
            upgradeRunner({state_.ProgramDir, state_.UpgradeRunner, state_.NewLogFile},
                          {log.get(), options.get(), user.get()}, progress);
        yieldToWindows();
        emit totalsReady(result.totals);
        ok = true;
    } catch (const Error& e) {
        tellFailure(this, e,
                    {QStringLiteral("The upgrade was not finished. Nothing was changed: your old "
                                    "files and your logbooks are as they were."),
                     QMessageBox::Critical});
    }
    // Set, and the buttons enabled again, whether the run succeeded or was reported as failed.
    finished_ = true;
    setButtonsEnabled(true);
    return ok;
}

}  // namespace kestrun::upgrade
