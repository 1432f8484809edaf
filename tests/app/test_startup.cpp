/*
 * Tests the startup path in two layers. The pure decisions runnerStart and logbookFromDefaults are
 * checked on plain values. AppFixture's start() then runs the whole start against files in a
 * temporary folder, and the tests inspect the desktop, the shared AppState and the messages
 * MessageBox recorded. Answers are queued on MessageBox before start(), in the order the dialogs
 * appear. Tests that loop reset desk, the recorded messages and state, and set ProgramDir again,
 * so each start begins fresh; editRunner and setDefaults change the files before start reads them.
 */
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "app/Startup.h"
#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Sealed.h"
#include "support/RawSqlite.h"
#include "ui/SummaryPanel.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// A default Runner with only starttab set, so the tab decision is tested apart from every other
// runner field.
Runner runnerWithStartTab(int starttab) {
    Runner r;
    r.starttab = starttab;
    return r;
}

// Truncates and writes the bytes. ASSERT_TRUE in a void helper returns from the helper only; the
// failure is still recorded, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// ------------------------------------------------------------ the decisions

TEST(RunnerStartTest, StartTabCarriesTheKilometreMarker) {
    // Each case holds the stored starttab, the expected tab and the expected kilometre flag. By
    // the table, 6 to 9 open the same tabs as 1 to 4 with kilometres set, so 8 gives tab 3 in
    // kilometres.
    struct Case {
        int starttab;
        int tab;
        int km;
    };
    const Case cases[] = {
        {1, 1, 0},
        {2, 2, 0},
        {3, 3, 0},
        {4, 4, 0},
        {6, 1, 1},
        {7, 2, 1},
        {8, 3, 1},
        {9, 4, 1},
        // empty (read as 0): the month in miles
        {0, 1, 0},
        // out of range: kilometres kept, the month opened
        {5, 1, 1},
        {12, 1, 1},
    };
    // All cases run in one test, so the starttab is streamed into each failure message to name the
    // case that failed.
    for (const Case& c : cases) {
        const RunnerStart s = runnerStart(runnerWithStartTab(c.starttab));
        EXPECT_EQ(s.startTab, c.tab) << "starttab " << c.starttab;
        EXPECT_EQ(s.useKilometres, c.km) << "starttab " << c.starttab;
    }
}

// watchDate is set in both halves and only useWatch changes, so the empty key shows that useWatch
// alone gates it.
TEST(RunnerStartTest, WatchKeysOnlyWithAWatch) {
    Runner r;
    r.watchDate = QDate(2001, 3, 1);
    r.useWatch = false;
    EXPECT_TRUE(runnerStart(r).watchDateKey.isEmpty());
    r.useWatch = true;
    const RunnerStart s = runnerStart(r);
    // For 1 March 2001 the key is year, month, day ("20010301") and the text is month/day/year
    // ("3/1/2001").
    EXPECT_EQ(s.watchDateKey, QStringLiteral("20010301"));
    EXPECT_EQ(s.watchDateText, QStringLiteral("3/1/2001"));
}

TEST(LogbookFromDefaultsTest, NoRowMeansTheSampleAndRunnerOne) {
    const LogbookChoice none = logbookFromDefaults(std::nullopt);
    EXPECT_EQ(none.logFile, QStringLiteral("sample.mdb"));
    EXPECT_EQ(none.runnerId, 1);
    const LogbookChoice named = logbookFromDefaults(DefaultsRow{QStringLiteral("mine.mdb"), 7});
    EXPECT_EQ(named.logFile, QStringLiteral("mine.mdb"));
    EXPECT_EQ(named.runnerId, 7);
}

// ---------------------------------------------------------- the real start

TEST_F(AppFixture, StartsOnTheSampleLogbookWithTheMainWindowInTheDesktop) {
    // The desktop title is fixed, and the main window's title is built as "Logbook: " + runner
    // name + " (" + file + ")".
    ASSERT_TRUE(start());
    EXPECT_EQ(desk->windowTitle(), QStringLiteral("Kestrun 3.3"));
    EXPECT_TRUE(desk->isMaximized() || desk->isVisible());
    ASSERT_NE(desk->mainWindow(), nullptr);
    // The main window lives in an MDI subwindow of the desktop's own area.
    EXPECT_EQ(desk->mainSubWindow()->mdiArea(), desk->mdiArea());
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());
    EXPECT_EQ(desk->mainWindow()->windowTitle(),
              QStringLiteral("Logbook: ") + state.RunnerName + QStringLiteral(" (sample.mdb)"));
    EXPECT_FALSE(state.RunnerName.isEmpty());
    EXPECT_EQ(state.StartupDone, 1);
    EXPECT_TRUE(state.LogDb && state.RunnersDb && state.DefaultsDb);
    // The main window's load closed the splash.
    EXPECT_TRUE(desk->splash() == nullptr || !desk->splash()->isVisible());
    // A clean start shows no message boxes; on failure the last message text is printed.
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
}

