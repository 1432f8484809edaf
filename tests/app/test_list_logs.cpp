// The list of runners in the running program: picking, deleting, upgrading.
#include "AppFixture.h"

#include "app/LaunchUpgradeTool.h"
#include "app/ShowRuns.h"
#include "runners/List_Logs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// ListTest adds helpers over AppFixture: it registers extra runners in preferences.mdb before
// start, opens the runner list from the main window's menu with a caller's action hooked in, and
// selects rows and clicks buttons in that list by their object names.
class ListTest : public AppFixture {
  protected:
    // A second runner with a logbook of their own (the sample's runs).
    Runner addRunner(const QString& name, const QString& file) {
        // The new logbook is a copy of the sample file, so it holds the sample's runs. QFile::copy
        // refuses an existing target, and EXPECT only records that failure, so the runner is still
        // inserted.
        EXPECT_TRUE(QFile::copy(folder.file(QStringLiteral("sample.mdb")), folder.file(file)));
        RunnersFile runners(folder.file(QStringLiteral("preferences.mdb")));
        // Built from runner 1's record, so every field not set below is the same as the sample
        // runner's. Only the name, the logbook file and starttab differ, and the id is whatever
        // insertRunner hands back.
        Runner r = *runners.runner(1);
        r.runner = name;
        r.logName = file;
        r.starttab = 8;
        r.id = runners.insertRunner(r);
        return r;
    }
    // Opens the list from the menu and lets act work on it.
    void withList(const std::function<void(List_Logs&)>& act) {
        // The fixture's listAction hook is given the dialog while it is open. The cast assumes
        // that dialog is a List_Logs. The hook is set before the menu action is triggered so that
        // it is in place when the list appears.
        listAction = [act](QDialog& d) { act(static_cast<List_Logs&>(d)); };
        desk->mainWindow()->findChild<QAction*>(QStringLiteral("PickRunner"))->trigger();
        // Destroys whatever was queued with deleteLater, such as the closed list, so the next
        // check or the next withList call does not see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Selects each row whose first column equals the name. With no match, nothing is selected, and
    // the button clicked next works on no runner.
    static void select(List_Logs& list, const QString& runner) {
        auto* grid = list.findChild<QTableWidget*>(QStringLiteral("Grid"));
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 0)->text() == runner) grid->selectRow(row);
        }
    }
    // The button is found by object name. A name missing from the dialog gives QTest a null
    // widget.
    static void click(List_Logs& list, const char* button) {
        QTest::mouseClick(list.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
};

TEST_F(ListTest, PickingARunnerOpensTheirLogbookNowAndAtTheNextStart) {
    const Runner obrien = addRunner(QStringLiteral("O'Brien"), QStringLiteral("O'Brien.mdb"));
    ASSERT_TRUE(start());
    QStringList shown;
    withList([&](List_Logs& list) {
        auto* grid = list.findChild<QTableWidget*>(QStringLiteral("Grid"));
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Each row is recorded as name|file|id from columns 0, 1 and 2, so one comparison
            // checks both the order and the contents.
            shown << grid->item(row, 0)->text() + "|" + grid->item(row, 1)->text() + "|" +
                         grid->item(row, 2)->text();
        }
        EXPECT_EQ(list.windowTitle(), "List of Runners");
        // The main sub-window is hidden while the list is open.
        EXPECT_FALSE(desk->mainSubWindow()->isVisible());  // hidden behind the list
        select(list, "O'Brien");
        click(list, "ctPick");
        // The list says whom it picked; it writes no request for the desktop to read.
        ASSERT_TRUE(list.chosen());
        EXPECT_EQ(list.chosen()->id, obrien.id);
        EXPECT_EQ(state.StartupDone, 1);
    });
    // O'Brien comes first although it was added after runner 1, so the rows are not in id order.
    // The apostrophe in the name and in the file name comes through unchanged.
    EXPECT_EQ(shown, QStringList({"O'Brien|O'Brien.mdb|" + QString::number(obrien.id),
                                  "Sample Runner|sample.mdb|1"}));
    EXPECT_EQ(state.CurrentRunnerId, obrien.id);
    EXPECT_EQ(state.CurrentLogFile, "O'Brien.mdb");
    EXPECT_EQ(state.UseKilometres, 1);
    EXPECT_EQ(state.StartTab, 3);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_EQ(desk->mainWindow()->windowTitle(), "Logbook: O'Brien (O'Brien.mdb)");
    EXPECT_EQ(desk->mainWindow()->currentTab(), ShowRuns::Data);
    EXPECT_EQ(state.LogDb->path(), folder.file("O'Brien.mdb"));

    // A fresh desk and a blank AppState stand for a new start of the program. ProgramDir has to be
    // set again because AppState() clears it. The pick can only survive this if it was written to
    // the files.
    desk.reset();
    state = AppState();
    state.ProgramDir = folder.path();
    ASSERT_TRUE(start());
    EXPECT_EQ(state.CurrentRunnerId, obrien.id);
    EXPECT_EQ(state.CurrentLogFile, "O'Brien.mdb");
}

