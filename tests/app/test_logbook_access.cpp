// How a logbook is reached from outside the program and kept safe there:
// "kestrun FILE.mdb", a second window of Kestrun on the same logbook (read
// only), and putting a snapshot back in place of the logbook.
#include "AppFixture.h"

#include "app/Startup.h"
#include "logbook/Database.h"
#include "logbook/Snapshots.h"
#include "support/RawSqlite.h"
#include "ui/DesktopApi.h"

#include <sqlite3.h>

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Opens the file on its own read-only connection and counts the runs table, so the checks see what
// is on disk, not what the program's open handle shows. It gives -1 when the query returns no row.
qint64 runsOf(const QString& path) {
    Database db(path, Database::Mode::ReadOnly);
    Statement st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM runs"));
    return st.step() ? st.integer(0) : -1;
}

// Finds a QAction by object name anywhere below w. A missing one is recorded as a failure, and
// null is returned.
QAction* action(QWidget* w, const char* name) {
    auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

}  // namespace

// The cases show how a logbook is picked out of the arguments. The program name alone gives none.
// A relative name is resolved against the current folder, and an upper-case .MDB still counts.
// "--import" with other files gives none. Past "-style fusion" and a .txt file, the first of two
// logbooks wins.
TEST(CommandLine, TheFirstLogbookNamed) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The current folder is moved so that the relative case has a known base, and it is put back
    // at the end.
    QDir::setCurrent(dir.path());
    // Read back after the change rather than taken from dir.path(), so the expected path matches
    // however the system spells the folder.
    const QString here = QDir::currentPath();
    const struct {
        QStringList args;
        QString expected;
    } cases[] = {
        {{"kestrun"}, {}},
        {{"kestrun", "/data/Ann.mdb"}, "/data/Ann.mdb"},
        {{"kestrun", "ann.MDB"}, here + "/ann.MDB"},
        {{"kestrun", "--import", "a.fit", "b.gpx"}, {}},
        {{"kestrun", "-style", "fusion", "x.txt", "/d/one.mdb", "/d/two.mdb"}, "/d/one.mdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logbookOnCommandLine(c.args), c.expected) << c.args.join(' ').toStdString();
    QDir::setCurrent(before);
}

TEST_F(AppFixture, LogbookFileOnTheCommandLineOpensAsItsRunners) {
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("runlog.mdb")),
                            folder.file(QStringLiteral("Ann.mdb"))));
    qint64 ann = 0;
    {
        RunnersFile runners(folder.file(QStringLiteral("preferences.mdb")));
        // Only the name and the logbook file are set; the rest keep Runner's defaults.
        Runner r;
        r.runner = QStringLiteral("Ann");
        r.logName = QStringLiteral("Ann.mdb");
        ann = runners.insertRunner(r);
    }
    // The desk is built here rather than through start(), so that the requested logbook is set
    // before it starts.
    desk = std::make_unique<DeskTop>(state);
    // Spelled through a link of the folder, as a file manager may pass it.
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("via"));
    // QFile::link makes a symbolic link to the program folder. The requested path only matches
    // Ann.mdb once the link is followed.
    ASSERT_TRUE(QFile::link(folder.path(), link));
    desk->setRequestedLogbook(link + QStringLiteral("/Ann.mdb"));
    ASSERT_TRUE(desk->start());
    EXPECT_EQ(state.CurrentLogFile, QStringLiteral("Ann.mdb"));
    EXPECT_EQ(state.CurrentRunnerId, ann);
    EXPECT_EQ(state.RunnerName, QStringLiteral("Ann"));
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    // The next plain start opens the logbook chosen last, as before.
    EXPECT_NE(DefaultsFile(folder.file(QStringLiteral("defaults.zpx"))).row()->defaultFile,
              QStringLiteral("Ann.mdb"));
}

TEST_F(AppFixture, LogbookFileOfNoRunnerIsToldAndTheUsualOneOpens) {
    QTemporaryDir elsewhere;
    const QString stray = elsewhere.filePath(QStringLiteral("sample.mdb"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("sample.mdb")), stray));
    const QString usual =
        DefaultsFile(folder.file(QStringLiteral("defaults.zpx"))).row()->defaultFile;
    // Three cases: a copy outside the program folder, runlog.mdb in the folder (to which no runner
    // here is linked), and a file that does not exist.
    for (const QString& path : {stray, folder.file(QStringLiteral("runlog.mdb")),
                                folder.file(QStringLiteral("missing.mdb"))}) {
        SCOPED_TRACE(path.toStdString());
        MessageBox::clearShown();
        // A new desk for each path, with StartupDone cleared so that start runs its full start-up
        // again.
        desk = std::make_unique<DeskTop>(state);
        state.StartupDone = false;
        desk->setRequestedLogbook(path);
        ASSERT_TRUE(desk->start());
        EXPECT_EQ(state.CurrentLogFile, usual);
        ASSERT_FALSE(MessageBox::shown().empty());
        const QString told = MessageBox::shown().front().text;
        // The message shows the path with the platform's native separators.
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("does not exist")) ||
                    told.contains(QStringLiteral("is not the logbook of any runner")))
            << told.toStdString();
        desk.reset();
    }
}

