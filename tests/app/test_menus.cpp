/*
 * Tests the command surface of the main window and the desktop. It checks each menu's captions,
 * access keys and separators, the drop-down lists, and the Chart page that is built when first
 * shown. It checks that a command is enabled exactly when its screen can be opened. Several tests
 * swap the desk's screen openers for lambdas that record the request they get, trigger a menu
 * action, and check that request and the window state at that moment. Exit, the homepage, help,
 * the About box and the upgrade tool are checked through the fixture's records of quits, started
 * programs, opened URLs and shown messages.
 */
#include "AppFixture.h"

#include "app/LaunchUpgradeTool.h"
#include "app/ShowRuns.h"
#include "help/Aboutzpx.h"
#include "help/Help.h"
#include "help/HelpWindow.h"
#include "ui/Product.h"

#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// One menu: its caption, then its items as "objectName=caption" or "-" for a
// separator.
struct MenuSpec {
    QString title;
    // This is the letter the menu's caption must make its Alt access key.
    QChar key;
    QStringList items;
};

// A separator is "-"; any other item is objectName=text, with the & of its access key kept in the
// text.
QString describe(QAction* a) {
    if (a->isSeparator()) return QStringLiteral("-");
    return a->objectName() + QLatin1Char('=') + a->text();
}

// The top-level menus must match the spec in number and in order. For each one, its caption, the
// Alt key taken from its &, and the full list of items are compared. A wrong count stops at once,
// because the loop indexes expected by top.
void expectMenus(QMenuBar* bar, const QList<MenuSpec>& expected) {
    const QList<QAction*> top = bar->actions();
    ASSERT_EQ(top.size(), expected.size());
    for (int i = 0; i < top.size(); ++i) {
        const MenuSpec& spec = expected[i];
        SCOPED_TRACE(spec.title.toStdString());
        EXPECT_EQ(top[i]->text(), spec.title);
        // QKeySequence::mnemonic reads the & in the caption, for example "D&ata" gives Alt+A. That
        // is compared with Alt combined with the key code of spec.key.
        EXPECT_EQ(QKeySequence::mnemonic(top[i]->text()),
                  QKeySequence(Qt::ALT | QKeySequence(spec.key)[0].key()));
        QMenu* menu = top[i]->menu();
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* a : menu->actions()) items << describe(a);
        EXPECT_EQ(items, spec.items);
    }
}

// Finds a QAction by object name below w and records a failure if it is missing.
QAction* action(QWidget* w, const char* name) {
    auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

}  // namespace

TEST_F(AppFixture, MainWindowMenusHaveTheirCaptionsAccessKeysAndSeparators) {
    ASSERT_TRUE(start());
    // The version item's text carries the build date compiled in through KESTRUN_BUILD_DATE.
    const QString version = QStringLiteral("version=Version: 3.3 (") +
                            QStringLiteral(KESTRUN_BUILD_DATE) + QLatin1Char(')');
    expectMenus(
        desk->mainWindow()->menuBar(),
        {
            {QStringLiteral("&File"),
             QLatin1Char('F'),
             {QStringLiteral("mnImport=&Import Runs..."),
              QStringLiteral("RestoreSnapshot=Restore from &Snapshot..."), QStringLiteral("-"),
              QStringLiteral("Exit=E&xit")}},
            {QStringLiteral("&Logbooks"),
             QLatin1Char('L'),
             {QStringLiteral("PickRunner=Select another runner"),
              QStringLiteral("AddLog=Add a new runner"), QStringLiteral("-"),
              QStringLiteral("Preferences=Preferences (selected runner)"), QStringLiteral("-"),
              QStringLiteral("Upgrade=Upgrade from Kestrun v2")}},
            {QStringLiteral("D&ata"),
             QLatin1Char('A'),
             {QStringLiteral("Print=Print Reports"), QStringLiteral("-"),
              QStringLiteral("mnCalc=Calculator"), QStringLiteral("-"),
              QStringLiteral("AddRun=Add a Run"), QStringLiteral("AddCourse=Add a Course"),
              QStringLiteral("AddMilestone=Add a Milestone"),
              QStringLiteral("AddType=Add a &Type of Run"),
              QStringLiteral("AddShoes=Add a Pair of &Shoes"),
              QStringLiteral("AddEvent=Add an &Event"), QStringLiteral("-"),
              QStringLiteral("ResetTotals=Re&set Totals")}},
            {QStringLiteral("&Updates"),
             QLatin1Char('U'),
             {version, QStringLiteral("-"), QStringLiteral("Homepage=&Check ZPX's web site")}},
            {QStringLiteral("&Help"),
             QLatin1Char('H'),
             {QStringLiteral("About=&About"), QStringLiteral("How=&How to use")}},
        });
}