TEST_F(ListTest, PickingARunnerHoldsTheirLogbookAndLetsThePreviousOneGo) {
    addRunner(QStringLiteral("O'Brien"), QStringLiteral("O'Brien.mdb"));
    ASSERT_TRUE(start());
    // This is the full path of the sample logbook while it is current, used after the switch to
    // open it from another window.
    const QString sample = state.filePath(state.CurrentLogFile);
    const auto pickRunner = [this](const QString& name) {
        withList([&](List_Logs& list) {
            select(list, name);
            click(list, "ctPick");
        });
        ASSERT_EQ(state.RunnerName, name);
    };
    pickRunner(QStringLiteral("O'Brien"));
    // The temporary OtherWindow only gets the reader role on O'Brien's file, so this program now
    // holds that file. The OtherWindow closes again at the end of the statement.
    EXPECT_EQ(test::OtherWindow(folder.file("O'Brien.mdb")).role, "reader");
    // The pick let go of the sample file, so another window can now take it as writer. That window
    // stays open for the rest of the test.
    test::OtherWindow other(sample);
    ASSERT_EQ(other.role, "writer");

    // Back to a logbook the other window writes: read-only here, and it
    // stays so when picked again.
    for (int i = 0; i < 2; ++i) {
        // Two rounds. The message about the other window is expected only on the first pick, while
        // the read-only reason and the read-only handle are expected on both.
        SCOPED_TRACE(i);
        MessageBox::clearShown();
        pickRunner(QStringLiteral("Sample Runner"));
        EXPECT_EQ(anyMessageContains("open in another window of Kestrun"), i == 0);
        EXPECT_FALSE(state.ReadOnlyReason.isEmpty());
        // sqlite3_db_readonly gives 1 for a read-only connection, 0 for read-write and -1 when
        // there is no database of that name.
        EXPECT_EQ(sqlite3_db_readonly(state.LogDb->db().handle(), "main"), 1);
    }
}

TEST_F(ListTest, ExitChangesNothing) {
    addRunner(QStringLiteral("Other"), QStringLiteral("Other.mdb"));
    ASSERT_TRUE(start());
    withList([&](List_Logs& list) {
        select(list, "Other");
        click(list, "ctCancel");
        EXPECT_FALSE(list.chosen());
    });
    EXPECT_EQ(state.CurrentRunnerId, 1);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());
    // Cancelling writes nothing: defaults.zpx still names runner 1 as the default.
    EXPECT_EQ(DefaultsFile(folder.file("defaults.zpx")).row()->defaultRunner, 1);
}