TEST_F(AppFixture, SecondWindowOnALogbookOpensItReadOnly) {
    ASSERT_TRUE(start());
    const QString logbook = state.filePath(state.CurrentLogFile);
    desk.reset();
    // Dropping LogLock along with the desk lets the OtherWindow below take the writer role.
    state.LogLock.reset();  // this window goes; another takes the logbook
    state.StartupDone = false;
    OtherWindow other(logbook);
    ASSERT_EQ(other.role, QStringLiteral("writer"));

    MessageBox::clearShown();
    ASSERT_TRUE(start());
    EXPECT_TRUE(anyMessageContains(QStringLiteral("open in another window of Kestrun")))
        << lastMessage().toStdString();
    EXPECT_EQ(sqlite3_db_readonly(state.LogDb->db().handle(), "main"), 1);
    ShowRuns* main = desk->mainWindow();
    // Each command that changes the logbook is off, and its tooltip names the other window as the
    // reason.
    for (const char* name : {"AddRun", "AddCourse", "AddMilestone", "AddType", "AddShoes",
                             "AddEvent", "ResetTotals", "Preferences", "RestoreSnapshot"}) {
        QAction* a = action(main, name);
        EXPECT_FALSE(a->isEnabled()) << name;
        EXPECT_TRUE(a->toolTip().contains(QStringLiteral("another window"))) << name;
    }
    EXPECT_TRUE(action(main, "Print")->isEnabled());
    EXPECT_TRUE(action(main, "PickRunner")->isEnabled());

    // A screen that would change the logbook, opened from a list or a
    // calendar, says why instead.
    const qint64 runs = runsOf(logbook);
    // Three ways to open a changing screen that do not go through the menu; each must answer with
    // a read-only message.
    const std::pair<const char*, std::function<void()>> changing[] = {
        {"run entry", [&] { desk->openRunEntry(RunRequest{}); }},
        {"course editor",
         [&] {
             desk->editCatalogItem(CatalogRequest{CatalogKind::Course, std::nullopt, false});
         }},
        {"reset totals", [&] { desk->resetTotals(std::nullopt); }}};
    for (const auto& [name, open] : changing) {
        MessageBox::clearShown();
        open();
        EXPECT_TRUE(anyMessageContains(QStringLiteral("read-only"))) << name;
    }
    // New runs asked for on the month calendar and the Data tab are refused
    // while the main window stays: nothing is hidden first.
    main->selectTab(ShowRuns::Month);
    // A refused request must leave the main window visible within the desk, not hide it first.
    const auto refusedInPlace = [&](QPushButton* button) {
        ASSERT_NE(button, nullptr);
        MessageBox::clearShown();
        button->click();
        EXPECT_TRUE(anyMessageContains(QStringLiteral("read-only"))) << lastMessage().toStdString();
        EXPECT_TRUE(main->isVisibleTo(desk.get())) << button->objectName().toStdString();
    };
    refusedInPlace(main->findChild<QPushButton*>(QStringLiteral("btNewRun")));
    main->selectTab(ShowRuns::Data);
    // List_Runs switches the Data tab's list to runs, so that New asks for a new run.
    main->findChild<QPushButton*>(QStringLiteral("List_Runs"))->click();
    refusedInPlace(main->findChild<QPushButton*>(QStringLiteral("New")));
    // Every tab reads without a failure told.
    MessageBox::clearShown();
    for (int tab : {ShowRuns::Month, ShowRuns::Year, ShowRuns::Data, ShowRuns::Chart}) {
        main->selectTab(tab);
        // processEvents lets each tab finish loading, so that any failure is told before the
        // check.
        QCoreApplication::processEvents();
    }
    desk->lifetimeTotals();
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    EXPECT_EQ(runsOf(logbook), runs);
}

TEST_F(AppFixture, RestoreFromSnapshotPutsTheChosenOneBack) {
    ASSERT_TRUE(start());
    const QString logbook = state.filePath(state.CurrentLogFile);
    const qint64 before = runsOf(logbook);
    // A fixed clock gives the two snapshots times a day apart.
    Clock::setNow(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    takeSnapshot(logbook);
    {
        RawSqlite db(logbook);
        // Three runs are deleted between the snapshots, so the two hold before and before - 3
        // runs.
        db.exec("DELETE FROM runs WHERE Run IN (SELECT Run FROM runs LIMIT 3)");
    }
    Clock::setNow(QDateTime(QDate(2026, 5, 2), QTime(9, 0)));
    takeSnapshot(logbook);

    // Another window holding the logbook: nothing is replaced.
    {
        OtherWindow other(logbook);
        ASSERT_EQ(other.role, QStringLiteral("reader"));
        // The callback accepts whatever modal dialog is up 50 ms later, so the trigger call
        // returns.
        QTimer::singleShot(50, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
        });
        MessageBox::clearShown();
        action(desk->mainWindow(), "RestoreSnapshot")->trigger();
        EXPECT_TRUE(anyMessageContains(QStringLiteral("open in another window")))
            << lastMessage().toStdString();
        EXPECT_EQ(runsOf(logbook), before - 3);
    }

    // The older snapshot, chosen in the list of two.
    QStringList shown;
    // The list shows the newest snapshot first: row 0 holds before - 3 runs and row 1 holds
    // before. Selecting row 1 restores the older one.
    QTimer::singleShot(50, [&shown] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        auto* list = d->findChild<QTableWidget*>(QStringLiteral("Snapshots"));
        for (int r = 0; r < list->rowCount(); ++r) shown << list->item(r, 1)->text();
        list->selectRow(1);
        d->accept();
    });
    MessageBox::clearShown();
    action(desk->mainWindow(), "RestoreSnapshot")->trigger();
    EXPECT_EQ(shown, (QStringList{QString::number(before - 3), QString::number(before)}));
    EXPECT_TRUE(anyMessageContains(QStringLiteral("by its snapshot of")));
    EXPECT_EQ(runsOf(logbook), before);
    // The program's own logbook handle sees the restored runs, not the state before the restore.
    EXPECT_EQ(state.LogDb->runCount(), static_cast<int>(before));
    ASSERT_NE(desk->mainWindow(), nullptr);
    // The state it replaced was kept first.
    EXPECT_EQ(listSnapshots(logbook).front().runs, before - 3);
}
