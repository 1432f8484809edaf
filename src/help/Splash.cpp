/*
 * Shows a fixed-size, frameless, always-on-top window painted with the titled product picture and
 * a faint one-pixel border. showNow places it, then forces it onto the screen at once by painting
 * it synchronously and handling pending non-input events before startup work continues.
 * changeEvent raises it again whenever another window takes activation. Because of
 * WA_DeleteOnClose, closing it also deletes it.
 */
#include "help/Splash.h"

#include "help/ProductPicture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kestrun {

Splash::Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
}

void Splash::showNow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // left = (screen width x 0.75 - width) / 2 - 240 twips,
        // top = (screen height - height) / 2 - 120 twips.
        move(s.left() + int((s.width() * 0.75 - kWidth) / 2) - 16,
             s.top() + (s.height() - kHeight) / 2 - 8);
    }
    show();
    repaint();
    // User input is excluded so that clicks and keys during startup cannot reach windows that are
    // not ready yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintProductPicture(p, rect(), true);
    p.setPen(QColor(255, 255, 255, 120));
    // The rectangle is shrunk by one pixel on the right and bottom because a 1 px pen on rect()
    // would fall outside the widget there.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Splash::changeEvent(QEvent* event) {
    // Stay in front while the program starts.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
        raise();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace kestrun