TEST_F(ListTest, DeletingAnotherRunnerRemovesRowAndFileAndKeepsTheRest) {
    const Runner obrien = addRunner(QStringLiteral("O'Brien"), QStringLiteral("O'Brien.mdb"));
    const Runner keep = addRunner(QStringLiteral("Keep"), QStringLiteral("Keep.mdb"));
    ASSERT_TRUE(start());

    // The current runner's logbook is refused.
    withList([&](List_Logs& list) {
        select(list, "Sample Runner");
        click(list, "DelLog");
        // The refusal leaves the list open; this check runs inside the hook, before the list
        // closes.
        EXPECT_TRUE(list.isVisible());
    });
    EXPECT_EQ(lastMessage(), "Can't delete the Logbook you currently have selected");
    EXPECT_TRUE(QFile::exists(folder.file("sample.mdb")));

    // No keeps everything.
    MessageBox::setNextAnswer(QMessageBox::No);
    withList([&](List_Logs& list) {
        select(list, "O'Brien");
        click(list, "DelLog");
    });
    EXPECT_EQ(MessageBox::shown().back().title, "Logbook about to be permanently removed");
    EXPECT_EQ(lastMessage(), "OK to delete O'Brien's Log (O'Brien.mdb)?");
    EXPECT_TRUE(QFile::exists(folder.file("O'Brien.mdb")));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    withList([&](List_Logs& list) {
        select(list, "O'Brien");
        click(list, "DelLog");
    });
    // Read straight from preferences.mdb, so the checks see what was stored, not the program's
    // state.
    RunnersFile runners(folder.file("preferences.mdb"));
    EXPECT_FALSE(runners.runner(obrien.id).has_value());
    EXPECT_FALSE(QFile::exists(folder.file("O'Brien.mdb")));
    EXPECT_TRUE(runners.runner(keep.id).has_value());
    EXPECT_TRUE(QFile::exists(folder.file("Keep.mdb")));
    EXPECT_EQ(state.CurrentRunnerId, 1);
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());
}

TEST_F(ListTest, UpgradeStartsTheToolOrSaysItIsMissing) {
    ASSERT_TRUE(start());
    withList([&](List_Logs& list) { click(list, "Upgrade"); });
    EXPECT_EQ(lastMessage(), upgradeMissingMessage());
    EXPECT_EQ(actions.quits, 0);
    EXPECT_TRUE(actions.started.isEmpty());

    // An empty file under the upgrade program's name is enough for it to count as present. The
    // fixture's actions record the start and the quit instead of running them.
    QFile tool(folder.file(kUpgradeProgram));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    withList([&](List_Logs& list) { click(list, "Upgrade"); });
    EXPECT_EQ(actions.started, QStringList{folder.file(kUpgradeProgram)});
    EXPECT_EQ(actions.quits, 1);
}

TEST_F(ListTest, AMissingRunnerAtStartIsChosenFromTheList) {
    const Runner obrien = addRunner(QStringLiteral("O'Brien"), QStringLiteral("O'Brien.mdb"));
    // The defaults name sample.mdb and runner 42. The test expects that start-up cannot use this
    // and shows the list once.
    setDefaults(QStringLiteral("sample.mdb"), 42);
    // Set before start, because the list is shown during start-up, not from the menu.
    listAction = [](QDialog& d) {
        auto& list = static_cast<List_Logs&>(d);
        select(list, "O'Brien");
        click(list, "ctPick");
    };
    ASSERT_TRUE(start());
    EXPECT_EQ(listsShown, 1);
    EXPECT_EQ(state.CurrentRunnerId, obrien.id);
    EXPECT_EQ(state.CurrentLogFile, "O'Brien.mdb");
    EXPECT_TRUE(MessageBox::shown().empty());
    EXPECT_EQ(DefaultsFile(folder.file("defaults.zpx")).row()->defaultRunner, obrien.id);
}

TEST_F(ListTest, AtStartANewRunnerCanBeAddedFromTheList) {
    setDefaults(QStringLiteral("sample.mdb"), 42);
    // NewLog leads on to the preferences screen, which preferenceAction then fills in and saves.
    listAction = [](QDialog& d) { click(static_cast<List_Logs&>(d), "NewLog"); };
    preferenceAction = [](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("RunnerName"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ann O'Neil"));
        // Tab moves focus out of the name field before Save is clicked.
        QTest::keyClick(name, Qt::Key_Tab);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    };
    ASSERT_TRUE(start());
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    // The logbook file name comes from the runner name with the space turned into an underscore
    // and the apostrophe kept: "Ann O'Neil" gives "Ann_O'Neil.mdb".
    EXPECT_EQ(state.CurrentLogFile, "Ann_O'Neil.mdb");
    const auto ann = RunnersFile(folder.file("preferences.mdb")).runnerByName("Ann O'Neil");
    ASSERT_TRUE(ann.has_value());
    EXPECT_EQ(state.CurrentRunnerId, ann->id);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_EQ(desk->mainWindow()->windowTitle(), "Logbook: Ann O'Neil (Ann_O'Neil.mdb)");
    // The new runner's logbook exists and holds no runs.
    EXPECT_EQ(Logbook(folder.file("Ann_O'Neil.mdb")).runCount(), 0);
}

}  // namespace
