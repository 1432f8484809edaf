// The Progress tab on a copy of the sample logbook: its pages filled by the
// core, the runner's settings written back, and every text in view.
#include "logbook/Clock.h"
#include "logbook/ProgressStore.h"
#include "logbook/RecordBoard.h"
#include "progress/ProgressTab.h"
#include "support/ProgramFolder.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kestrun::test {
namespace {

class ProgressTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Clock::setNow(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
        app.ProgramDir = folder.path();
        app.LogDb = std::make_unique<Logbook>(folder.file(QStringLiteral("sample.mdb")));
        tab = std::make_unique<ProgressTab>(app);
        tab->resize(1366, 640);  // the main window's tab page at 1366 x 768
        tab->show();
        tab->load();
    }
    void TearDown() override {
        tab.reset();
        Clock::setNow({});
    }
    template <class W>
    W* find(const char* name) {
        W* w = tab->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QString cell(const char* table, int row, int column) {
        auto* item = find<QTableWidget>(table)->item(row, column);
        return item ? item->text() : QString();
    }
    void page(int index) {
        find<QTabWidget>("tabProgress")->setCurrentIndex(index);
        QApplication::processEvents();
    }

    ProgramFolder folder;
    AppState app;
    std::unique_ptr<ProgressTab> tab;
};

}  // namespace

TEST_F(ProgressTabTest, BoardWithFiltersFromTheKeptBests) {
    auto* records = find<QTableWidget>("tblRecords");
    // Five standard distances and the sample's three milestones.
    ASSERT_EQ(records->rowCount(), 8);
    EXPECT_EQ(cell("tblRecords", 1, 0), QStringLiteral("5 km"));
    EXPECT_FALSE(cell("tblRecords", 1, 1).isEmpty());
    EXPECT_TRUE(progress::recordsReady(app.LogDb->db(), values::Unit::Miles));
    const auto board = progress::recordBoard(app.LogDb->db(), values::Unit::Miles, {});
    EXPECT_EQ(cell("tblRecords", 1, 4), QString::number(board[1].entries[0].runNo));
    // Worked out apart from the program (whole runs and laps within 1 %, by brute force).
    const char* expected[][6] = {
        {"1 mile", "6:47", "10/18/2026", "404", "Laps", "6:51 (5/3/2026)"},
        {"5 km", "21:20", "5/3/2026", "302", "Whole run", "21:39 (10/18/2026)"},
        {"10 km", "56:06", "10/4/2026", "395", "Laps", "56:41 (11/8/2026)"},
        {"Half marathon", "1:57:38", "10/25/2026", "408", "Laps", "1:57:52 (11/29/2026)"},
        {"Lighthouse", "42:41", "10/17/2026", "403", "Whole run", "43:44 (11/28/2026)"},
        {"Mill bridge", "10:13", "11/18/2026", "421", "Laps", "10:15 (11/4/2026)"},
    };
    for (const auto& e : expected) {
        int row = 0;
        while (row < records->rowCount() && cell("tblRecords", row, 0) != QLatin1String(e[0]))
            ++row;
        ASSERT_LT(row, records->rowCount()) << e[0];
        for (int c : {1, 3, 4, 5, 6})
            EXPECT_EQ(cell("tblRecords", row, c), QLatin1String(e[c == 1 ? 1 : c - 1])) << e[0];
    }
    EXPECT_TRUE(cell("tblRecords", 4, 1).isEmpty());  // no marathon

    // A year: every date shown is in it.
    auto* year = find<QComboBox>("cmbRecYear");
    year->setCurrentIndex(year->findData(2025));
    for (int r = 0; r < records->rowCount(); ++r) {
        const QString date = cell("tblRecords", r, 3);
        if (!date.isEmpty()) {
            EXPECT_TRUE(date.endsWith(QStringLiteral("2025"))) << date.toStdString();
        }
    }
    // Each course shows its own runs' records.
    auto* course = find<QComboBox>("cmbRecCourse");
    ASSERT_GT(course->count(), 1);
    bool anyShown = false;
    for (int i = 1; i < course->count(); ++i) {
        course->setCurrentIndex(i);
        for (int r = 0; r < records->rowCount(); ++r)
            anyShown |= !cell("tblRecords", r, 1).isEmpty();
    }
    EXPECT_TRUE(anyShown);
}

