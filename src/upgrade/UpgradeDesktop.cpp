/*
 * The upgrade tool's main window: an MDI area holding the upgrade forms, and a fixed right dock
 * with the summary panel and a note under it. The start form opens once the event loop runs. Its
 * proceed signal closes it and opens the status form. The status form's anotherRunner signal goes
 * back to a new start form, and its totalsReady signal fills the panel's lifetime figures. Both
 * forms share state_, which carries the program directory and the opener for old files.
 */
#include "upgrade/UpgradeDesktop.h"

#include "logbook/LifetimeTotals.h"
#include "ui/SummaryPanel.h"
#include "ui/SystemActions.h"
#include "upgrade/UpgradeStart.h"
#include "upgrade/UpgradeStatus.h"

#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrun::upgrade {

UpgradeDesktop::UpgradeDesktop(const QString& programDir, OldFileOpener opener, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("DeskTop"));
    setWindowTitle(QStringLiteral("Kestrun 3.1 "));
    state_.ProgramDir = programDir;
    state_.open = std::move(opener);
    panelSession_.ProgramDir = programDir;

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, [] { SystemActions::current().quit(); });

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);

    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("RightPanel"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget replaces the dock's title bar; with no features the dock cannot be moved,
    // closed or floated.
    dock->setTitleBarWidget(new QWidget(dock));
    auto* side = new QWidget(dock);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new SummaryPanel(panelSession_, panelCalendars_, side);
    // The period table belongs to the calendars of the main program; here
    // the panel under the frame is a note of this tool's own.
    panel_->periodPanel()->hide();
    panel_->periodPanel()->setObjectName(QStringLiteral("PeriodPanel"));
    panel_->applyRunnerFlags();
    layout->addWidget(panel_);
    pic_ = new QLabel(
        QStringLiteral("Lifetime totals of the upgraded logbook show above once the upgrade "
                       "is done.\n\nStart Kestrun 3.1 afterwards to see every run, lap and "
                       "catalog of the old logbook."),
        side);
    pic_->setObjectName(QStringLiteral("Pic"));
    pic_->setWordWrap(true);
    pic_->setFrameShape(QFrame::StyledPanel);
    pic_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pic_->setMargin(8);
    layout->addWidget(pic_, 1);
    // As narrow as the lifetime frame: the forms need the room.
    side->setMaximumWidth(panel_->sizeHint().width() + 20);
    dock->setWidget(side);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    // The start form shows once the desktop is on screen.
    QTimer::singleShot(0, this, [this] {
        // The check keeps this from adding a second form when showStart or showStatus already ran
        // before the event loop reached the timer.
        if (!start_ && !status_) showStart();
    });
}

UpgradeDesktop::~UpgradeDesktop() = default;

// Null once the form has closed, because its sub-window is deleted on close and the form with it.
UpgradeStart* UpgradeDesktop::startForm() const {
    return start_.data();
}

UpgradeStatus* UpgradeDesktop::statusForm() const {
    return status_.data();
}

QMdiSubWindow* UpgradeDesktop::addForm(QWidget* form) {
    QMdiSubWindow* sub =
        mdi_->addSubWindow(form, Qt::SubWindow | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Closing deletes the sub-window and the form inside it, which is how start_ and status_
    // become null again.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    // Centred in the space left of the summary panel.
    const QSize room = mdi_->viewport()->size();
    // A 300×200 form in an 800×600 viewport lands at (250, 200); a form larger than the viewport
    // is pinned to 0 rather than placed off the left or top edge.
    sub->move(std::max(0, (room.width() - sub->width()) / 2),
              std::max(0, (room.height() - sub->height()) / 2));
    sub->show();
    form->setFocus();
    return sub;
}

void UpgradeDesktop::closeForm(QWidget* form) {
    if (!form) return;
    // A null form, or one not yet in a sub-window, is left alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
}

void UpgradeDesktop::showStart() {
    closeForm(status_);
    // A new form is built on every call; only the status form is closed first.
    start_ = new UpgradeStart(state_);
    connect(start_, &UpgradeStart::proceed, this, &UpgradeDesktop::showStatus);
    addForm(start_);
}

void UpgradeDesktop::showStatus() {
    closeForm(start_);
    status_ = new UpgradeStatus(state_);
    connect(status_, &UpgradeStatus::totalsReady, this, &UpgradeDesktop::showTotals);
    connect(status_, &UpgradeStatus::anotherRunner, this, &UpgradeDesktop::showStart);
    addForm(status_);
}

void UpgradeDesktop::showTotals(const std::optional<TotalsRow>& totals) {
    // With no totals, the panel keeps whatever it already shows.
    if (!totals) return;
    // Shown as the main program shows a cached row, without watch or weight.
    const LifetimeFigures f = cachedFigures(*totals, LifetimeSettings{});
    panel_->showLifetime(f);
}

void UpgradeDesktop::placePic() {
    // The note under the frame shows only where the window has room for it.
    pic_->setVisible(SummaryPanel::periodPanelFits(height(), panel_->frame()->sizeHint().height()));
}

void UpgradeDesktop::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The base class runs first, so the forms' area is resized before the note is shown or hidden.
    placePic();
}

}  // namespace kestrun::upgrade
