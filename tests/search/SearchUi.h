// Driving the search dialogs and the header menu in tests: a modal dialog or
// a pop-up menu is answered from inside its own event loop.
#pragma once

#include "logbook/Logbook.h"
#include "logbook/SearchFixture.h"
#include "search/ModalDriver.h"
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

// The search logbook with its catalogs, opened in the application state.
class SearchUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
    void TearDown() override {}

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
