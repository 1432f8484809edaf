// What the run entry screen does for the Progress tab: a save that sets a
// record or wears a pair past its limit says so, retired pairs leave the
// shoe picker, and a type proposes its default pair.
#include "RunEntryFixture.h"

#include "logbook/ProgressStore.h"
#include "logbook/RecordBoard.h"
#include "logbook/SaveRun.h"
#include "logbook/ShoeLimits.h"

#include <QAbstractItemView>
#include <QTableView>

namespace kestrun::test {
namespace {

class RunEntryProgress : public RunEntryTest {
  protected:
    void SetUp() override {
        RunEntryTest::SetUp();
        park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3.11"), true);
        easy = addItem(CatalogKind::Type, QStringLiteral("Easy"),
                       [](CatalogItem& t) { t.isDefault = true; });
        tempo = addItem(CatalogKind::Type, QStringLiteral("Tempo"));
        trainers = addItem(CatalogKind::Shoe, QStringLiteral("Trainers"),
                           [](CatalogItem& s) { s.isDefault = true; });
        racers = addItem(CatalogKind::Shoe, QStringLiteral("Racers"));
        old = addItem(CatalogKind::Shoe, QStringLiteral("Old Pair"));
        progress::ensureTables(log->db());
    }
    // A run saved as the screen saves it.
    qint64 saved(const QDate& date, double miles, int m, int s, qint64 shoe,
                 const QString& shoeName) {
        RunSave save;
        kestrun::Run& r = save.run;
        r.date = date;
        r.course = QStringLiteral("Park Loop");
        r.courseId = park;
        r.type = QStringLiteral("Easy");
        r.typeId = easy;
        r.shoe = shoeName;
        r.shoeId = shoe;
        r.disttot = miles;
        r.mintot = m;
        r.sectot = s;
        r.paceTot = values::runPaceText(*values::paceSeconds(m * 60.0 + s, miles));
        save.laps.push_back(Lap{0, 0, miles, 0, double(m), double(s), {}});
        return saveRun(*log, save).run;
    }
    qint64 park = 0, easy = 0, tempo = 0, trainers = 0, racers = 0, old = 0;
};

}  // namespace

TEST_F(RunEntryProgress, SaveTellsTheNewRecordAndTheWornPair) {
    saved({2024, 3, 12}, 3.11, 21, 46, trainers, QStringLiteral("Trainers"));
    saved({2024, 4, 2}, 3.11, 40, 0, trainers, QStringLiteral("Trainers"));
    progress::prepareRecords(log->db(), values::Unit::Miles);
    progress::writeShoeLimit(log->db(), {trainers, 10, false});

    open();  // the course's 3.11 miles, the default type and pair
    typeAndLeave(row("Min", 0), QStringLiteral("21"));
    typeAndLeave(row("Sec", 0), QStringLiteral("14"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().text,
              QStringLiteral("New record: 5 km in 21:14, 0:32 faster than 12 March 2024\n"
                             "The shoes Trainers are past 85 % of their limit: 9.3 of 10 Miles."));
    EXPECT_FALSE(screen->isVisible());

    // A slower run past the limit: no record, the second warning.
    MessageBox::clearShown();
    open();
    typeAndLeave(row("Min", 0), QStringLiteral("25"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().text,
              QStringLiteral("The shoes Trainers are past 100 % of their limit: 12.4 of 10 "
                             "Miles."));
}

TEST_F(RunEntryProgress, ASaveTellsTheRecordThoughTheRecordsWereNeverShown) {
    // Runs saved, but the best times never worked out (the board never shown).
    saved({2024, 3, 12}, 3.11, 21, 46, trainers, QStringLiteral("Trainers"));
    saved({2024, 4, 2}, 3.11, 23, 0, trainers, QStringLiteral("Trainers"));
    ASSERT_FALSE(progress::recordsReady(log->db(), values::Unit::Miles));

    open();
    typeAndLeave(row("Min", 0), QStringLiteral("21"));
    typeAndLeave(row("Sec", 0), QStringLiteral("14"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().text,
              QStringLiteral("New record: 5 km in 21:14, 0:32 faster than 12 March 2024"));
    EXPECT_TRUE(progress::recordsReady(log->db(), values::Unit::Miles));
}

TEST_F(RunEntryProgress, ARetiredPairTypedByNameIsToldOfOnce) {
    const qint64 withOld = saved({2024, 5, 1}, 3.11, 25, 0, old, QStringLiteral("Old Pair"));
    progress::writeShoeLimit(log->db(), {old, 500, true});
    const QString told = QStringLiteral(
        "The shoes Old Pair are retired. The run is saved with them unless you choose another "
        "pair.");

    open();
    typeAndLeave(w<QComboBox>(QStringLiteral("Shoes")), QStringLiteral("Old Pair"));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().text, told);
    EXPECT_EQ(text(QStringLiteral("Shoes")), QStringLiteral("Old Pair"));  // taken all the same
    // Left again with the same pair: told once is enough; a pair in use is no news.
    typeAndLeave(w<QComboBox>(QStringLiteral("Shoes")), QStringLiteral("Old Pair"));
    typeAndLeave(w<QComboBox>(QStringLiteral("Shoes")), QStringLiteral("Racers"));
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    screen.reset();

    // The run saved with the retired pair keeps it without a word.
    MessageBox::clearShown();
    open(withOld);
    typeAndLeave(w<QComboBox>(QStringLiteral("Shoes")), QStringLiteral("Old Pair"));
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(RunEntryProgress, RetiredPairsLeaveThePickerAndTypesProposeTheirPair) {
    const qint64 withOld = saved({2024, 5, 1}, 3.11, 25, 0, old, QStringLiteral("Old Pair"));
    progress::writeShoeLimit(log->db(), {old, 500, true});
    progress::writeTypeDefaultShoe(log->db(), tempo, racers);

    const auto hidden = [&] {
        QStringList names;
        auto* c = w<QComboBox>(QStringLiteral("Shoes"));
        auto* view = static_cast<QTableView*>(c->view());
        for (int r = 0; r < c->model()->rowCount(); ++r)
            if (view->isRowHidden(r)) names << c->model()->index(r, 0).data().toString();
        return names;
    };
    open();
    EXPECT_EQ(hidden(), QStringList{QStringLiteral("Old Pair")});
    typeAndLeave(w<QComboBox>(QStringLiteral("Types")), QStringLiteral("Tempo"));
    EXPECT_EQ(text(QStringLiteral("Shoes")), QStringLiteral("Racers"));
    screen.reset();

    // The run saved with the retired pair still shows it.
    open(withOld);
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(text(QStringLiteral("Shoes")), QStringLiteral("Old Pair"));
}

}  // namespace kestrun::test