// Parameters are the stored starttab, the expected tab and the expected kilometre flag, as in the
// decision table above.
class StartTabTest : public AppFixture,
                     public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(StartTabTest, OpensOnTheRunnersTabAndUnit) {
    const auto [starttab, tab, km] = GetParam();
    // editRunner rewrites runner 1 in the runners file before start() reads it.
    editRunner(1, [starttab](Runner& r) { r.starttab = starttab; });
    ASSERT_TRUE(start());
    EXPECT_EQ(state.StartTab, tab);
    EXPECT_EQ(state.UseKilometres, km);
    EXPECT_EQ(desk->mainWindow()->currentTab(), tab);
    EXPECT_TRUE(desk->mainWindow()->page(tab)->isVisible());
    // Opening on the Data tab also sets the list mode to runs.
    if (tab == ShowRuns::Data) {
        EXPECT_EQ(state.ListMode, QStringLiteral("Runs"));
    }
}

// 5 has no page of its own, so it falls back to tab 1 while keeping kilometres.
INSTANTIATE_TEST_SUITE_P(Runners, StartTabTest,
                         ::testing::Values(std::make_tuple(8, 3, 1), std::make_tuple(3, 3, 0),
                                           std::make_tuple(1, 1, 0), std::make_tuple(9, 4, 1),
                                           std::make_tuple(2, 2, 0),
                                           // 5: kilometres, and no page of its own
                                           std::make_tuple(5, 1, 1)));