TEST_F(AppFixture, DesktopMenusAndTheListPopUp) {
    ASSERT_TRUE(start());
    expectMenus(
        desk->menuBar(),
        {
            {QStringLiteral("&File"),
             QLatin1Char('F'),
             {QStringLiteral("DeskPreferences=&Preferences"), QStringLiteral("DeskExit=E&xit")}},
            {QStringLiteral("&Help"),
             QLatin1Char('H'),
             {QStringLiteral("DeskAbout=&About"), QStringLiteral("DeskHow=&How to Use")}},
        });
    QStringList popUp;
    for (QAction* a : desk->listPopUp()->actions()) popUp << describe(a);
    // The list's pop-up holds the two sort orders and a filter, named by their index.
    EXPECT_EQ(popUp, (QStringList{QStringLiteral("ListPop_0=Sort Ascending"),
                                  QStringLiteral("ListPop_1=Sort Descending"),
                                  QStringLiteral("ListPop_2=Filter for...")}));
    // The main window's menus stand in for the desktop's while it is shown.
    EXPECT_FALSE(desk->menuBar()->isVisible());
    // Hiding the main window brings back the desktop's own menu bar.
    desk->showMainWindow(false);
    EXPECT_TRUE(desk->menuBar()->isVisible());
}

TEST_F(AppFixture, VersionCaptionCarriesTheBuildDate) {
    // The build date must have the form nn/nn/nnnn, two digits, two digits and four digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                    .match(product::kBuildDate)
                    .hasMatch())
        << product::kBuildDate.toStdString();
    EXPECT_EQ(product::versionCaption(),
              QStringLiteral("Version: 3.3 (") + product::kBuildDate + QLatin1Char(')'));
}

TEST_F(AppFixture, DropDownListsHoldTheirItems) {
    ASSERT_TRUE(start());
    auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };
    auto* display = desk->mainWindow()->findChild<QComboBox*>(QStringLiteral("cmbDisplay"));
    // The Chart page is built only when it is first shown, so its combo box can only be found
    // after selecting the tab.
    desk->mainWindow()->selectTab(ShowRuns::Chart);  // the Chart page is built when first shown
    auto* chart = desk->mainWindow()->findChild<QComboBox*>(QStringLiteral("ChartOptions"));
    ASSERT_TRUE(display && chart);
    EXPECT_EQ(items(display),
              (QStringList{"Runs, Events, Other", "Runs Only", "Events Only", "Non-Running Only"}));
    EXPECT_EQ(display->currentIndex(), 0);
    EXPECT_EQ(items(chart),
              (QStringList{"Runs (distance)", "Other (no distance)", "Both (no dist/pace)"}));
    EXPECT_EQ(chart->currentIndex(), 0);
    for (const char* name : {"rTab", "Tab_Month", "Tab_Year", "Tab_Data", "Tab_Chart"}) {
        EXPECT_NE(desk->mainWindow()->findChild<QWidget*>(QString::fromLatin1(name)), nullptr)
            << name;
    }
}

// Start-up builds no Chart page, yet the search finds the runner's optional
// field names the chart's load keeps; the page is built, loaded, when it is
// first shown.
TEST_F(AppFixture, ChartPageIsBuiltWhenFirstShown) {
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    // No ChartOptions exists before the Chart tab is shown, yet the optional field names were
    // already loaded at start.
    EXPECT_EQ(main->findChild<QComboBox*>(QStringLiteral("ChartOptions")), nullptr);
    EXPECT_EQ(state.OptionalFieldNames.size(), 11);
    EXPECT_EQ(state.ChartPeriod, chart::Period::Months);
    const QStringList names = state.OptionalFieldNames;
    main->selectTab(ShowRuns::Chart);
    auto* chart = main->findChild<QComboBox*>(QStringLiteral("ChartOptions"));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(main->page(ShowRuns::Chart)->isAncestorOf(chart));
    EXPECT_EQ(chart->count(), 3);
    // Building the Chart page leaves the optional field names as they were loaded at start.
    EXPECT_EQ(state.OptionalFieldNames, names);
}

