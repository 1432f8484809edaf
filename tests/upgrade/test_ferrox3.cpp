// The upgrade tool's real windows on a temporary program folder, over old
// data served through the reader interface.
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "support/ProgramFolder.h"
#include "support/VersionTwo.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"
#include "ui/SummaryPanel.h"
#include "ui/SystemActions.h"
#include "upgrade/UpgradeDesktop.h"
#include "upgrade/UpgradeStart.h"
#include "upgrade/UpgradeStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrun;
using namespace kestrun::test;
using namespace kestrun::upgrade;

namespace {

// Records each program started and counts quits instead of performing them, so tests can check
// what the upgrade tool would launch.
class RecordingActions : public SystemActions {
  public:
    bool startDetached(const QString& program, const QString&) override {
        started << program;
        return true;
    }
    bool openUrl(const QUrl&) override { return true; }
    void quit() override { ++quits; }
    QStringList started;
    int quits = 0;
};

// Old rows carry their dates as QDateTime values at midnight.
QVariant day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Installs the recording actions and creates the three old files. It fills the old logbook with
// one place and 30 runs, each with one lap, then builds and shows the desktop and waits for its
// start form. TearDown destroys the desktop before uninstalling the actions and clearing the file
// chooser.
class Ferrox3Test : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemActions::install(&actions);
        // The three old files: the data itself is served from memory.
        for (const char* name : {"KESTRUN.MDB", "options.mdb", "user.mdb"}) {
            // The files are created empty: old.opener() serves the content, so they only need to
            // exist on disk.
            QFile f(QDir(oldDir.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The stored name has blanks at both ends and punctuation, which the start form later
        // trims and turns into a short name.
        old.setUser({{"UserName", " Hill Runner, Jr. "}, {"stride", 2.6}, {"starttab", 3}});
        old.add(old.log, "places", {{"id", 3}, {"Name", "*Park Loop"}, {"dist", 3.1}});
        // 30 runs on 1 to 30 January 2001, each 3.1 in 24:30, so the totals come to 30 runs, 93
        // and 735 minutes, which is 12:15:00.
        for (int i = 0; i < 30; ++i) {
            old.add(old.log, "runs",
                    {{"id", 100 + i},
                     {"date", day(2001, 1, 1 + i)},
                     {"disttot", 3.1},
                     {"mintot", 24},
                     {"sectot", 30},
                     {"pacetot", "7:54"},
                     {"Where", 3}});
            old.add(old.log, "laps", {{"run", 100 + i}, {"Lap", 1}, {"dist", 3.1}, {"Min", 24}});
        }
        desk = std::make_unique<UpgradeDesktop>(folder.path(), old.opener());
        desk->resize(1200, 800);
        desk->show();
        QTRY_VERIFY(desk->startForm() != nullptr);
    }
    void TearDown() override {
        // The desktop goes first, while the recording actions it may call on closing are still
        // installed.
        desk.reset();
        SystemActions::install(nullptr);
        UpgradeStart::setFileChooser({});
    }

    // Finds a named child of type T. A missing one adds a test failure but still returns null to
    // the caller.
    template <typename T>
    T* in(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString oldLogbook() const { return QDir(oldDir.path()).filePath("KESTRUN.MDB"); }
    // Text of the most recent box, or an empty string when none was shown.
    QString lastMessage() const {
        return MessageBox::shown().empty() ? QString() : MessageBox::shown().back().text;
    }
    // Chooses the old logbook, proceeds and waits for the conversion.
    UpgradeStatus* upgradeTo(const QString& shortName) {
        UpgradeStart* start = desk->startForm();
        in<QLineEdit>(start, "file1")->setText(oldLogbook());
        start->lookup();
        in<QLineEdit>(start, "FileName")->setText(shortName);
        QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
        // Null when Proceed was refused and no status form opened.
        if (!desk->statusForm()) return nullptr;
        UpgradeStatus* status = desk->statusForm();
        // QTRY_VERIFY_WITH_TIMEOUT returns on failure, which needs a void function; the lambda
        // gives it one. A timeout therefore records a failure and upgradeTo still returns status.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(status->finished(), 30000); }();
        return status;
    }

    ProgramFolder folder;
    QTemporaryDir oldDir;
    VersionTwo old;
    RecordingActions actions;
    std::unique_ptr<UpgradeDesktop> desk;
};

// "Suggestion:  use the runner's name … that you are upgrading" reads as its
// two parts, never with "upgrading" alone on a line.
TEST_F(Ferrox3Test, TheSuggestionReadsAsTwoLines) {
    UpgradeStart* start = desk->startForm();
    // Lets the layout give the label its final width before it is measured.
    QApplication::processEvents();
    auto* label = in<QLabel>(start, "Label7");
    const QString text = label->text();
    // The run of blanks is part of the label's text; the checks below make the wrap fall inside
    // it.
    ASSERT_EQ(text,
              "Suggestion:  use the runner's name                       that you are upgrading");
    const QFontMetrics fm(label->font());
    const int width = label->contentsRect().width();
    // The first part fits on a line, "that" does not follow it there ...
    EXPECT_GE(width, fm.horizontalAdvance("Suggestion:  use the runner's name"));
    // text.left(indexOf("that") + 4) is the first part, the blanks and "that". Being wider than
    // the label means "that" cannot share the first line.
    EXPECT_LT(width, fm.horizontalAdvance(text.left(text.indexOf("that") + 4)));
    // ... and the second part fits on the next: two lines, nothing cut.
    EXPECT_GE(width, fm.horizontalAdvance("that you are upgrading"));
    // At least two line spacings tall, so the second line is not cut off.
    EXPECT_GE(label->height(), 2 * fm.lineSpacing());
    // When KESTRUN_SHOTS names a folder, a picture of the form is saved there for inspection.
    const QString shots = qEnvironmentVariable("KESTRUN_SHOTS");
    if (!shots.isEmpty()) start->grab().save(QDir(shots).filePath("upgrade_start.png"));
}

TEST_F(Ferrox3Test, UpgradesARunnerAndStartsTheMainProgram) {
    EXPECT_EQ(desk->windowTitle(), "Kestrun 3.1 ");
    EXPECT_EQ(desk->objectName(), "DeskTop");
    UpgradeStart* start = desk->startForm();
    EXPECT_EQ(start->objectName(), "UpgradeStart");
    // file1 starts out naming the logbook file in the program folder.
    EXPECT_EQ(in<QLineEdit>(start, "file1")->text(), QDir(folder.path()).filePath("kestrun.mdb"));

    // Browsing: the dialog is offered the old logbook's pattern in the program folder.
    QString offered;
    // Replaces the file dialog: it records the pattern offered and returns the old logbook as if
    // the user had chosen it.
    UpgradeStart::setFileChooser([&](QWidget*, const QString& pattern) {
        offered = pattern;
        return oldLogbook();
    });
    QTest::mouseClick(in<QPushButton>(start, "Command1"), Qt::LeftButton);
    EXPECT_EQ(offered, QDir(folder.path()).filePath("kes*.mdb"));
    // The stored name loses its leading blank; the short name its trailing "_".
    EXPECT_EQ(in<QLabel>(start, "RunnerName")->text(), "Hill Runner, Jr. ");
    EXPECT_EQ(in<QLineEdit>(start, "FileName")->text(), "Hill_Runner_Jr");
    // OldFolder becomes the folder of the logbook that was chosen.
    EXPECT_EQ(desk->state().OldFolder, oldDir.path());

    // A path to another file keeps the folder found before.
    in<QLineEdit>(start, "file1")->setText(QDir(oldDir.path()).filePath("options.mdb"));
    start->lookup();
    EXPECT_EQ(desk->state().OldFolder, oldDir.path());

    QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
    ASSERT_NE(desk->statusForm(), nullptr);
    UpgradeStatus* status = desk->statusForm();
    EXPECT_EQ(status->windowTitle(), "Upgrade Status");
    // The conversion proceeds while events are processed; QTRY polls for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(status->finished(), 30000);
    EXPECT_TRUE(MessageBox::shown().empty()) << lastMessage().toStdString();

    // No shoes, the one place as one course, and 30 runs with 30 laps, as the fixture built them.
    EXPECT_EQ(in<QLineEdit>(status, "ShoesTotal")->text(), "0");
    EXPECT_EQ(in<QLineEdit>(status, "CoursesTotal")->text(), "1");
    EXPECT_EQ(in<QLineEdit>(status, "RunsTotal")->text(), "30");
    EXPECT_EQ(in<QLineEdit>(status, "LapsTotal")->text(), "30");
    // Bar6's text is the full bar; each of Bar1 to Bar5 matching it means every stage reached
    // full.
    const QString full = in<QLabel>(status, "Bar6")->text();
    EXPECT_FALSE(full.isEmpty());
    for (const char* bar : {"Bar1", "Bar2", "Bar3", "Bar4", "Bar5"})
        EXPECT_EQ(in<QLabel>(status, bar)->text(), full) << bar;

    // The desktop's panel shows the new logbook's lifetime totals.
    SummaryPanel* panel = desk->summaryPanel();
    // 30 × 3.1 = 93, shown as "93."; 30 × 24.5 minutes = 735 minutes = 12:15:00. The averages
    // repeat each run's 7:54 and 3.10.
    EXPECT_EQ(panel->label("totruns")->text(), "30");
    EXPECT_EQ(panel->label("totmiles")->text(), "93.");
    EXPECT_EQ(panel->label("runtime")->text(), "12:15:00");
    EXPECT_EQ(panel->label("PaceAve")->text(), "7:54");
    EXPECT_EQ(panel->label("DistAve")->text(), "3.10");
    // Weight and Shoes stay hidden for this data, which has no shoes.
    EXPECT_FALSE(panel->label("weight")->isVisibleTo(panel));
    EXPECT_FALSE(panel->label("Shoes")->isVisibleTo(panel));

    // OK starts the main program from the program folder and quits the upgrade tool exactly once.
    QTest::mouseClick(in<QPushButton>(status, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(actions.started, QStringList{QDir(folder.path()).filePath("kestrun")});
    EXPECT_EQ(actions.quits, 1);
    // The main program then opens the new logbook (tests/app/test_upgraded_runner.cpp).
}

// Proceed with file1 naming a file other than the logbook is refused with a message, and no status
// form opens.
TEST_F(Ferrox3Test, MessagesForAMissingPathAndAMissingName) {
    UpgradeStart* start = desk->startForm();
    in<QLineEdit>(start, "file1")->setText(QDir(oldDir.path()).filePath("options.mdb"));
    QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
    EXPECT_EQ(lastMessage(),
              "You must select the DRIVE and PATH\nwhere the old copy of Kestrun is installed\n"
              "(looking for the file named 'kestrun.mdb')");
    EXPECT_EQ(desk->statusForm(), nullptr);

    in<QLineEdit>(start, "file1")->setText(oldLogbook());
    start->lookup();
    // A name typed for the runner found stays as typed.
    in<QLineEdit>(start, "FileName")->setText("Mine");
    start->lookup();
    EXPECT_EQ(in<QLineEdit>(start, "FileName")->text(), "Mine");
    in<QLineEdit>(start, "FileName")->clear();
    QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
    // An empty short name is refused before any conversion starts.
    EXPECT_EQ(lastMessage(), "You must assign a name for your new logbook");

    // The program's own files are never replaced by a logbook.
    in<QLineEdit>(start, "FileName")->setText("preferences");
    QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
    EXPECT_TRUE(lastMessage().contains("'preferences.mdb' is a file of Kestrun itself"));
    // A name reaching outside the folder is refused with its own message, and still no status form
    // opens.
    in<QLineEdit>(start, "FileName")->setText("../escape");
    QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
    EXPECT_TRUE(lastMessage().startsWith("A logbook name cannot hold"));
    EXPECT_EQ(desk->statusForm(), nullptr);

    // Cancel also starts the main program and quits, just as OK does after an upgrade.
    QTest::mouseClick(in<QPushButton>(start, "cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(actions.started, QStringList{QDir(folder.path()).filePath("kestrun")});
    EXPECT_EQ(actions.quits, 1);
}

// The user file's Preferences table has a UserName column but no rows. The lookup takes that to
// mean there is nothing to upgrade, says so and quits.
TEST_F(Ferrox3Test, AnOldUserFileWithoutARunnerEndsTheProgram) {
    old.user = MemoryOldDatabase();
    old.user.addTable("Preferences", {"UserName"});
    UpgradeStart* start = desk->startForm();
    in<QLineEdit>(start, "file1")->setText(oldLogbook());
    start->lookup();
    EXPECT_EQ(lastMessage(), "Kestrun Version 2.x not installed, Upgrade not needed");
    EXPECT_EQ(actions.quits, 1);
}

TEST_F(Ferrox3Test, AnotherRunnerUnderTheSameNameAsksBeforeReplacing) {
    // The first upgrade creates Hill.mdb and a runner row. Command1 on the status form then goes
    // back to the start form for a second try under the same name.
    ASSERT_NE(upgradeTo("Hill"), nullptr);
    QTest::mouseClick(in<QPushButton>(desk->statusForm(), "Command1"), Qt::LeftButton);
    QTRY_VERIFY(desk->startForm() != nullptr);
    UpgradeStart* start = desk->startForm();

    // No: the start form stays, with the focus in the short name.
    start->activateWindow();
    // The queued answer No is given to the replace question without a real box.
    MessageBox::setNextAnswer(QMessageBox::No);
    in<QLineEdit>(start, "file1")->setText(oldLogbook());
    start->lookup();
    in<QLineEdit>(start, "FileName")->setText("Hill");
    QTest::mouseClick(in<QPushButton>(start, "cmdProceed"), Qt::LeftButton);
    ASSERT_FALSE(MessageBox::shown().empty());
    EXPECT_EQ(MessageBox::shown().back().title, "Logbook name already in use");
    EXPECT_EQ(MessageBox::shown().back().icon, QMessageBox::Critical);
    // The path in the question is shown with the platform's native separators.
    const QString asked = "There is already a logbook named '" +
                          QDir::toNativeSeparators(QDir(folder.path()).filePath("Hill.mdb")) +
                          "'\nDo you want to replace it with the older data about to be upgraded?";
    EXPECT_EQ(lastMessage().toStdString(), asked.toStdString());
    EXPECT_EQ(desk->startForm(), start);
    // The earlier progress form has gone, and no new one was opened.
    QTRY_VERIFY(desk->statusForm() == nullptr);
    EXPECT_TRUE(in<QLineEdit>(start, "FileName")->hasFocus() ||
                start->focusWidget() == in<QLineEdit>(start, "FileName"));

    // Yes: replaced, and the runner keeps one row.
    old.add(old.log, "runs", {{"id", 999}, {"date", day(2002, 1, 1)}, {"disttot", 1.0}});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    ASSERT_NE(upgradeTo("Hill"), nullptr);
    EXPECT_EQ(Logbook(folder.file("Hill.mdb")).runCount(), 31);
    int rows = 0;
    // The runner list in preferences.mdb holds one row for this runner, not one per upgrade.
    for (const Runner& r : RunnersFile(folder.file("preferences.mdb")).allRunners())
        rows += r.runner == "Hill Runner, Jr. ";
    EXPECT_EQ(rows, 1);

    // cmdEnd quits without starting the main program.
    QTest::mouseClick(in<QPushButton>(desk->statusForm(), "cmdEnd"), Qt::LeftButton);
    EXPECT_EQ(actions.quits, 1);
    EXPECT_TRUE(actions.started.isEmpty());
}

// An old logbook holding only a bare places table makes the conversion fail. The message names
// milestones and says nothing was changed. Neither Broken.mdb nor a runner row is left behind, and
// Command1 stays enabled to go back.
TEST_F(Ferrox3Test, AFailedConversionSaysWhatFailedAndLeavesNoLogbook) {
    old.log = MemoryOldDatabase();
    old.log.addTable("places", {"id", "Name"});
    UpgradeStatus* status = upgradeTo("Broken");
    ASSERT_NE(status, nullptr);
    ASSERT_FALSE(MessageBox::shown().empty());
    EXPECT_TRUE(lastMessage().contains("milestones")) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains("Nothing was changed"));
    EXPECT_FALSE(QFile::exists(folder.file("Broken.mdb")));
    EXPECT_FALSE(RunnersFile(folder.file("preferences.mdb")).runnerByName("Hill Runner, Jr. "));
    EXPECT_TRUE(in<QPushButton>(status, "Command1")->isEnabled());
}

}  // namespace