TEST_F(AppFixture, DefaultLastWithAnEmptyLogbookOpensTheCalendarsAtToday) {
    // Fixes "today" for the start; the date is a leap day.
    Clock::setNow(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    // Points the defaults at empty.mdb, which has no runs, so defaultLast finds no last run and
    // the calendars fall back to today.
    useEmptyLogbook();
    editRunner(1, [](Runner& r) {
        r.defaultLast = true;
        r.defaultToday = false;
    });
    ASSERT_TRUE(start());
    EXPECT_EQ(state.CurrentLogFile, QStringLiteral("empty.mdb"));
    EXPECT_EQ(state.MonthDate, QDate(2024, 2, 29));
    EXPECT_EQ(desk->mainWindow()->monthCalendarDate(), QDate(2024, 2, 29));
    EXPECT_EQ(desk->mainWindow()->yearCalendarDate(), QDate(2024, 2, 29));
}

TEST_F(AppFixture, DefaultLastOpensTheCalendarsAtTheLastRunEntered) {
    Clock::setNow(QDateTime(QDate(2040, 1, 15), QTime(10, 0)));
    editRunner(1, [](Runner& r) { r.defaultLast = true; });
    // The expected date is read from the sample logbook with lastAddedRun before start() opens it;
    // the fixed clock is a different date from today.
    const auto last = Logbook(folder.file(QStringLiteral("sample.mdb"))).lastAddedRun();
    ASSERT_TRUE(last.has_value());
    ASSERT_TRUE(start());
    EXPECT_EQ(state.MonthDate, last->date);
    EXPECT_EQ(desk->mainWindow()->yearCalendarDate(), last->date);
}

// With defaultLast off and defaultToday on, the month date is the fixed clock's date.
TEST_F(AppFixture, WithoutDefaultLastTheCalendarsOpenAtToday) {
    Clock::setNow(QDateTime(QDate(2040, 1, 15), QTime(10, 0)));
    editRunner(1, [](Runner& r) {
        r.defaultLast = false;
        r.defaultToday = true;
    });
    ASSERT_TRUE(start());
    EXPECT_EQ(state.MonthDate, QDate(2040, 1, 15));
}

TEST_F(AppFixture, AnEmptyDefaultsTableStartsOnTheSampleLogbook) {
    useEmptyLogbook();  // the defaults now name another logbook...
    {
        // The block scope makes the defaults file save and close before start() opens it.
        DefaultsFile defaults(folder.file(QStringLiteral("defaults.zpx")));
        defaults.db().exec(QStringLiteral("DELETE FROM Preferences"));  // ...and then none at all
        defaults.save();
    }
    // An empty Preferences table gives no row, the same as logbookFromDefaults(std::nullopt): the
    // sample and runner 1, with no message.
    ASSERT_TRUE(start());
    EXPECT_EQ(state.CurrentLogFile, QStringLiteral("sample.mdb"));
    EXPECT_EQ(state.CurrentRunnerId, 1);
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(AppFixture, AMissingLogbookIsExplainedAndTheSampleOffered) {
    // gone.mdb does not exist in the folder.
    setDefaults(QStringLiteral("gone.mdb"), 1);
    // The list of logbooks is offered first; leaving it offers the sample.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    ASSERT_TRUE(start());
    // listsShown counts how often the list of logbooks was opened.
    EXPECT_EQ(listsShown, 1);
    ASSERT_EQ(MessageBox::shown().size(), 2u);
    // The first message names the file, gives the reason and ends by pointing to the list.
    const QString text = MessageBox::shown().front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("\"gone.mdb\" could not be opened")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("does not exist"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Choose a logbook from the list.")));
    EXPECT_TRUE(MessageBox::shown().back().text.endsWith(
        QStringLiteral("Open the sample logbook instead?")));
    EXPECT_EQ(state.CurrentLogFile, QStringLiteral("sample.mdb"));
    EXPECT_NE(desk->mainWindow(), nullptr);
}

TEST_F(AppFixture, DecliningTheSampleEndsTheStartWithoutAWindow) {
    setDefaults(QStringLiteral("gone.mdb"), 1);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Answering No to the sample makes start() fail, with no main window and the desktop left
    // hidden.
    MessageBox::setNextAnswer(QMessageBox::No);
    EXPECT_FALSE(start());
    EXPECT_EQ(desk->mainWindow(), nullptr);
    EXPECT_FALSE(desk->isVisible());
}

TEST_F(AppFixture, AnUnreadableLogbookIsExplained) {
    // Each case builds a bad bad.mdb and names a phrase the first message must contain.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"garbage", [](const QString& p) { writeFile(p, QByteArray(4096, 'x')); },
         "could not be opened"},
        {"not a logbook",
         [](const QString& p) {
             // A valid database holding only a foreign table, so it opens but is refused as not a
             // Kestrun logbook.
             Database db(p, Database::Mode::Create);
             db.exec(QStringLiteral("CREATE TABLE other (a)"));
         },
         "is not a Kestrun logbook"},
        {"malformed schema entry",
         [this](const QString& p) {
             QFile::copy(folder.file(QStringLiteral("runlog.mdb")), p);
             // The copied fixture logbook's schema is broken after copying; the message must say
             // the file is damaged.
             test::breakSchema(p);
         },
         "is damaged"},
        {"renamed field",
         [this](const QString& p) {
             QFile::copy(folder.file(QStringLiteral("runlog.mdb")), p);
             // Renaming the Date column must give a message that names both the table and the
             // missing field.
             test::RawSqlite(p).exec("ALTER TABLE runs RENAME COLUMN Date TO Datum");
         },
         "its table \"runs\" has no field \"Date\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // start() works on desk, the recorded messages and state, so each case resets all three
        // and restores ProgramDir.
        desk.reset();
        MessageBox::clearShown();
        state = AppState();
        state.ProgramDir = folder.path();
        const QString file = QStringLiteral("bad.mdb");
        // QFile::copy does not overwrite an existing file, so the previous case's file is removed
        // first.
        QFile::remove(folder.file(file));
        c.make(folder.file(file));
        setDefaults(file, 1);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // The sample is accepted each time, so start succeeds after exactly the explanation and
        // the offer.
        ASSERT_TRUE(start());
        ASSERT_EQ(MessageBox::shown().size(), 2u);
        EXPECT_TRUE(MessageBox::shown().front().text.contains(QString::fromLatin1(c.says)))
            << MessageBox::shown().front().text.toStdString();
        EXPECT_EQ(state.CurrentLogFile, QStringLiteral("sample.mdb"));
    }
}

TEST_F(AppFixture, ADefaultsFileThatCannotBeOpenedOffersTheSample) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"missing", [](const QString& p) { QFile::remove(p); }, "does not exist"},
        {"damaged", [](const QString& p) { writeFile(p, QByteArray(8192, '\x5a')); }, "is damaged"},
        {"wrong key",
         [](const QString& p) {
             // Builds a database image with a Preferences table of the expected shape, so only the
             // seal's key differs from a good file.
             Database db = Database::fromImage(p, {});
             db.exec(
                 QStringLiteral("CREATE TABLE Preferences (defaultfile TEXT, "
                                "DefaultRunner INTEGER)"));
             writeFile(p, sealed::seal(db.image(), QByteArrayLiteral("not-the-key")));
         },
         "another password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desk.reset();
        MessageBox::clearShown();
        state = AppState();
        state.ProgramDir = folder.path();
        c.make(folder.file(QStringLiteral("defaults.zpx")));
        // Only one answer is queued: a defaults failure goes straight to the sample offer, without
        // the list of logbooks.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        ASSERT_TRUE(start());
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        const QString text = MessageBox::shown().front().text;
        EXPECT_TRUE(text.contains(QStringLiteral("defaults file"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("defaults.zpx"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.says))) << text.toStdString();
        EXPECT_EQ(state.CurrentLogFile, QStringLiteral("sample.mdb"));
        EXPECT_EQ(state.CurrentRunnerId, 1);
        EXPECT_NE(desk->mainWindow(), nullptr);
    }
}

TEST_F(AppFixture, ARunnerMissingFromTheRunnersFileIsExplained) {
    // Runner 42 is not in the runners file; the sample is offered and runner 1 opens.
    setDefaults(QStringLiteral("sample.mdb"), 42);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    ASSERT_TRUE(start());
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("no runner number 42")));
    EXPECT_EQ(state.CurrentRunnerId, 1);
    EXPECT_NE(desk->mainWindow(), nullptr);

    // The same defaults again, this time refusing the sample: start() fails and no main window is
    // made.
    desk.reset();
    state = AppState();
    state.ProgramDir = folder.path();
    MessageBox::setNextAnswer(QMessageBox::No);
    EXPECT_FALSE(start());
    EXPECT_EQ(desk->mainWindow(), nullptr);
}