TEST_F(AppFixture, CommandsOfMissingScreensAreDisabledNotSilent) {
    ASSERT_TRUE(start());
    // Each command is paired with the screen it opens. version and About both open the About
    // screen.
    const std::pair<const char*, Screen> commands[] = {
        {"PickRunner", Screen::LogbookList},  {"AddLog", Screen::Preferences},
        {"Preferences", Screen::Preferences}, {"Print", Screen::PrintOptions},
        {"mnCalc", Screen::Calculator},       {"AddRun", Screen::RunEntry},
        {"AddCourse", Screen::CourseEditor},  {"AddMilestone", Screen::MilestoneEditor},
        {"AddType", Screen::TypeEditor},      {"AddShoes", Screen::ShoeEditor},
        {"AddEvent", Screen::EventEditor},    {"ResetTotals", Screen::ResetTotals},
        {"version", Screen::About},           {"About", Screen::About},
        {"How", Screen::HelpContents},
    };
    for (const auto& [name, screen] : commands) {
        // A command is enabled exactly when the desk has an opener for its screen.
        EXPECT_EQ(action(desk->mainWindow(), name)->isEnabled(), desk->hasScreen(screen)) << name;
    }
    EXPECT_EQ(action(desk.get(), "DeskPreferences")->isEnabled(),
              desk->hasScreen(Screen::Preferences));
    // These stay enabled whatever the screens. About, How and version are also in the list above,
    // so these checks also need the About and HelpContents screens to be present.
    for (const char* always : {"Exit", "Upgrade", "Homepage", "About", "How", "version"}) {
        EXPECT_TRUE(action(desk->mainWindow(), always)->isEnabled()) << always;
    }

    // Each screen of the program taken out in turn: its commands go off, the
    // others stay on.
    const ScreenOpeners program = desk->screenOpeners();
    // Each present screen is removed in turn from a copy of the program's openers. Only the
    // commands of that screen must go off, and the DeskPreferences command only when Preferences
    // is removed.
    for (Screen removed : programScreens().present()) {
        ScreenOpeners without = program;
        without.remove(removed);
        desk->setScreenOpeners(without);
        ASSERT_FALSE(desk->hasScreen(removed));
        for (const auto& [name, screen] : commands) {
            EXPECT_EQ(action(desk->mainWindow(), name)->isEnabled(), screen != removed)
                << name << " without screen " << static_cast<int>(removed);
        }
        EXPECT_EQ(action(desk.get(), "DeskPreferences")->isEnabled(),
                  removed != Screen::Preferences);
    }
    // The full set of openers is put back, so the desk ends with every screen again.
    desk->setScreenOpeners(program);
}

TEST_F(AppFixture, AddARunSetsTheRequestHidesTheMainWindowAndOpensTheEntryScreen) {
    // A fixed clock makes the request's new-run date 7/4/2024.
    Clock::setNow(QDateTime(QDate(2024, 7, 4), QTime(6, 30)));
    ASSERT_TRUE(start());
    int opened = 0;
    bool mainVisibleWhenOpened = true;
    ScreenOpeners openers = desk->screenOpeners();
    // The stub opens nothing. It counts the calls and records whether the main window was already
    // hidden when the entry screen was asked for.
    openers.runEntry = [&](ScreenContext& c, const RunRequest& r, const std::function<void()>&) {
        ++opened;
        mainVisibleWhenOpened = desk->mainSubWindow()->isVisible();
        // A default RunId and no event to edit mean the request is for a new run.
        EXPECT_EQ(r.CurrentRunId, RunId());
        EXPECT_EQ(c.state.ListMode, QStringLiteral("Runs"));
        EXPECT_TRUE(!r.EditEventId);
        EXPECT_EQ(values::shortDateText(r.NewRunDate), QStringLiteral("7/4/2024"));
    };
    desk->setScreenOpeners(openers);
    QAction* addRun = action(desk->mainWindow(), "AddRun");
    ASSERT_TRUE(addRun->isEnabled());
    addRun->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(mainVisibleWhenOpened);
}

