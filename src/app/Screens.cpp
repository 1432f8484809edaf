#include "app/Screens.h"

#include "app/DeskTop.h"
#include "calculator/Calculator.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace kestrun {

namespace {

// Shows a non-modal screen as a child window of the desktop at a fixed place
// (pixels from the top left of the desktop's client area). Without the
// desktop (a screen opened on its own) it becomes a window of its own.
QWidget* showChildWindow(QWidget* parent, QWidget* screen, const QPoint& at) {
    auto* desk = qobject_cast<DeskTop*>(parent);
    if (!desk) {
        screen->setParent(parent, Qt::Window);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
        return screen;
    }
    QMdiSubWindow* sub = desk->mdiArea()->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(screen->objectName() + QStringLiteral("Window"));
    sub->setWindowIcon(QIcon());
    sub->adjustSize();
    sub->move(at);
    sub->show();
    desk->mdiArea()->setActiveSubWindow(sub);
    return sub;
}

// Brings an open child window to the front; false when it is gone.
bool raiseChildWindow(QWidget* window) {
    if (!window) return false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        sub->showNormal();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    return true;
}

}  // namespace

ScreenOpeners programScreens() {
    ScreenOpeners screens;
    // Each screen adds itself here as it is built.

    // One calculator at a time, not modal: opening it again brings it to the front.
    screens[Screen::Calculator] = [open = std::make_shared<QPointer<QWidget>>()](
                                      AppState& state, DesktopApi&, QWidget* parent) {
        if (raiseChildWindow(*open)) return;
        // 2000 twips from the left, 3000 from the top.
        *open = showChildWindow(parent, new Calculator(state), QPoint(133, 200));
    };
    return screens;
}

}  // namespace kestrun