TEST_F(AppFixture, AMissingRunnersFileStopsTheStartWithAMessage) {
    // Without the runners file no sample is offered; start() fails with one critical message
    // naming the file.
    QFile::remove(folder.file(QStringLiteral("preferences.mdb")));
    EXPECT_FALSE(start());
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().front().icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("preferences.mdb")));
}

TEST_F(AppFixture, WatchAndWeightLinesFollowTheRunner) {
    struct Case {
        bool watch;
        bool weight;
    };
    // Each pass resets desk and state, because start() builds on them.
    for (const Case c : {Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "watch " << c.watch << " weight " << c.weight);
        desk.reset();
        state = AppState();
        state.ProgramDir = folder.path();
        editRunner(1, [c](Runner& r) {
            r.useWatch = c.watch;
            r.watchDate = QDate(2001, 3, 1);
            r.useWeight = c.weight;
        });
        // The cached totals keep the watch date they were made with; new
        // settings show once the totals are computed again.
        Logbook(folder.file(QStringLiteral("sample.mdb"))).markLifetimeStale();
        ASSERT_TRUE(start());
        SummaryPanel* panel = desk->summaryPanel();
        // The watch lines follow useWatch; Label4 shows " Watch:" followed by the watch date in
        // month/day/year form.
        EXPECT_EQ(panel->label(QStringLiteral("Label4"))->isVisible(), c.watch);
        EXPECT_EQ(panel->label(QStringLiteral("Shoes"))->isVisible(), c.watch);
        EXPECT_EQ(state.WatchDateKey.isEmpty(), !c.watch);
        if (c.watch) {
            EXPECT_EQ(panel->label(QStringLiteral("Label4"))->text(),
                      QStringLiteral(" Watch:") + QStringLiteral("3/1/2001"));
        }
        // The weight and calorie labels follow useWeight, as does state.TrackWeight.
        for (const char* name : {"Label11", "Label12", "weight", "TotalCalories"}) {
            EXPECT_EQ(panel->label(QString::fromLatin1(name))->isVisible(), c.weight) << name;
        }
        EXPECT_EQ(state.TrackWeight, c.weight);
    }
}

TEST_F(AppFixture, CalStartMakesTheWeeksStartOnMonday) {
    for (const bool monday : {true, false}) {
        desk.reset();
        state = AppState();
        state.ProgramDir = folder.path();
        // calStart true makes weeks start on Monday; false keeps Sunday.
        editRunner(1, [monday](Runner& r) { r.calStart = monday; });
        ASSERT_TRUE(start());
        EXPECT_EQ(state.WeekStartsMonday, monday);
    }
}

