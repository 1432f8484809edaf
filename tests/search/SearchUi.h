// Driving the search dialogs and the header menu in tests: a modal dialog or
// a pop-up menu is answered from inside its own event loop.
#pragma once

#include "logbook/Logbook.h"
#include "logbook/SearchFixture.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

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

// The search logbook with its catalogs, opened in the application state.
class SearchUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MessageBox::setAutoAnswer(true);
        MessageBox::clearShown();
        Logbook& book = log.book;
        for (const char* name : {"Track", "Park", "O'Brien's Loop", "Road"}) {
            CatalogItem c = CatalogItem::blank(CatalogKind::Course, QString::fromUtf8(name));
            c.noRuns = 2;
            c.distance = QStringLiteral("5.0");
            c.lastPace = QStringLiteral("   9:00");
            c.lastTime = QStringLiteral("   45:00");
            book.insertCatalogItem(c);
        }
        for (const char* name : {"Tempo", "Easy", "Long"})
            book.insertCatalogItem(CatalogItem::blank(CatalogKind::Type, QString::fromUtf8(name)));
        book.insertCatalogItem(CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Trainers")));
        book.insertCatalogItem(
            CatalogItem::blank(CatalogKind::Milestone, QStringLiteral("Bridge")));
        app.LogDb = std::make_unique<Logbook>(book.path());
    }
    void TearDown() override { MessageBox::setAutoAnswer(false); }

    QStringList shownTexts() const {
        QStringList texts;
        for (const auto& s : MessageBox::shown()) texts << s.text;
        return texts;
    }

    SearchLogbook log;
    AppState app;
};

}  // namespace kestrun::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
