// A logbook made in the test, the application state over it, and a desktop
// that records what the editors ask of it.
#pragma once

#include "logbook/Logbook.h"
#include "support/FakeDesktop.h"
#include "support/Printers.h"
#include "support/TestRuns.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace kestrun::test {

class EditorTest : public ::testing::Test {
  protected:
    // Each test gets a new logbook file in its own temporary folder, opened into app.LogDb; log()
    // may be used only after this has run.
    void SetUp() override {
        path = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(path);
        app.LogDb = std::make_unique<Logbook>(path);
    }
    void TearDown() override {}
    Logbook& log() { return *app.LogDb; }

    qint64 addItem(CatalogKind kind, const QString& name) {
        return log().insertCatalogItem(CatalogItem::blank(kind, name));
    }
    qint64 addRun(int runNo, QDate date, qint64 courseId, const QString& course) {
        kestrun::Run r = makeRun(runNo, date, course, 3);
        r.courseId = courseId;
        return log().insertRun(r);
    }

    // EXPECT_NE records a missing control with its name and lets the test go on, so the pointer
    // returned may then be null.
    template <typename T>
    T* child(QWidget* w, const QString& name) {
        T* found = w->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Declared first so it is destroyed last: the logbook held by app is closed before the
    // temporary folder and its file are removed.
    QTemporaryDir dir;
    QString path;
    AppState app;
    FakeDesktop desktop;
};

}  // namespace kestrun::test