TEST_F(AppFixture, CatalogCommandsAskTheEditorToAdd) {
    ASSERT_TRUE(start());
    const std::tuple<const char*, Screen, const char*> commands[] = {
        {"AddCourse", Screen::CourseEditor, "Courses"},
        {"AddMilestone", Screen::MilestoneEditor, "Milestones"},
        {"AddType", Screen::TypeEditor, "Types"},
        {"AddShoes", Screen::ShoeEditor, "Shoes"},
        {"AddEvent", Screen::EventEditor, "Events"},
    };
    for (const auto& [name, screen, list] : commands) {
        // This starts at About, which no command here expects, so a command that opens no editor
        // fails the check.
        Screen openedScreen = Screen::About;
        // Asked to add: no item or event to edit.
        ScreenOpeners openers = desk->screenOpeners();
        for (CatalogKind kind :
             {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
            // editorOf(kind) gives the opener slot for each catalog kind. Each stub records the
            // screen of the kind it was asked for and returns no id, as if nothing was saved.
            openers.editorOf(kind) = [&openedScreen](ScreenContext&, const CatalogRequest& r) {
                openedScreen = editorOf(r.kind);
                EXPECT_FALSE(r.EditId);
                return std::optional<CatalogId>();
            };
        }
        openers.eventEditor = [&openedScreen](ScreenContext&, const EventRequest& r) {
            openedScreen = Screen::EventEditor;
            EXPECT_FALSE(r.EditEventId);
            return std::optional<EventId>();
        };
        desk->setScreenOpeners(openers);
        action(desk->mainWindow(), name)->trigger();
        EXPECT_TRUE(openedScreen == screen) << name;
        // Each command also sets ListMode to its own list.
        EXPECT_EQ(state.ListMode, QString::fromLatin1(list)) << name;
    }
}

TEST_F(AppFixture, PreferencesUnloadTheMainWindowWhichLoadsAgainWhenShown) {
    ASSERT_TRUE(start());
    bool mainGone = false;
    ScreenOpeners openers = desk->screenOpeners();
    openers.preferences = [&](ScreenContext&, LogbookMode mode) {
        // The opener sees no main window, so the main window is unloaded before the preferences
        // screen opens.
        mainGone = desk->mainWindow() == nullptr;
        EXPECT_EQ(mode, LogbookMode::Add);
    };
    desk->setScreenOpeners(openers);
    action(desk->mainWindow(), "AddLog")->trigger();
    EXPECT_TRUE(mainGone);
    // The unloaded window is destroyed before showing the main window again, which must then build
    // a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    desk->showMainWindow(true);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_TRUE(desk->mainWindow()->windowTitle().startsWith(QStringLiteral("Logbook: ")));

    openers.preferences = [&](ScreenContext&, LogbookMode mode) {
        EXPECT_EQ(mode, LogbookMode::Edit);
    };
    desk->setScreenOpeners(openers);
    action(desk.get(), "DeskPreferences")->trigger();
    // DeskPreferences opens preferences in Edit mode, and the main window stays unloaded
    // afterwards.
    EXPECT_EQ(desk->mainWindow(), nullptr);
}

TEST_F(AppFixture, TheAboutBoxHidesTheMainWindowUntilItIsClosedAnyWay) {
    ASSERT_TRUE(start());
    for (const char* opener : {"About", "version", "DeskAbout"}) {
        for (const bool byButton : {true, false}) {
            SCOPED_TRACE(testing::Message() << opener << (byButton ? " OK" : " close"));
            // Desk commands belong to the desk, the others to the main window.
            QWidget* owner = QString::fromLatin1(opener).startsWith(QLatin1String("Desk"))
                                 ? static_cast<QWidget*>(desk.get())
                                 : desk->mainWindow();
            action(owner, opener)->trigger();
            Aboutzpx* box = nullptr;
            // Several boxes may exist until deferred deletion runs, so the visible one is the box
            // under test.
            for (Aboutzpx* b : desk->findChildren<Aboutzpx*>(QStringLiteral("Aboutzpx"))) {
                if (b->isVisible()) box = b;
            }
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->windowTitle(), QStringLiteral("About ZPX"));
            EXPECT_FALSE(desk->mainSubWindow()->isVisible());
            if (byButton) {
                auto* ok = box->findChild<QPushButton*>(QStringLiteral("cmdOK"));
                ASSERT_NE(ok, nullptr);
                EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
                QTest::mouseClick(ok, Qt::LeftButton);
            } else {
                box->close();
            }
            EXPECT_TRUE(desk->mainSubWindow()->isVisible());
            // Destroys the closed box before the next round looks for a visible one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(AppFixture, ExitHomepageAndHowToUse) {
    ASSERT_TRUE(start());
    action(desk->mainWindow(), "Exit")->trigger();
    action(desk.get(), "DeskExit")->trigger();
    EXPECT_EQ(actions.quits, 2);
    // Closing the main window's own frame ends the program too.
    desk->mainSubWindow()->close();
    EXPECT_EQ(actions.quits, 3);
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());

    action(desk->mainWindow(), "Homepage")->trigger();
    ASSERT_EQ(actions.opened.size(), 1);
    EXPECT_EQ(actions.opened.front(), QUrl(product::kWebSite));

    for (const char* how : {"How", "DeskHow"}) {
        // Help is closed first, so each command opens a fresh window that is expected on its
        // Contents tab at the overview page.
        Help::close();
        action(how == QLatin1String("How") ? static_cast<QWidget*>(desk->mainWindow())
                                           : static_cast<QWidget*>(desk.get()),
               how)
            ->trigger();
        ASSERT_NE(Help::window(), nullptr) << how;
        EXPECT_TRUE(Help::window()->isVisible()) << how;
        EXPECT_EQ(Help::window()->currentTab(), HelpWindow::Tab::Contents);
        EXPECT_TRUE(Help::window()->currentPage().path().endsWith(QStringLiteral("overview.html")));
    }
}

// ------------------------------------------------------------------ upgrade

TEST_F(AppFixture, UpgradeStartsTheToolAndEndsWhenItIsThere) {
    ASSERT_TRUE(start());
    const QString tool = folder.file(QStringLiteral("ferrox3"));
    {
        QFile f(tool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Owner execute permission is set on the empty file named ferrox3.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    action(desk->mainWindow(), "Upgrade")->trigger();
    EXPECT_EQ(actions.started, QStringList{tool});
    // The tool is started with the program folder as its working folder, and the program then asks
    // to quit, with no message shown.
    EXPECT_EQ(actions.startedIn, QStringList{folder.path()});
    EXPECT_EQ(actions.quits, 1);
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(AppFixture, UpgradeWithoutTheToolSaysWhereToGetItAndCarriesOn) {
    ASSERT_TRUE(start());
    action(desk->mainWindow(), "Upgrade")->trigger();
    EXPECT_TRUE(actions.started.isEmpty());
    EXPECT_EQ(actions.quits, 0);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().front().icon, QMessageBox::Critical);
    // The message is compared line by line, including the blank second line and the web site taken
    // from product::kWebSite.
    EXPECT_EQ(MessageBox::shown().front().text.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("    The Upgrade system is not installed!"), QString(),
                           QStringLiteral("If you need to upgrade Kestrun v2.x files"),
                           QStringLiteral("download 'ferrox3' from '") + product::kWebSite +
                               QStringLiteral("'.")}));
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());
}

