/*
 * Checks the lifetime totals figures. addToLifetimeSums folds each run into LifetimeSums, and
 * computedFigures turns those sums, the settings and a caption into display texts. lifetimeTotals
 * reads through a totals row in the logbook: the first computation writes the row, and later calls
 * show it unchanged until markLifetimeStale forces a recompute. searchTotals computes the same
 * figures over a SELECT without writing that row.
 */
#include "TotalsFixture.h"

#include "logbook/Condition.h"
#include "logbook/LifetimeTotals.h"

#include <gtest/gtest.h>

using namespace kestrun;
using kestrun::test::TotalsBook;

namespace {

// Sets only the total distance, total pace text, weight and date; every other run field keeps its
// default.
kestrun::Run runOf(double miles, const char* pace, double weight = 0, const QDate& date = {}) {
    kestrun::Run r;
    r.disttot = miles;
    r.paceTot = QString::fromLatin1(pace);
    r.weight = weight;
    r.date = date;
    return r;
}

// Folds the runs in order into one LifetimeSums under a single set of settings.
LifetimeSums sumsOf(const std::vector<kestrun::Run>& runs, const LifetimeSettings& s = {}) {
    LifetimeSums sums;
    for (const kestrun::Run& r : runs) addToLifetimeSums(sums, r, s);
    return sums;
}

}  // namespace

// The 3 and 5 mile runs give 2 runs, 8.00 miles and an average of 4.00. Their paces, 8:00 and
// 9:00, average to 8:30. The zero-distance run adds only its 10 minutes to the run time.
TEST(LifetimeTotals, RunsWithoutDistanceCountNowhereButInTheirTime) {
    kestrun::Run zero = runOf(0, "");
    zero.mintot = 10;
    const LifetimeSums s = sumsOf({runOf(3.0, "   8:00"), runOf(5.0, "   9:00"), zero});
    const LifetimeFigures f = computedFigures(s, {}, allRecordsCaption());
    EXPECT_EQ(f.totruns, QStringLiteral("2"));
    EXPECT_EQ(f.totmiles, QStringLiteral("8.00"));
    EXPECT_EQ(f.distAve, QStringLiteral("4.00"));
    EXPECT_EQ(f.distBest, QStringLiteral("5.00"));
    EXPECT_EQ(f.distWorst, QStringLiteral("3.00"));
    EXPECT_EQ(f.runtime, QStringLiteral("0:10:00"));
    EXPECT_EQ(f.paceAve, QStringLiteral("8:30"));
    EXPECT_EQ(f.paceBest, QStringLiteral("8:00"));
    EXPECT_EQ(f.paceWorst, QStringLiteral("9:00"));
    EXPECT_EQ(f.caption, QStringLiteral("Totals for: All Records"));
}

// (479 + 480) / 2 = 479.5 s, which is 7 minutes and 59.5 seconds. The seconds round to 60, which
// carries into 8:00.
TEST(LifetimeTotals, PaceAverageCarriesSixtySeconds) {
    const LifetimeFigures f =
        computedFigures(sumsOf({runOf(1, "   7:59"), runOf(1, "   8:00")}), {}, {});
    EXPECT_EQ(f.paceAve, QStringLiteral("8:00"));
}

// A run without pace text leaves every pace label empty. Sums with no runs still give "0" runs and
// "0.00" average distance.
TEST(LifetimeTotals, NoPaceLeavesThePaceLabelsBlank) {
    const LifetimeFigures f = computedFigures(sumsOf({runOf(2, "")}), {}, {});
    EXPECT_EQ(f.paceAve, QString());
    EXPECT_EQ(f.paceBest, QString());
    const LifetimeFigures empty = computedFigures(LifetimeSums{}, {}, {});
    EXPECT_EQ(empty.totruns, QStringLiteral("0"));
    EXPECT_EQ(empty.distAve, QStringLiteral("0.00"));
}

// Only runs on or after the watch date count toward it. The run of 28 Feb is left out, so the
// watch distance is 2.5 + 1 = 3.50. Without a watch date the watch is hidden.
TEST(LifetimeTotals, WatchCountsFromItsDateOn) {
    LifetimeSettings s;
    s.watchDateKey = QStringLiteral("20240301");
    s.watchDateText = QStringLiteral("3/1/2024");
    const LifetimeSums sums = sumsOf(
        {runOf(4, "   8:00", 0, QDate(2024, 2, 28)), runOf(2.5, "   8:00", 0, QDate(2024, 3, 1)),
         runOf(1, "   8:00", 0, QDate(2025, 1, 1))},
        s);
    const LifetimeFigures f = computedFigures(sums, s, {});
    EXPECT_TRUE(f.showWatch);
    EXPECT_EQ(f.watchCaption, QStringLiteral(" Watch:3/1/2024"));
    EXPECT_EQ(f.watchDist, QStringLiteral("3.50"));
    EXPECT_FALSE(computedFigures(sums, {}, {}).showWatch);
}

// The run with weight 0 gives no weight, so the shown pair comes from 145 and 150. Without
// trackWeight the weight is hidden.
TEST(LifetimeTotals, WeightsAndCalories) {
    LifetimeSettings s;
    s.trackWeight = true;
    std::vector<kestrun::Run> runs = {runOf(3, "   8:00", 0), runOf(3, "   8:00", 150),
                                      runOf(3, "   8:00", 145)};
    for (kestrun::Run& r : runs) r.calories = 301;
    const LifetimeFigures f = computedFigures(sumsOf(runs, s), s, {});
    EXPECT_TRUE(f.showWeight);
    EXPECT_EQ(f.weight, QStringLiteral("145 / 150"));
    EXPECT_EQ(f.totalCalories, QStringLiteral("301"));
    EXPECT_FALSE(computedFigures(sumsOf(runs), {}, {}).showWeight);
}

