// A desktop started on a temporary program folder, with the system
// actions recorded instead of carried out and the message boxes answered.
#pragma once

#include "app/DeskTop.h"
#include "logbook/Clock.h"
#include "logbook/Runners.h"
#include "support/ProgramFolder.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"
#include "ui/SystemActions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace kestrun::test {

class RecordingActions : public SystemActions {
  public:
    bool startDetached(const QString& program, const QString& workingDir) override {
        started << program;
        startedIn << workingDir;
        return startSucceeds;
    }
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    void quit() override { ++quits; }

    QStringList started;
    QStringList startedIn;
    QList<QUrl> opened;
    int quits = 0;
    bool startSucceeds = true;
};

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemActions::install(&actions);
        MessageBox::clearShown();
        // A box nobody answers would block the test: answer with the default.
        MessageBox::setAutoAnswer(true);
        state.ProgramDir = folder.path();
        // The modal list of logbooks is answered by listAction, or left
        // with its exit button, so no test waits on it.
        modalWatch.setInterval(5);
        QObject::connect(&modalWatch, &QTimer::timeout, [this] {
            auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!list || list->objectName() != QLatin1String("List_Logs")) return;
            ++listsShown;
            if (listAction) {
                auto action = std::move(listAction);
                listAction = nullptr;
                action(*list);
            }
            if (list->isVisible()) list->reject();
        });
        modalWatch.start();
    }
    void TearDown() override {
        desk.reset();
        SystemActions::install(nullptr);
        MessageBox::setAutoAnswer(false);
        Clock::setNow({});
    }

    bool start() {
        desk = std::make_unique<DeskTop>(state);
        return desk->start();
    }

    void editRunner(qint64 id, const std::function<void(Runner&)>& change) {
        RunnersFile runners(folder.file(QStringLiteral("preferences.mdb")));
        auto runner = runners.runner(id);
        ASSERT_TRUE(runner.has_value());
        change(*runner);
        runners.updateRunner(*runner);
    }
    void setDefaults(const QString& logFile, qint64 runnerId) {
        DefaultsFile(folder.file(QStringLiteral("defaults.zpx"))).setRow({logFile, runnerId});
    }
    // A second, empty logbook for runner 1.
    void useEmptyLogbook() {
        ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("runlog.mdb")),
                                folder.file(QStringLiteral("empty.mdb"))));
        editRunner(1, [](Runner& r) { r.logName = QStringLiteral("empty.mdb"); });
        setDefaults(QStringLiteral("empty.mdb"), 1);
    }
    QString lastMessage() const {
        return MessageBox::shown().empty() ? QString() : MessageBox::shown().back().text;
    }

    ProgramFolder folder;
    QTimer modalWatch;
    int listsShown = 0;
    std::function<void(QDialog&)> listAction;
    AppState state;
    RecordingActions actions;
    std::unique_ptr<DeskTop> desk;
};

}  // namespace kestrun::test