TEST_F(AppFixture, UpgradeToolThatWillNotStartKeepsTheProgramRunning) {
    const QString tool = folder.file(QStringLiteral("ferrox3"));
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The fixture is told to make any start fail, so startUpgradeTool returns false, no quit is
    // asked for, and one message is shown.
    actions.startSucceeds = false;
    EXPECT_FALSE(startUpgradeTool(folder.path(), folder.path(), nullptr));
    EXPECT_EQ(actions.quits, 0);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("could not be started")));
}

// One About box at a time, whichever command asks for it.
TEST_F(AppFixture, OneAboutBoxAtATime) {
    ASSERT_TRUE(start());
    action(desk->mainWindow(), "About")->trigger();
    action(desk.get(), "DeskAbout")->trigger();
    action(desk->mainWindow(), "version")->trigger();
    // Destroys any boxes queued for deletion before counting, so a box that was closed by a later
    // request does not count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto boxes = desk->findChildren<Aboutzpx*>(QStringLiteral("Aboutzpx"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front()->isVisible());
    boxes.front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());
    // Once closed, the next request opens a new one.
    action(desk.get(), "DeskAbout")->trigger();
    const auto again = desk->findChildren<Aboutzpx*>(QStringLiteral("Aboutzpx"));
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again.front()->isVisible());
    again.front()->close();
}