// The fresh computation writes the row with thousands separators. When the figures are read back
// from that row, some of them take other shapes: "1,234.5" for the total and "1234.50" for the
// best distance.
TEST(LifetimeTotals, CachedRowIsWrittenOnceAndShownInItsOwnShapes) {
    TotalsBook t;
    LifetimeSettings s;
    s.trackWeight = true;
    kestrun::Run r = runOf(1234.5, "   8:00", 150);
    r.date = QDate(2024, 5, 1);
    r.calories = 2000;
    t.book().insertRun(r);
    const LifetimeFigures fresh = lifetimeTotals(t.book(), s);
    EXPECT_FALSE(fresh.fromCache);
    EXPECT_EQ(fresh.totmiles, QStringLiteral("1,234.50"));
    const TotalsRow row = *t.book().lifetimeRow();
    EXPECT_EQ(row.noRuns, QStringLiteral("1"));
    EXPECT_EQ(row.totalMiles, QStringLiteral("1,234.50"));
    EXPECT_EQ(row.calories, QStringLiteral("2,000"));

    // The runs change behind the cache's back: the cache is still shown.
    t.book().insertRun(runOf(5, "   9:00"));
    const LifetimeFigures cached = lifetimeTotals(t.book(), s);
    EXPECT_TRUE(cached.fromCache);
    EXPECT_EQ(cached.totmiles, QStringLiteral("1,234.5"));
    EXPECT_EQ(cached.totruns, QStringLiteral("1"));
    EXPECT_EQ(cached.totalCalories, QStringLiteral("2,000"));
    EXPECT_EQ(cached.weight, QStringLiteral("150 / 150"));
    EXPECT_EQ(cached.distBest, QStringLiteral("1234.50"));

    t.book().markLifetimeStale();
    EXPECT_EQ(lifetimeTotals(t.book(), s).totruns, QStringLiteral("2"));
}

// Each pace is stored in the logbook and also kept in memory. The figures recomputed from the
// stored texts must match those computed from the runs in memory, for best, worst and average
// alike.
TEST(LifetimeTotals, StoredPacesOfEveryShapeReadAsTheRunsDo) {
    // The recompute reads the stored bytes; a run in memory reads its text.
    const char* const paces[] = {"   7:30", " 10:05", "7:30.5",  "7:3x",      "\t6:30",
                                 "12",      ":45",    "  -1:30", "7:",        "1234567890:05",
                                 "9:07 ",   "+8:10",  "  5:5",   "0007:0040", "  4:00"};
    TotalsBook t;
    std::vector<kestrun::Run> runs;
    for (const char* pace : paces) {
        runs.push_back(runOf(1, pace, 0, QDate(2020, 1, 1)));
        t.book().insertRun(runs.back());
    }
    const LifetimeFigures stored = lifetimeTotals(t.book(), {});
    const LifetimeFigures inMemory = computedFigures(sumsOf(runs), {}, allRecordsCaption());
    EXPECT_EQ(stored.paceAve, inMemory.paceAve);
    EXPECT_EQ(stored.paceBest, inMemory.paceBest);
    EXPECT_EQ(stored.paceWorst, inMemory.paceWorst);
    EXPECT_EQ(stored.paceBest, QStringLiteral("0:45"));
    EXPECT_EQ(stored.paceWorst, QStringLiteral("1234567890:05"));
}

// With no runs the row is written with 0 runs, yet lifetimeRowValid does not accept it, so the
// next call computes again.
TEST(LifetimeTotals, EmptyLogbookStaysStale) {
    TotalsBook t;
    lifetimeTotals(t.book(), {});
    EXPECT_EQ(t.book().lifetimeRow()->noRuns, QStringLiteral("0"));
    EXPECT_FALSE(lifetimeRowValid(t.book().lifetimeRow()));
    // A logbook without the row gets one.
    t.book().db().exec(QStringLiteral("DELETE FROM totals"));
    t.book().insertRun(runOf(2, "   8:00"));
    lifetimeTotals(t.book(), {});
    EXPECT_TRUE(lifetimeRowValid(t.book().lifetimeRow()));
}

// quotedText makes the apostrophe safe inside the SQL, so only the O'Brien Loop run is summed. The
// row, marked stale beforehand, still shows 0 runs afterwards, which shows the search did not
// write it.
TEST(LifetimeTotals, SearchTotalsCoverTheSearchAndNeverWriteTheRow) {
    TotalsBook t;
    kestrun::Run a = runOf(3, "   8:00");
    a.course = QStringLiteral("O'Brien Loop");
    t.book().insertRun(a);
    t.book().insertRun(runOf(5, "   9:00"));
    t.book().markLifetimeStale();
    const QString sql = QStringLiteral("SELECT * FROM [runs]  WHERE [Course]= ") +
                        quotedText(QStringLiteral("O'Brien Loop")) +
                        QStringLiteral("  order by Date desc");
    const LifetimeFigures f =
        searchTotals(t.book(), {}, sql, QStringLiteral("Course = O'Brien Loop"));
    EXPECT_EQ(f.caption, QStringLiteral("Course = O'Brien Loop"));
    EXPECT_EQ(f.totruns, QStringLiteral("1"));
    EXPECT_EQ(f.totmiles, QStringLiteral("3.00"));
    EXPECT_EQ(t.book().lifetimeRow()->noRuns, QStringLiteral("0"));
    // A condition naming a column the runs table lacks throws ConditionError instead of returning
    // figures.
    EXPECT_THROW(searchTotals(t.book(), {}, QStringLiteral("SELECT * FROM [runs] WHERE [Nope]=1"),
                              QString()),
                 ConditionError);
}
