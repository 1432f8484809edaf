// A desktop started on a temporary program folder, with the system
// actions recorded instead of carried out and the message boxes answered.
#pragma once

#include "app/DeskTop.h"
#include "logbook/Clock.h"
#include "logbook/Runners.h"
#include "support/Printers.h"
#include "support/ProgramFolder.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"
#include "ui/SystemActions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QProcess>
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

// Another Kestrun holding a logbook ("writer" or "reader" in role), until
// killed.
struct OtherWindow {
    explicit OtherWindow(const QString& logbook) {
        child.start(QStringLiteral(KESTRUN_KILL_CHILD), {QStringLiteral("lock"), logbook});
        if (child.waitForStarted() && child.waitForReadyRead(10000))
            role = QString::fromLatin1(child.readLine()).trimmed();
    }
    ~OtherWindow() {
        child.kill();
        child.waitForFinished();
    }
    QProcess child;
    QString role;
};

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemActions::install(&actions);
        state.ProgramDir = folder.path();
        // The modal list of logbooks (and the preferences screen it opens at
        // start-up) is answered by its action, or closed, so no test waits.
        modalWatch.setInterval(5);
        QObject::connect(&modalWatch, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            std::function<void(QDialog&)>* action = nullptr;
            if (dialog->objectName() == QLatin1String("List_Logs")) {
                ++listsShown;
                action = &listAction;
            } else if (dialog->objectName() == QLatin1String("Preference")) {
                action = &preferenceAction;
            } else {
                return;
            }
            if (dialog == acting) return;
            if (!*action) {
                dialog->reject();
                return;
            }
            // Acted on from the dialog's own loop, so a dialog the action
            // opens is watched too.
            acting = dialog;
            auto act = std::move(*action);
            *action = nullptr;
            QTimer::singleShot(0, dialog, [this, act, d = QPointer<QDialog>(dialog)] {
                act(*d);
                if (d && d->isVisible()) d->reject();
                acting = nullptr;
            });
        });
        modalWatch.start();
    }
    void TearDown() override {
        desk.reset();
        SystemActions::install(nullptr);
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
    static bool anyMessageContains(const QString& part) {
        for (const auto& m : MessageBox::shown())
            if (m.text.contains(part)) return true;
        return false;
    }
    QString lastMessage() const {
        return MessageBox::shown().empty() ? QString() : MessageBox::shown().back().text;
    }

    ProgramFolder folder;
    QTimer modalWatch;
    int listsShown = 0;
    std::function<void(QDialog&)> listAction;
    std::function<void(QDialog&)> preferenceAction;  // the modal one of start-up
    QPointer<QDialog> acting;
    AppState state;
    RecordingActions actions;
    std::unique_ptr<DeskTop> desk;
};

}  // namespace kestrun::test
