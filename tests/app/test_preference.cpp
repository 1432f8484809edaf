// The preferences screen in the running program: a new runner with a new
// logbook, and editing the current runner.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "logbook/HeartRateZones.h"
#include "logbook/LifetimeTotals.h"
#include "logbook/LogbookFiles.h"
#include "runners/Preference.h"
#include "ui/SummaryPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sqlite3.h>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// Each test starts the program with the clock fixed and waits until the desktop window is active,
// so focus changes and key clicks reach the preference screen.
class PreferenceTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The clock is fixed before start(), so anything derived from today, such as the proposed
        // watch date, is predictable.
        Clock::setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        ASSERT_TRUE(start());
        desk->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    }
    Preference* open(const char* menuItem) {
        // Triggers the main window's action whose object name is given. Then it flushes deferred
        // deletes, so that widgets the action scheduled for deletion, such as the main window that
        // is unloaded while the screen is open, are gone before the Preference child is looked up.
        // A failure is recorded if no screen appears.
        desk->mainWindow()->findChild<QAction*>(QLatin1String(menuItem))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* screen = desk->findChild<Preference*>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Finds a child of type W by object name. On a miss it records a failure naming the widget but
    // still returns null.
    template <class W>
    W* get(Preference* p, const char* name) {
        auto* w = p->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(Preference* p, const char* name) { return get<QLineEdit>(p, name); }
    void click(Preference* p, const char* name) {
        auto* b = get<QAbstractButton>(p, name);
        // Clicks near the left edge, where a check box's or radio button's indicator and text
        // begin, rather than at the widget's centre.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Flushing deferred deletes after Save lets a closed screen go away and the reloaded main
    // window settle before the checks run.
    void saveAndSettle(Preference* p) {
        click(p, "cmdSave");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A new runner of that name from the menu, saved with the defaults.
    void addRunner(const char* name) {
        // The Tab key after the name lets the screen react to leaving the name box, which fills
        // FileName, before Save is clicked. The assert confirms that the new runner became the
        // current one.
        Preference* p = open("AddLog");
        ASSERT_NE(p, nullptr);
        edit(p, "RunnerName")->setFocus();
        QTest::keyClicks(edit(p, "RunnerName"), QLatin1String(name));
        QTest::keyClick(edit(p, "RunnerName"), Qt::Key_Tab);
        saveAndSettle(p);
        ASSERT_EQ(state.RunnerName, QLatin1String(name));
    }
    void type(Preference* p, const char* box, const char* text) {
        QLineEdit* e = edit(p, box);
        e->setFocus();
        // Selecting everything first makes the typed text replace what the box held instead of
        // being added to it.
        e->selectAll();
        QTest::keyClicks(e, QLatin1String(text));
    }
    QString zones(Preference* p) { return get<QLabel>(p, "lblZones")->text(); }
    // Opens preferences.mdb again on every call, so the values reflect what was written to disk
    // and not what the screen shows.
    HeartRateSettings heartRate(qint64 runnerId) {
        RunnersFile runners(folder.file("preferences.mdb"));
        return readHeartRateSettings(runners.db(), runnerId);
    }
    Runner row(const QString& name) {
        // Returns Runner{} when no runner has that name. The tests rely on its id being 0 to show
        // that no row was written.
        return RunnersFile(folder.file("preferences.mdb")).runnerByName(name).value_or(Runner{});
    }
};

TEST_F(PreferenceTest, ANewRunnerGetsAnEmptyLogbookOpenedNowAndAtTheNextStart) {
    Preference* p = open("AddLog");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(desk->mainWindow(), nullptr);  // unloaded while the screen is open
    // A new runner's defaults.
    EXPECT_TRUE(get<QRadioButton>(p, "Month")->isChecked());
    EXPECT_EQ(edit(p, "Stride")->text(), "2.8");
    EXPECT_TRUE(get<QCheckBox>(p, "Miles")->isChecked());
    EXPECT_TRUE(get<QCheckBox>(p, "DefaultToday")->isChecked());
    EXPECT_FALSE(get<QCheckBox>(p, "UseWatch")->isChecked());
    EXPECT_FALSE(get<QDateEdit>(p, "WatchDate")->isEnabled());
    EXPECT_EQ(edit(p, "FldLabel_0")->text(), "Pulse");
    EXPECT_EQ(edit(p, "FldLabel_1")->text(), "Person ran with");
    EXPECT_EQ(edit(p, "FldLabel_3")->text(), "Steps");
    EXPECT_FALSE(edit(p, "FldLabel_5")->isEnabled());
    EXPECT_TRUE(get<QCheckBox>(p, "Use_5")->isHidden());

    edit(p, "RunnerName")->setFocus();
    // Spaces become underscores and the comma and the trailing dot are dropped, so "Tuesday Club,
    // Group A." gives "Tuesday_Club_Group_A.mdb".
    QTest::keyClicks(edit(p, "RunnerName"), "Tuesday Club, Group A.");
    QTest::keyClick(edit(p, "RunnerName"), Qt::Key_Tab);
    EXPECT_EQ(edit(p, "FileName")->text(), "Tuesday_Club_Group_A.mdb");
    // Year as the start tab is stored as starttab 7, and Kilometers unticks Miles and is stored as
    // UseKilometres 1.
    click(p, "Year");
    click(p, "Kilometers");
    EXPECT_FALSE(get<QCheckBox>(p, "Miles")->isChecked());
    saveAndSettle(p);

    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    const QString file = folder.file("Tuesday_Club_Group_A.mdb");
    {
        Logbook made(file);
        EXPECT_EQ(made.runCount(), 0);
        EXPECT_TRUE(made.catalogItems(CatalogKind::Course).empty());
        EXPECT_TRUE(made.catalogItems(CatalogKind::Shoe).empty());
        Statement copy = made.db().prepare("SELECT runner, starttab FROM preferences");
        // The new logbook carries its own preferences row for the runner, holding the same start
        // tab.
        ASSERT_TRUE(copy.step());  // the logbook's own copy of the runner
        EXPECT_EQ(copy.text(0), "Tuesday Club, Group A.");
        EXPECT_EQ(copy.integer(1), 7);
    }
    const Runner r = row("Tuesday Club, Group A.");
    EXPECT_EQ(r.starttab, 7);
    EXPECT_EQ(r.logName, "Tuesday_Club_Group_A.mdb");
    EXPECT_EQ(r.lastTemp, "0");
    EXPECT_EQ(state.CurrentRunnerId, r.id);
    EXPECT_EQ(state.UseKilometres, 1);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_EQ(desk->mainWindow()->currentTab(), ShowRuns::Year);
    EXPECT_EQ(desk->mainWindow()->windowTitle(),
              "Logbook: Tuesday Club, Group A. (Tuesday_Club_Group_A.mdb)");

    // Destroys the desktop and clears the state except for ProgramDir before starting again. The
    // new runner and its logbook must be reopened, so the choice was kept on disk.
    desk.reset();
    state = AppState();
    state.ProgramDir = folder.path();
    ASSERT_TRUE(start());
    EXPECT_EQ(state.CurrentLogFile, "Tuesday_Club_Group_A.mdb");
    EXPECT_EQ(state.CurrentRunnerId, r.id);
}

// A logbook file matching the derived name already exists. Answering No keeps the screen open and
// writes no runner. Answering Yes keeps the file's runs, makes it current and records it as the
// default in defaults.zpx.
TEST_F(PreferenceTest, AnExistingLogbookIsKeptOnYesAndNoGoesBackToTheName) {
    ASSERT_TRUE(QFile::copy(folder.file("sample.mdb"), folder.file("O'Brien.mdb")));
    const int runs = Logbook(folder.file("O'Brien.mdb")).runCount();
    ASSERT_GT(runs, 0);

    Preference* p = open("AddLog");
    edit(p, "RunnerName")->setFocus();
    QTest::keyClicks(edit(p, "RunnerName"), "O'Brien");
    QTest::keyClick(edit(p, "RunnerName"), Qt::Key_Tab);
    // setNextAnswer sets the reply for the next message box, and shown() lists every box that was
    // raised.
    MessageBox::setNextAnswer(QMessageBox::No);
    click(p, "cmdSave");
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().title, "Logbook name already in use");
    EXPECT_EQ(MessageBox::shown().back().icon, QMessageBox::Critical);
    EXPECT_EQ(lastMessage(), "There is already a logbook named '" + folder.file("O'Brien.mdb") +
                                 "'\nDo you want to use it and NOT clear the data?");
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(row("O'Brien").id);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    saveAndSettle(p);
    EXPECT_EQ(Logbook(folder.file("O'Brien.mdb")).runCount(), runs);
    EXPECT_EQ(state.CurrentLogFile, "O'Brien.mdb");
    EXPECT_EQ(state.LogDb->runCount(), runs);
    EXPECT_NE(row("O'Brien").id, 0);
    EXPECT_EQ(DefaultsFile(folder.file("defaults.zpx")).row()->defaultFile, "O'Brien.mdb");
}

TEST_F(PreferenceTest, ANameIsRequiredAndMustBeNew) {
    Preference* p = open("AddLog");
    // A name made only of spaces is refused the same way as an empty one. A second runner with an
    // existing name is refused too, and only the single runner remains.
    edit(p, "RunnerName")->setText("   ");
    click(p, "cmdSave");
    EXPECT_EQ(lastMessage(), "You must provide a name for this runner");
    edit(p, "RunnerName")->setText("Sample Runner");
    click(p, "cmdSave");
    EXPECT_TRUE(lastMessage().contains("already a runner named"));
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(RunnersFile(folder.file("preferences.mdb")).allRunners().size(), 1u);
}

TEST_F(PreferenceTest, TheProgramsOwnFilesNeverBecomeARunnersLogbook) {
    // Takes a snapshot of runlog.mdb's bytes beforehand, or an empty array if it cannot be read,
    // so the test can prove that no save touched it.
    const QByteArray templateBefore = [&] {
        QFile f(folder.file("runlog.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Preference* p = open("AddLog");
    for (const char* name : {"runlog", "Sample", "PREFERENCES"}) {
        SCOPED_TRACE(name);
        MessageBox::clearShown();
        edit(p, "RunnerName")->setFocus();
        edit(p, "RunnerName")->setText(QLatin1String(name));
        QTest::keyClick(edit(p, "RunnerName"), Qt::Key_Tab);
        // "Yes" would take the file as it stands: it must never be asked.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(p, "cmdSave");
        // Exactly one box appears, the refusal, with no Yes/No question about reusing the file.
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(lastMessage(), QStringLiteral("'%1.mdb' is a file of Kestrun itself. Please "
                                                "choose another name for this runner.")
                                     .arg(QLatin1String(name)));
        EXPECT_TRUE(p->isVisible());
        EXPECT_FALSE(row(QLatin1String(name)).id);
    }
    // After every refusal the sample runner's logbook is still the current one.
    EXPECT_EQ(state.CurrentLogFile, "sample.mdb");
    QFile after(folder.file("runlog.mdb"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), templateBefore);
    // Matching ignores case but needs the whole file name. "runlog2.mdb", "my_sample.mdb",
    // "preferences.mdb.bak" and a bare "sample" are not program files.
    for (const char* file : {"runlog.mdb", "RUNLOG.MDB", "sample.mdb", "Preferences.mdb"})
        EXPECT_TRUE(logbooks::isProgramFile(QLatin1String(file))) << file;
    for (const char* file : {"runlog2.mdb", "sample", "my_sample.mdb", "preferences.mdb.bak"})
        EXPECT_FALSE(logbooks::isProgramFile(QLatin1String(file))) << file;
}

TEST_F(PreferenceTest, ANewRunnerStartsWithItsOwnEmptyTotals) {
    SummaryPanel* panel = desk->summaryPanel();
    ASSERT_NE(panel->label("totruns")->text(), "0");  // the sample runner's runs
    Preference* p = open("AddLog");
    edit(p, "RunnerName")->setFocus();
    QTest::keyClicks(edit(p, "RunnerName"), "Newcomer");
    QTest::keyClick(edit(p, "RunnerName"), Qt::Key_Tab);
    saveAndSettle(p);
    ASSERT_EQ(state.CurrentLogFile, "Newcomer.mdb");
    ASSERT_NE(desk->mainWindow(), nullptr);
    // The summary panel outlives the reload, and its totals must equal lifetimeTotals computed on
    // the new logbook. The frame caption returns to the all-records caption.
    const LifetimeFigures own = kestrun::lifetimeTotals(*state.LogDb, {});
    EXPECT_EQ(panel->label("totruns")->text(), own.totruns);
    EXPECT_EQ(panel->label("totmiles")->text(), own.totmiles);
    EXPECT_EQ(panel->frame()->title(), allRecordsCaption());
}

TEST_F(PreferenceTest, EditingStoresTheChoicesAndShowsThemAgain) {
    Preference* p = open("Preferences");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(edit(p, "RunnerName")->text(), "Sample Runner");
    click(p, "Year");
    click(p, "Kilometers");
    // Weight no longer tracked: its names become blank and editable.
    get<QCheckBox>(p, "UseWeight")->setChecked(true);
    click(p, "UseWeight");
    EXPECT_FALSE(get<QCheckBox>(p, "UseWeight")->isChecked());
    EXPECT_TRUE(edit(p, "FldLabel_5")->isEnabled());
    // A blank field name is a single space here. It is saved as " " and, when the screen is opened
    // again, shown as "Not used".
    EXPECT_EQ(edit(p, "FldLabel_5")->text(), " ");
    EXPECT_FALSE(get<QCheckBox>(p, "Use_5")->isHidden());
    // The watch proposes today.
    get<QCheckBox>(p, "UseWatch")->setChecked(false);
    // The date is first set to the box's minimum, so the click visibly replaces it with the fixed
    // clock's day.
    get<QDateEdit>(p, "WatchDate")->setDate(get<QDateEdit>(p, "WatchDate")->minimumDate());
    click(p, "UseWatch");
    EXPECT_EQ(get<QDateEdit>(p, "WatchDate")->date(), QDate(2026, 3, 14));
    saveAndSettle(p);
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();

    const Runner r = row("Sample Runner");
    EXPECT_EQ(r.starttab, 7);
    EXPECT_EQ(r.field5, " ");
    EXPECT_EQ(r.field6, " ");
    EXPECT_FALSE(r.useWeight);
    EXPECT_EQ(r.watchDate, QDate(2026, 3, 14));
    // WatchDateKey is the same day written as year, month and day digits with no separators.
    EXPECT_EQ(state.WatchDateKey, "20260314");
    EXPECT_EQ(state.TrackWeight, 0);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_EQ(desk->mainWindow()->currentTab(), ShowRuns::Year);

    p = open("Preferences");
    EXPECT_TRUE(get<QRadioButton>(p, "Year")->isChecked());
    EXPECT_TRUE(get<QCheckBox>(p, "Kilometers")->isChecked());
    EXPECT_FALSE(get<QCheckBox>(p, "Miles")->isChecked());
    EXPECT_EQ(edit(p, "FldLabel_5")->text(), "Not used");
    EXPECT_EQ(edit(p, "FldLabel_6")->text(), "Not used");
    // Cancel closes the screen, gone once deferred deletes are flushed, and leaves the main window
    // loaded.
    click(p, "cmdCancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(desk->findChild<Preference*>(), nullptr);
    EXPECT_NE(desk->mainWindow(), nullptr);
}

TEST_F(PreferenceTest, TheFontChosenIsStored) {
    Preference* p = open("Preferences");
    // Replaces the font dialog with a chooser that sets the font and returns true as if the dialog
    // were accepted. The chosen name and size then show in their boxes and are saved with the
    // runner, together with PictX as an integer.
    p->setFontChooser([](QFont& font) {
        font = QFont(QStringLiteral("DejaVu Serif"), 14);
        return true;
    });
    click(p, "PickFont");
    EXPECT_EQ(edit(p, "lbl_FontName")->text(), "DejaVu Serif");
    EXPECT_EQ(edit(p, "lbl_FontSize")->text(), "14");
    edit(p, "PictX")->setText("4");
    saveAndSettle(p);
    const Runner r = row("Sample Runner");
    EXPECT_EQ(r.font, "DejaVu Serif");
    EXPECT_EQ(r.fontSize, 14);
    EXPECT_EQ(r.pictX, 4);
}

// The name boxes limit what is typed, never the names the screen puts there.
TEST_F(PreferenceTest, SavingKeepsLongFieldNamesWhole) {
    // The field name is written straight into the runner's row and is longer than the box lets a
    // user type.
    editRunner(1, [](Runner& r) {
        r.field1 = QStringLiteral("Resting heart rate");
        r.use1 = true;
    });
    Preference* p = open("Preferences");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(edit(p, "FldLabel_0")->text(), "Resting heart rate");
    saveAndSettle(p);
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    EXPECT_EQ(row("Sample Runner").field1, "Resting heart rate");

    // Typing stops at the box's length; a long name can still be shortened.
    p = open("Preferences");
    QLineEdit* pulse = edit(p, "FldLabel_0");
    pulse->setFocus();
    // Moves the cursor to the end without selecting, so typed keys would be appended.
    pulse->end(false);
    QTest::keyClicks(pulse, "xyz");
    // The box is already over its length, so "xyz" is refused while Backspace still shortens the
    // text.
    EXPECT_EQ(pulse->text(), "Resting heart rate");
    QTest::keyClick(pulse, Qt::Key_Backspace);
    EXPECT_EQ(pulse->text(), "Resting heart rat");
    pulse->clear();
    QTest::keyClicks(pulse, "Resting heart rate");
    // Typing into the empty box stops after 11 characters, so "Resting heart rate" becomes
    // "Resting hea".
    EXPECT_EQ(pulse->text(), "Resting hea");
    click(p, "cmdCancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PreferenceTest, HeartRatesAreSavedWithTheRunnerAndShownAgain) {
    Preference* p = open("Preferences");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(get<QCheckBox>(p, "chkCustomZones")->isChecked());
    EXPECT_FALSE(edit(p, "txtZoneLimit_1")->isEnabled());
    EXPECT_TRUE(zones(p).startsWith("No zones")) << zones(p).toStdString();
    type(p, "txtMaxHeartRate", "19x0");  // numbers only
    type(p, "txtRestingHeartRate", "50");
    // The validator drops the 'x', so "19x0" becomes 190. The reserve is 190 - 50 = 140, so for
    // example zone 2 starts at 50 + 84 = 134.
    EXPECT_EQ(edit(p, "txtMaxHeartRate")->text(), "190");
    // 50 + 60/70/80/90% of 140
    EXPECT_EQ(zones(p), "Zones 2 to 5 from: 134 / 148 / 162 / 176 bpm");
    saveAndSettle(p);
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    HeartRateSettings saved = heartRate(1);
    EXPECT_EQ(saved.maxHeartRate, 190);
    EXPECT_EQ(saved.restingHeartRate, 50);
    // custom stays false because the custom zones box was never ticked.
    EXPECT_FALSE(saved.custom);

    p = open("Preferences");
    EXPECT_EQ(edit(p, "txtMaxHeartRate")->text(), "190");
    EXPECT_EQ(edit(p, "txtRestingHeartRate")->text(), "50");
    EXPECT_EQ(zones(p), "Zones 2 to 5 from: 134 / 148 / 162 / 176 bpm");
    // Ticking custom zones enables the limit boxes. The zones label then follows the typed limits
    // instead of the formula.
    click(p, "chkCustomZones");
    ASSERT_TRUE(edit(p, "txtZoneLimit_1")->isEnabled());
    const char* limits[] = {"121", "133", "150", "171"};
    for (int k = 0; k < 4; ++k)
        type(p, QStringLiteral("txtZoneLimit_%1").arg(k + 1).toLatin1().constData(), limits[k]);
    EXPECT_EQ(zones(p), "Zones 2 to 5 from: 121 / 133 / 150 / 171 bpm");
    saveAndSettle(p);
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    saved = heartRate(1);
    EXPECT_TRUE(saved.custom);
    // The maximum heart rate is kept alongside the custom limits.
    EXPECT_EQ(saved.customLimits, (std::array<int, 4>{121, 133, 150, 171}));
    EXPECT_EQ(saved.maxHeartRate, 190);

    p = open("Preferences");
    EXPECT_TRUE(get<QCheckBox>(p, "chkCustomZones")->isChecked());
    EXPECT_EQ(edit(p, "txtZoneLimit_4")->text(), "171");
    EXPECT_EQ(zones(p), "Zones 2 to 5 from: 121 / 133 / 150 / 171 bpm");
    click(p, "cmdCancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each bad entry must raise exactly one message, keep the screen open and put focus on the
// offending box. After all of them nothing has been written.
TEST_F(PreferenceTest, BadHeartRatesAreToldAndNothingIsWritten) {
    const QString range = QStringLiteral("a whole number of beats per minute from 30 to 250.");
    struct Case {
        const char* max;
        const char* rest;
        std::array<const char*, 4> limits;  // own limits when the first is given
        const char* focused;
        QString message;
    };
    // txtZoneLimit_k holds where zone k+1 starts. So the repeated 130 in the third box is reported
    // as zone 4 not rising above zone 3, and an empty third box as zone 4 missing.
    const Case cases[] = {
        {"300", "50", {}, "txtMaxHeartRate", "The maximum heart rate must be " + range},
        {"190",
         "",
         {},
         "txtRestingHeartRate",
         "Please enter both the maximum and the resting heart rate, or leave both empty."},
        {"150",
         "160",
         {},
         "txtMaxHeartRate",
         "The maximum heart rate must be higher than the resting heart rate."},
        {"",
         "",
         {"120", "130", "130", "170"},
         "txtZoneLimit_3",
         "Zone 4 must start above zone 3 (above 130 beats per minute)."},
        {"",
         "",
         {"120", "130", "", "170"},
         "txtZoneLimit_3",
         "Please enter where zone 4 starts: " + range},
    };
    const int starttab = row("Sample Runner").starttab;
    Preference* p = open("Preferences");
    ASSERT_NE(p, nullptr);
    // Picking Graph as the start tab is an unrelated change. It must also be lost when the save is
    // refused.
    click(p, "Graph");  // a change that must not be written either
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MessageBox::clearShown();
        edit(p, "txtMaxHeartRate")->setText(QLatin1String(c.max));
        edit(p, "txtRestingHeartRate")->setText(QLatin1String(c.rest));
        // Custom zones are ticked only when the case gives limits. A null entry in limits makes an
        // empty string, which clears the box.
        get<QCheckBox>(p, "chkCustomZones")->setChecked(c.limits[0] != nullptr);
        for (int k = 0; k < 4; ++k)
            edit(p, QStringLiteral("txtZoneLimit_%1").arg(k + 1).toLatin1().constData())
                ->setText(QLatin1String(c.limits[k]));
        click(p, "cmdSave");
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(edit(p, c.focused)->hasFocus());
    }
    // No write happened at all: the start tab is unchanged and the HeartRate table was never
    // created.
    EXPECT_EQ(row("Sample Runner").starttab, starttab);
    EXPECT_FALSE(RunnersFile(folder.file("preferences.mdb")).db().hasTable("HeartRate"));
    click(p, "cmdCancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A new runner is refused before a logbook is made for it.
    p = open("AddLog");
    ASSERT_NE(p, nullptr);
    type(p, "RunnerName", "Newcomer");
    QTest::keyClick(edit(p, "RunnerName"), Qt::Key_Tab);
    // 20 is below the allowed minimum of 30, so the maximum is reported first.
    type(p, "txtMaxHeartRate", "20");
    type(p, "txtRestingHeartRate", "10");
    click(p, "cmdSave");
    EXPECT_EQ(lastMessage(), "The maximum heart rate must be " + range);
    // Neither the logbook file nor the runner's row is created before the rates pass validation.
    EXPECT_FALSE(QFile::exists(folder.file("Newcomer.mdb")));
    EXPECT_FALSE(row("Newcomer").id);
    // Put right, the new runner is saved with its rates.
    MessageBox::clearShown();
    type(p, "txtMaxHeartRate", "200");
    type(p, "txtRestingHeartRate", "45");
    saveAndSettle(p);
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    const Runner added = row("Newcomer");
    ASSERT_NE(added.id, 0);
    EXPECT_EQ(heartRate(added.id).maxHeartRate, 200);
    EXPECT_EQ(heartRate(added.id).restingHeartRate, 45);
    // Runner 1's settings still equal the defaults, so saving Newcomer's rates touched no other
    // runner.
    EXPECT_EQ(heartRate(1), HeartRateSettings{});
}

}  // namespace

TEST_F(PreferenceTest, ANewRunnersLogbookIsHeldAndThePreviousOneLetGo) {
    // test::OtherWindow opens a logbook as a second window would and reports its role. Ann's file
    // is held here, so the other window only reads it. The previous file was let go, so the other
    // window can write it.
    const QString previous = state.filePath(state.CurrentLogFile);
    addRunner("Ann");
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    EXPECT_EQ(test::OtherWindow(folder.file("Ann.mdb")).role, "reader");
    EXPECT_EQ(test::OtherWindow(previous).role, "writer");
}

TEST_F(PreferenceTest, AReadOnlyWindowWritesTheNewRunnersLogbook) {
    const QString previous = state.filePath(state.CurrentLogFile);
    desk.reset();
    // StartupDone is cleared so that start() runs the whole startup again, this time finding the
    // logbook held by the other window.
    state.LogLock.reset();  // this window goes; another takes the logbook
    state.StartupDone = false;
    test::OtherWindow other(previous);
    ASSERT_EQ(other.role, "writer");
    ASSERT_TRUE(start());
    desk->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    // The window starts read-only, gives a reason and shows a message naming the other window.
    ASSERT_FALSE(state.ReadOnlyReason.isEmpty());
    ASSERT_TRUE(anyMessageContains("open in another window of Kestrun"));
    MessageBox::clearShown();

    addRunner("Ann");
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();
    EXPECT_TRUE(state.ReadOnlyReason.isEmpty()) << state.ReadOnlyReason.toStdString();
    // sqlite3_db_readonly returns 0 for "main" only when that database is open for writing. The
    // new runner's logbook is writable, ReadOnlyReason is cleared and adding runs is enabled
    // again.
    EXPECT_EQ(sqlite3_db_readonly(state.LogDb->db().handle(), "main"), 0);
    ASSERT_NE(desk->mainWindow(), nullptr);
    EXPECT_TRUE(desk->mainWindow()->findChild<QAction*>("AddRun")->isEnabled());
    EXPECT_EQ(test::OtherWindow(folder.file("Ann.mdb")).role, "reader");
}
