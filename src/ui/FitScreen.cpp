/*
 * Makes a window that is too big for its screen scrollable. fitNow compares what the layout needs
 * with the screen's available area. When it does not fit, fitNow moves the layout onto a page
 * inside a scroll area named "fitScroll" and sizes the window to the room. scrollWhenTooBig runs
 * this at once on a visible window; otherwise a one-shot FitOnShow filter runs it on the first
 * Show.
 */
#include "ui/FitScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace kestrun {

namespace {

void fitNow(QWidget* window) {
    QLayout* layout = window->layout();
    // Without a layout there is nothing to move. An existing fitScroll child means the work is
    // done, so a repeated call does nothing.
    if (!layout ||
        window->findChild<QScrollArea*>(QStringLiteral("fitScroll"), Qt::FindDirectChildrenOnly))
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame a window manager adds: a title bar and thin borders.
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    // For example, an available area of 1366x728 with a 30-pixel title bar gives room of 1350x690.
    const QSize room = screen->availableGeometry().size() - QSize(16, title);
    // Takes the larger of the hint and the minimum in each direction.
    const QSize needed = layout->totalSizeHint().expandedTo(layout->totalMinimumSize());
    if (needed.width() <= room.width() && needed.height() <= room.height()) return;

    // The layout and its widgets move to the scrolled page.
    auto* page = new QWidget;
    page->setObjectName(window->objectName() + QStringLiteral("Page"));
    page->setLayout(layout);
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("fitScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    // Adds a vertical bar's width when the height overflows, and a horizontal bar's height when
    // the width overflows. For example, needed 900x1000 with room 1350x690 gives (900+bar)x1000,
    // which is bounded to (900+bar)x690.
    const QSize wanted = needed + QSize(needed.height() > room.height() ? bar : 0,
                                        needed.width() > room.width() ? bar : 0);
    // Clears any fixed size limits so the resize below can take effect.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(wanted.boundedTo(room));
}

// Waits for the window's first showing, when its contents are final.
class FitOnShow : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            fitNow(static_cast<QWidget*>(watched));
            // The filter removes itself after the first Show, so later showings do nothing;
            // returning false lets the Show event go on.
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void scrollWhenTooBig(QWidget* window) {
    if (window->isVisible()) return fitNow(window);
    window->installEventFilter(new FitOnShow(window));
}

}  // namespace kestrun
