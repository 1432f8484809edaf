/*
 * Drives the Reset Totals window against a logbook of one course, one shoe and three runs. The
 * course record claims 9 runs, and the run numbers 13, 11 and 12 are out of date order. SetUp
 * builds this data through the fixture's logbook and then moves it into app, so every later check
 * reads through app.LogDb. Each case opens the window for a list kind and clicks Proceed or Exit.
 * Success must rebuild the chosen totals, renumber the runs by date, take a snapshot first and
 * send one change notice to resetDesktop. A failed snapshot or a file locked by another connection
 * must leave the logbook as it was and show a message.
 */
#include "BrowseFixture.h"

#include "browse/ResetTotals.h"
#include "logbook/SaveRun.h"
#include "logbook/Snapshots.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kestrun;
using kestrun::test::BrowseTest;

namespace {

class ResetWindowTest : public BrowseTest {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        app.ProgramDir = dir.path();
        app.CurrentLogFile = QStringLiteral("log.mdb");
        courseId = log->insertCatalogItem(
            CatalogItem::blank(CatalogKind::Course, QStringLiteral("Park Loop")));
        shoeId = log->insertCatalogItem(
            CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Trainers")));
        // Entered 3, 1 and 2 May; the course statistics say 9 runs.
        for (int day : {3, 1, 2}) {
            // The first argument becomes the run number: 13, 11 and 12 for 3, 1 and 2 May, so a
            // renumbering by date must give 3, 1 and 2.
            kestrun::Run r = test::makeRun(10 + day, QDate(2024, 5, day), "Park Loop", 3);
            r.courseId = courseId;
            r.shoeId = shoeId;
            r.hrstot = 0;
            r.mintot = 30 - day;
            ids.push_back(log->insertRun(r));
        }
        CatalogItem c = *log->catalogItem(CatalogKind::Course, courseId);
        // A wrong count that a rebuild from the three runs must bring down to 3.
        c.noRuns = 9;
        log->updateCatalogItem(c);
        // From here on the logbook belongs to app, and the fixture's own pointer is empty after
        // the move.
        app.LogDb = std::move(log);
    }

    ResetTotals& openWindow(int listKind) {
        // Replaces any window from an earlier call; listKind picks which option is preset.
        window = std::make_unique<ResetTotals>(listKind, app, resetDesktop);
        window->show();
        return *window;
    }
    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Reads through app.LogDb, so it sees what the window wrote.
    int courseRuns() { return app.LogDb->catalogItem(CatalogKind::Course, courseId)->noRuns; }

    // Records the change notices the window sends.
    FakeDesktop resetDesktop;
    std::unique_ptr<ResetTotals> window;
    qint64 courseId = 0, shoeId = 0;
    std::vector<qint64> ids;
};

}  // namespace

TEST_F(ResetWindowTest, OpensOnTheChoiceOfTheListShown) {
    const char* options[] = {"Option1", "Option2", "Option3", "Option4", "Option5"};
    for (int kind : {1, 2, 3, 4, 5, 6}) {
        openWindow(kind);
        // Kinds 2 to 5 preset the option with the index one lower, so kind 3 gives index 2,
        // Option3; kinds 1 and 6 fall back to Option1.
        const int expected = kind >= 2 && kind <= 5 ? kind - 1 : 0;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(child<QRadioButton>(options[i])->isChecked(), i == expected) << kind;
        }
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reset Totals"));
    EXPECT_EQ(window->objectName(), QStringLiteral("Reset"));
    // Before Proceed only Label1 shows; Label2 and Label3, which carry the bar and the count
    // afterwards, stay hidden.
    EXPECT_TRUE(child<QLabel>("Label1")->isVisible());
    EXPECT_FALSE(child<QLabel>("Label2")->isVisible());
    EXPECT_FALSE(child<QLabel>("Label3")->isVisible());
    EXPECT_EQ(child<QRadioButton>("Option4")->text(), QStringLiteral("Types of Runs"));
    EXPECT_EQ(child<QPushButton>("Proceed")->toolTip(),
              QStringLiteral("Proceed with resetting totals"));
}

