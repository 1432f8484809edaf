// The run entry screen on a small logbook and runners file made in the
// test, with a desktop that records what the screen asks of it.
#pragma once

#include "logbook/Clock.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "logbook/Values.h"
#include "runentry/RunLog.h"
#include "support/FakeDesktop.h"
#include "support/Printers.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace kestrun::test {

class RunEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No other screen is there unless the test adds it.
        desktop.onlyScreens({});
        desktop.calendars = &app;
        Clock::setNow(QDateTime(QDate(2024, 7, 4), QTime(6, 30)));
        logPath = dir.filePath(QStringLiteral("log.mdb"));
        log = std::make_unique<Logbook>(Logbook::create(logPath));
        runnersPath = dir.filePath(QStringLiteral("preferences.mdb"));
        RunnersFile runners = RunnersFile::create(runnersPath);
        runner.runner = QStringLiteral("Pat O'Neil");
        runner.logName = QStringLiteral("log.mdb");
        runner.starttab = 3;
        runner.currentWeight = QStringLiteral("150");
        runner.lastTemp = QStringLiteral("65");
        runner.lastTime = QStringLiteral("6:15");
        runner.avePulse = QStringLiteral("58");
        runner.useWeight = true;
        runner.calStart = true;
    }
    void TearDown() override {
        screen.reset();
        Clock::setNow({});
    }

    qint64 addItem(CatalogKind kind, const QString& name,
                   const std::function<void(CatalogItem&)>& set = {}) {
        CatalogItem item = CatalogItem::blank(kind, name);
        if (set) set(item);
        return log->insertCatalogItem(item);
    }
    qint64 addCourse(const QString& name, const QString& distance, bool isDefault = false) {
        return addItem(CatalogKind::Course, name, [&](CatalogItem& c) {
            c.distance = distance;
            c.isDefault = isDefault;
        });
    }

    // Opens the screen for a new run on the date, or for the run id.
    RunLog& open(qint64 runId = 0, QDate date = QDate(2024, 7, 4)) {
        return open(runId ? RunRequest::existing(RunId(runId), date) : RunRequest::newRun(date));
    }
    RunLog& open(const RunRequest& request) {
        RunnersFile runners(runnersPath);
        if (runner.id == 0) {
            runner.id = runners.insertRunner(runner);
        } else {
            runners.updateRunner(runner);
        }
        app.LogDb = std::make_unique<Logbook>(logPath);
        app.RunnersDb = std::make_unique<RunnersFile>(runnersPath);
        app.CurrentRunnerId = runner.id;
        app.RunnerName = runner.runner;
        screen = std::make_unique<RunLog>(app, desktop);
        screen->resize(980, 700);
        screen->openRun(request);
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return *screen;
    }

    template <typename W = QWidget>
    W* w(const QString& name) {
        W* found = screen->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* box(const QString& name) { return w<QLineEdit>(name); }
    QLineEdit* row(const char* kind, int i) {
        return box(QString::fromLatin1(kind) + u'_' + QString::number(i));
    }
    QString text(const QString& name) {
        QWidget* widget = w(name);
        if (auto* l = qobject_cast<QLabel*>(widget)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(widget)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(widget)) return c->currentText();
        if (auto* p = qobject_cast<QPlainTextEdit*>(widget)) return p->toPlainText();
        if (auto* b = qobject_cast<QPushButton*>(widget)) return b->text();
        return {};
    }

    // Gives the widget the focus and types into it (replacing its text).
    void type(QWidget* widget, const QString& typed) {
        widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        if (auto* c = qobject_cast<QComboBox*>(widget)) {
            c->hidePopup();
            QApplication::processEvents();
            c->lineEdit()->selectAll();
            QTest::keyClicks(c->lineEdit(), typed);
            return;
        }
        if (auto* e = qobject_cast<QLineEdit*>(widget)) e->selectAll();
        // Each key goes where the focus is, as the screen may move it.
        for (QChar ch : typed) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
            QTest::keyClicks(target, QString(ch));
        }
    }
    // Moves the focus on (the lost focus of the widget runs).
    void leave() {
        w<QPushButton>(QStringLiteral("cmdImage"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void typeAndLeave(QWidget* widget, const QString& typed) {
        type(widget, typed);
        leave();
    }
    // The row that shows a lap number, or -1.
    int rowOfLap(const QString& lap) {
        for (int r = 0; r < 5; ++r) {
            if (text(QStringLiteral("LapDisp_%1").arg(r)) == lap) return r;
        }
        return -1;
    }
    // A new lap typed into a row: distance, then minutes and seconds in the
    // row where the lap appears (the bottom row moves it one up).
    void typeLap(int i, const QString& dist, const QString& min, const QString& sec) {
        type(row("RunDist", i), dist);
        const int r = rowOfLap(text(QStringLiteral("TotalLaps")));
        ASSERT_GE(r, 0);
        typeAndLeave(row("Min", r), min);
        typeAndLeave(row("Sec", r), sec);
    }

    QTemporaryDir dir;
    QString logPath;
    QString runnersPath;
    std::unique_ptr<Logbook> log;
    Runner runner;
    AppState app;
    FakeDesktop desktop;
    std::unique_ptr<RunLog> screen;
};

}  // namespace kestrun::test

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