TEST_F(AppFixture, LaterActivationsDoNotRepeatTheFirstOne) {
    // starttab 0 reads as tab 1, so the later selection of the Year tab differs from what the
    // first start chose.
    editRunner(1, [](Runner& r) { r.starttab = 0; });  // no start tab stored
    ASSERT_TRUE(start());
    ShowRuns* first = desk->mainWindow();
    first->selectTab(ShowRuns::Year);
    state.MonthDate = QDate(2011, 5, 5);
    // A second activation must keep the same window, the tab the user chose and the month date set
    // after the start.
    ASSERT_TRUE(desk->activate());
    EXPECT_EQ(desk->mainWindow(), first);
    EXPECT_EQ(first->currentTab(), ShowRuns::Year);
    EXPECT_EQ(state.MonthDate, QDate(2011, 5, 5));
}

namespace {

// Returns the whole file, or an empty array when it cannot be opened; used to compare the runners
// file before and after.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The fallback opens the sample with the runner whose logbook it is, never
// with runner 1 whoever that is.
TEST_F(AppFixture, TheSampleFallbackTakesTheSampleLogbooksRunner) {
    // Runner 1 gets its own logbook, so the sample belongs to no runner until Sampler is added.
    ASSERT_TRUE(QFile::copy(folder.file("runlog.mdb"), folder.file("alice.mdb")));
    editRunner(1, [](Runner& r) {
        r.runner = "Alice";
        r.logName = "alice.mdb";
    });
    {
        // Sampler's logName is written "Sample.mdb" with a capital S; it is still taken as the
        // sample's runner, and the title shows its spelling.
        RunnersFile runners(folder.file(kRunnersFileName));
        Runner sampler;
        sampler.runner = "Sampler";
        sampler.logName = "Sample.mdb";
        sampler.starttab = 2;
        runners.insertRunner(sampler);
    }
    setDefaults("gone.mdb", 1);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    ASSERT_TRUE(start());
    EXPECT_TRUE(anyMessageContains(QStringLiteral("\"gone.mdb\" could not be opened")));
    EXPECT_EQ(state.CurrentLogFile, kSampleLogbook);
    // Sampler was inserted after runner 1, so it is runner 2, and its starttab of 2 is applied.
    EXPECT_EQ(state.CurrentRunnerId, 2);
    EXPECT_EQ(state.StartTab, 2);
    EXPECT_EQ(desk->mainWindow()->windowTitle(), "Logbook: Sampler (Sample.mdb)");
}

// Without such a runner the sample is shown on its own, and the runners file
// stays exactly as it was.
TEST_F(AppFixture, WithoutASampleRunnerTheSampleIsShownAlone) {
    ASSERT_TRUE(QFile::copy(folder.file("runlog.mdb"), folder.file("alice.mdb")));
    editRunner(1, [](Runner& r) {
        r.runner = "Alice";
        r.logName = "alice.mdb";
    });
    // A snapshot of the runners file; the fallback must not write to it.
    const QByteArray runners = fileBytes(folder.file(kRunnersFileName));
    // Two routes to the fallback: a damaged defaults file, and defaults naming a missing logbook.
    for (const bool damagedDefaults : {false, true}) {
        SCOPED_TRACE(damagedDefaults);
        desk.reset();
        state = AppState();
        state.ProgramDir = folder.path();
        if (damagedDefaults) {
            QFile f(folder.file(kDefaultsFileName));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else {
            setDefaults("gone.mdb", 1);
        }
        MessageBox::setNextAnswer(QMessageBox::Yes);
        ASSERT_TRUE(start());
        MessageBox::shown();  // why the sample is shown: the damaged file or the missing logbook
        EXPECT_EQ(state.CurrentLogFile, kSampleLogbook);
        EXPECT_EQ(state.CurrentRunnerId, kNoRunner);
        EXPECT_EQ(desk->mainWindow()->windowTitle(), "Logbook: Sample (sample.mdb)");
        EXPECT_NE(state.RunnerName, "Alice");
        // desk and state are released before the comparison, so anything written on closing is
        // included.
        desk.reset();
        state = AppState();
        EXPECT_EQ(fileBytes(folder.file(kRunnersFileName)), runners);
    }
}