TEST_F(ResetWindowTest, ProceedRebuildsRenumbersAndRefreshes) {
    // Kind 2 presets Option2, the courses.
    openWindow(2);
    QTest::mouseClick(child<QPushButton>("Proceed"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("Runs = 3"));
    // The bar ends at its length for the last of three runs.
    EXPECT_EQ(child<QLabel>("Label2")->text().size(), ResetTotals::barLength(3, 3));
    EXPECT_FALSE(child<QLabel>("Label1")->isVisibleTo(window.get()));
    // The program's handles stayed open on the file compacted in place.
    ASSERT_TRUE(app.LogDb);
    EXPECT_EQ(courseRuns(), 3);
    EXPECT_EQ(app.LogDb->run(ids[0])->runNo, 3);
    EXPECT_EQ(app.LogDb->run(ids[1])->runNo, 1);
    EXPECT_EQ(app.LogDb->run(ids[2])->runNo, 2);
    // Only the courses were chosen.
    EXPECT_EQ(app.LogDb->catalogItem(CatalogKind::Shoe, shoeId)->noRuns, 0);
    // Exactly one notice, with catalogs set and runs not.
    ASSERT_EQ(resetDesktop.changes.size(), 1u);
    EXPECT_TRUE(resetDesktop.changes[0].catalogs);
    EXPECT_FALSE(resetDesktop.changes[0].runs);
    EXPECT_TRUE(MessageBox::shown().empty());
    // A snapshot of the logbook as it was came first.
    const auto snapshots = listSnapshots(path);
    ASSERT_EQ(snapshots.size(), 1u);
    Logbook before(snapshots.front().path, Database::Mode::ReadOnly);
    EXPECT_EQ(before.catalogItem(CatalogKind::Course, courseId)->noRuns, 9);
}

TEST_F(ResetWindowTest, NoResetWithoutASnapshot) {
    openWindow(1);
    {
        // A plain file at the backups folder's path keeps the snapshot from being made; the scope
        // closes the file before the click.
        QFile blocker(backupsFolder(path));  // a file where the folder belongs
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QTest::mouseClick(child<QPushButton>("Proceed"), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("snapshot")));
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("not reset")));
    // The count and the run numbers keep their old values.
    EXPECT_EQ(courseRuns(), 9);
    EXPECT_EQ(app.LogDb->run(ids[1])->runNo, 11);
    // The window stays, so the user can leave it.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(child<QPushButton>("Exit")->isEnabled());
}

TEST_F(ResetWindowTest, CancelChangesNothing) {
    openWindow(1);
    QTest::mouseClick(child<QPushButton>("Exit"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(courseRuns(), 9);
    EXPECT_TRUE(resetDesktop.changes.empty());
}

// Another connection holds an exclusive lock while Proceed runs, and lets go only after the click
// returns.
TEST_F(ResetWindowTest, AFileLockedElsewhereIsToldAndLeftAsItWas) {
    openWindow(1);
    Database other(path);
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    QTest::mouseClick(child<QPushButton>("Proceed"), Qt::LeftButton);
    other.exec(QStringLiteral("ROLLBACK"));
    // Told plainly; reopening the still-locked file is told as well.
    ASSERT_GE(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("not reset")));
    // A logbook opened fresh after the rollback still shows the old count and run numbers.
    Logbook after(path);
    EXPECT_EQ(after.catalogItem(CatalogKind::Course, courseId)->noRuns, 9);
    EXPECT_EQ(after.run(ids[1])->runNo, 11);
    EXPECT_TRUE(resetDesktop.changes.empty());
    // Once the other program lets go, the program's logbook works as before
    // (the run entry screen fills its lists from it).
    ASSERT_TRUE(app.LogDb);
    EXPECT_EQ(app.LogDb->catalogItems(CatalogKind::Course).size(), 1u);
    EXPECT_EQ(app.LogDb->runCount(), 3);
}

TEST(ResetWindow, BarGrowsOneMarkPerStep) {
    // Zero steps give no marks, and a zero total gives 0 rather than a division. One step in a
    // thousand already shows one mark; half the steps give 42 marks and all of them give 84.
    EXPECT_EQ(ResetTotals::barLength(0, 100), 0);
    EXPECT_EQ(ResetTotals::barLength(1, 1000), 1);
    EXPECT_EQ(ResetTotals::barLength(500, 1000), 42);
    EXPECT_EQ(ResetTotals::barLength(20000, 20000), 84);
    EXPECT_EQ(ResetTotals::barLength(5, 0), 0);
}