TEST_F(ProgressTabTest, ShoeLimitTypeMarksAndGoalAreWrittenBack) {
    page(1);
    auto* shoes = find<QTableWidget>("tblShoes");
    ASSERT_GT(shoes->rowCount(), 0);
    const qint64 shoe = shoes->item(0, 0)->data(Qt::UserRole).toLongLong();
    shoes->item(0, 2)->setText(QStringLiteral("400"));
    EXPECT_EQ(progress::shoeLimits(app.LogDb->db()).at(shoe).limit, 400);
    EXPECT_TRUE(find<QTableWidget>("tblShoes")->item(0, 3)->text().endsWith(QStringLiteral(" %")));
    find<QTableWidget>("tblShoes")->item(0, 4)->setCheckState(Qt::Checked);
    EXPECT_TRUE(progress::shoeLimits(app.LogDb->db()).at(shoe).retired);

    page(2);
    auto* types = find<QTableWidget>("tblTypes");
    int raceRow = -1;
    for (int r = 0; r < types->rowCount(); ++r)
        if (types->item(r, 0)->text() == QStringLiteral("Race")) raceRow = r;
    ASSERT_GE(raceRow, 0);
    types->item(raceRow, 2)->setCheckState(Qt::Checked);
    const qint64 raceType = types->item(raceRow, 0)->data(Qt::UserRole).toLongLong();
    EXPECT_TRUE(progress::typeMarks(app.LogDb->db()).at(raceType).race);
    // The race type's runs now feed the predictions.
    EXPECT_EQ(find<QTableWidget>("tblPredictions")->rowCount(), 4);
    EXPECT_EQ(find<QTableWidget>("tblRaces")->rowCount(), 2);  // the race day and a Race run
    // From the best race (21:20 for 3.10 miles, VDOT 46.1), worked out apart.
    EXPECT_EQ(cell("tblPredictions", 1, 1), QStringLiteral("44:35"));
    EXPECT_EQ(cell("tblPredictions", 1, 3), QStringLiteral("44:20"));
    EXPECT_EQ(cell("tblPredictions", 3, 1), QStringLiteral("3:25:05"));
    EXPECT_EQ(cell("tblPredictions", 3, 3), QStringLiteral("3:24:16"));
    EXPECT_EQ(cell("tblRaces", 0, 5), QStringLiteral("46.1"));

    page(3);
    find<QLineEdit>("txtGoalDistance")->setText(QStringLiteral("1200"));
    find<QLineEdit>("txtGoalRuns")->setText(QStringLiteral("250"));
    QTest::mouseClick(find<QPushButton>("cmdSaveGoal"), Qt::LeftButton);
    const auto goal = progress::goal(app.LogDb->db(), 2026);
    ASSERT_TRUE(goal);
    EXPECT_EQ(goal->distance, 1200);
    EXPECT_EQ(goal->runs, 250);
    // 1,083.10 miles in 207 runs by 1 December; 31 days left.
    EXPECT_EQ(find<QLabel>("lblGoalDone")->text(),
              QStringLiteral("Done: 1083.10 Miles of 1200.00 Miles"));
    EXPECT_EQ(find<QLabel>("lblGoalLeft")->text(), QStringLiteral("Left: 116.90 Miles"));
    EXPECT_EQ(find<QLabel>("lblGoalPerWeek")->text(),
              QStringLiteral("Needed per week: 26.40 Miles"));
    EXPECT_EQ(find<QLabel>("lblGoalRunCount")->text(),
              QStringLiteral("Runs: 207 of 250, 43 left, 9.7 a week"));
    EXPECT_EQ(find<QLabel>("lblYearAhead")->text(),
              QStringLiteral("168.60 Miles more than last year by this day"));
    // This year and the last, against each other, in the chart.
    EXPECT_EQ(tab->yearChart()->chart()->series().size(), 2);
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(ProgressTabTest, ReadOnlyLogbookIsShownButNotWritten) {
    app.ReadOnlyReason = QStringLiteral("Another Kestrun window is writing to this logbook.");
    tab->load();
    EXPECT_FALSE(find<QPushButton>("cmdSaveGoal")->isEnabled());
    EXPECT_FALSE(find<QTableWidget>("tblShoes")->item(0, 2)->flags() & Qt::ItemIsEditable);
}

// Every page at the main window's tab size on a 1366 x 768 screen, and on
// the same screen at a scale of 1.5 (911 x 512 device-independent pixels):
// the tab's least size fits and no label is cut. Pictures for a look when
// KESTRUN_SHOTS names a folder.
TEST_F(ProgressTabTest, EveryPageFitsAndNoTextIsCut) {
    const QString shots = qEnvironmentVariable("KESTRUN_SHOTS");
    for (const QSize size : {QSize(1366, 640), QSize(900, 420)}) {
        tab->resize(size);
        EXPECT_LE(tab->minimumSizeHint().width(), size.width());
        EXPECT_LE(tab->minimumSizeHint().height(), size.height());
        for (int p = 0; p < 5; ++p) {
            page(p);
            QWidget* current = find<QTabWidget>("tabProgress")->currentWidget();
            for (QLabel* label : current->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty()) continue;
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << label->objectName().toStdString() << " at " << size.width();
            }
            if (!shots.isEmpty())
                tab->grab().save(QDir(shots).filePath(
                    QStringLiteral("progress_%1_%2.png").arg(size.width()).arg(p)));
        }
    }
}

TEST_F(ProgressTabTest, FirstFillOfTheRecordsShowsTheBusyWindowAndCanBeStopped) {
    const Database& db = app.LogDb->db();
    const auto kept = [&] {
        Statement st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM RecordBests"));
        return st.step() ? st.integer(0) : -1;
    };
    const qint64 filled = kept();
    ASSERT_GT(filled, 0);
    db.exec(QStringLiteral("DELETE FROM RecordBests; DELETE FROM RecordState"));
    ASSERT_FALSE(progress::recordsReady(db, values::Unit::Miles));

    // Cancel is clicked as soon as the busy window lets events through.
    BusyDialog::setDelayMs(0);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("BusyDialog") && w->isVisible()) {
                seen = true;
                w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            }
    });
    tab->load();
    BusyDialog::setDelayMs(500);
    EXPECT_TRUE(seen);
    // Nothing half written; the board says why it is empty; the rest is shown.
    EXPECT_EQ(kept(), 0);
    EXPECT_FALSE(progress::recordsReady(db, values::Unit::Miles));
    EXPECT_EQ(find<QTableWidget>("tblRecords")->rowCount(), 0);
    EXPECT_TRUE(find<QLabel>("lblRecNote")->text().contains(QStringLiteral("stopped")));
    EXPECT_GT(find<QTableWidget>("tblShoes")->rowCount(), 0);
    EXPECT_TRUE(MessageBox::shown().empty());

    // Shown again and left to finish, the board is whole.
    tab->load();
    EXPECT_EQ(kept(), filled);
    EXPECT_EQ(find<QTableWidget>("tblRecords")->rowCount(), 8);
    EXPECT_TRUE(find<QLabel>("lblRecNote")->text().isEmpty());
}

}  // namespace kestrun::test
