// Answering a modal dialog or the header menu from inside its own event
// loop, and finding controls by name.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kestrun::test {

// Runs `act` once the modal dialog named `name` is shown.
inline void whenShown(const QString& name, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != name || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // Keys go to the focused control only in the active window.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        act(w);
    });
    timer->start();
}

// Chooses entry `entry` of the header menu once it pops up (-1 dismisses
// it), after `check` has seen it.
inline void whenMenu(int entry, std::function<void(QMenu*)> check = {}) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, entry, check] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != QLatin1String("ListPopUp")) return;
        timer->stop();
        timer->deleteLater();
        if (check) check(menu);
        if (entry < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        menu->setActiveAction(menu->actions().at(entry));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
}

template <typename T>
T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void click(QWidget* parent, const char* name) {
    if (auto* b = child<QAbstractButton>(parent, name)) b->click();
}

// Saves a picture of the widget when KESTRUN_SHOTS names a folder.
inline void shoot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KESTRUN_SHOTS");
    if (!dir.isEmpty()) w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace kestrun::test
