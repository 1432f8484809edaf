#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/ProgressStore.h"
#include "logbook/Runners.h"
#include "logbook/Values.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>

using namespace kestrun;
using kestrun::test::ProgramFolder;

// The demonstration logbook must hold what the program itself would have
// written: run totals and paces that follow from the laps, and items no run
// has been counted for yet showing their blank markers.
TEST(SampleLogbook, RunTotalsFollowFromTheirLaps) {
    ProgramFolder folder;
    Logbook book(folder.file("sample.mdb"), Database::Mode::ReadOnly);
    const std::vector<kestrun::Run> runs = book.allRunsByDate();
    ASSERT_GT(runs.size(), 300u);
    EXPECT_GE(runs.front().date.daysTo(runs.back().date), 600);
    std::set<int> runNos;
    for (const kestrun::Run& r : runs) {
        const std::vector<Lap> laps = book.laps(r.run);
        ASSERT_FALSE(laps.empty()) << r.run;
        double h = 0, m = 0, s = 0, d = 0;
        for (size_t i = 0; i < laps.size(); ++i) {
            EXPECT_EQ(laps[i].lap, int(i));
            h += laps[i].hrs;
            m += laps[i].min;
            s += laps[i].sec;
            d += laps[i].dist;
        }
        const values::TimeParts t = values::carryTimeParts(h, m, s);
        EXPECT_EQ(r.totalTime, values::runTimeText(t.hours, t.minutes, t.seconds));
        EXPECT_EQ(r.totalTime.size(), 8);
        EXPECT_NEAR(r.disttot, d, 0.005);
        EXPECT_EQ(r.paceTot,
                  values::storedPaceText(*values::paceSeconds(t.totalSeconds(), r.disttot)));
        EXPECT_EQ(r.paceTot.indexOf(':'), 4);  // first colon at position 5
        EXPECT_EQ(r.course, book.catalogItem(CatalogKind::Course, r.courseId)->name);
        EXPECT_EQ(r.type, book.catalogItem(CatalogKind::Type, r.typeId)->name);
        EXPECT_EQ(r.shoe, book.catalogItem(CatalogKind::Shoe, r.shoeId)->name);
        runNos.insert(r.runNo);
    }
    EXPECT_EQ(runNos.size(), runs.size());
    EXPECT_EQ(book.highestRunNo(), int(runs.size()));
}

TEST(SampleLogbook, HoldsEveryKindOfRecord) {
    ProgramFolder folder;
    Logbook book(folder.file("sample.mdb"), Database::Mode::ReadOnly);
    for (CatalogKind kind :
         {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
        const auto items = book.catalogItems(kind);
        EXPECT_GE(items.size(), 3u);
        // The statistics were made by Reset Totals: each item counts its runs.
        int used = 0;
        for (const CatalogItem& c : items) {
            EXPECT_EQ(c.noRuns, int(book.runsOf(kind, c.id).size())) << c.name.toStdString();
            used += c.noRuns > 0;
        }
        EXPECT_GE(used, 2);
    }
    const auto courses = book.catalogItems(CatalogKind::Course);
    EXPECT_TRUE(courses.front().isDefault);  // the default item comes first
    EXPECT_EQ(courses.front().map, "map.bmp");
    EXPECT_NE(courses.front().bestTime, values::kBlankTime);
    EXPECT_EQ(courses.front().lastTime.size(), 8);
    // The lifetime totals are cached for the sample runner (weight, watch).
    const auto totals = book.lifetimeRow();
    ASSERT_TRUE(totals);
    Statement runs = book.db().prepare("SELECT count(*) FROM runs WHERE disttot > 0");
    ASSERT_TRUE(runs.step());
    EXPECT_EQ(QString(totals->noRuns).remove(',').toInt(), runs.integer(0));
    EXPECT_FALSE(totals->watchDist.isEmpty());
    EXPECT_FALSE(totals->weightLow.isEmpty());
    for (const CatalogItem& t : book.catalogItems(CatalogKind::Type)) {
        EXPECT_TRUE(QStringList({"Yellow", "Blue", "Red", "Green", "Orange", "Purple"})
                        .contains(t.display.section('/', 0, 0)))
            << t.display.toStdString();
    }
    std::set<int> kinds;
    bool repeatingBirthday = false;
    for (const SpecialEvent& e : book.allEventsByDate()) {
        kinds.insert(e.color);
        EXPECT_EQ(e.month, e.date.month());
        if (e.specialEvent == "Birthday" && e.repeat) repeatingBirthday = true;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(repeatingBirthday);
    // The race events are run at the distances they name, so the Progress
    // tab's predictions have races to show.
    const auto raced = progress::races(book.db(), values::Unit::Miles, QDate(2025, 1, 1));
    EXPECT_GE(raced.size(), 1u);
    for (const predictions::Race& r : raced) EXPECT_NEAR(r.meters, 3.1 * 1609.344, 1.0);
    // Multi-line texts are kept in their stored form.
    EXPECT_TRUE(fromStoredText(courses.front().route).contains('\n'));
    EXPECT_FALSE(QImage(folder.file("map.bmp")).isNull());
}

TEST(SampleLogbook, RunnerOneOwnsIt) {
    ProgramFolder folder;
    RunnersFile runners(folder.file("preferences.mdb"));
    const auto r = runners.runner(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->logName, "sample.mdb");
    Database sample(folder.file("sample.mdb"), Database::Mode::ReadOnly);
    Statement st = sample.prepare("SELECT runner FROM preferences");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), r->runner);
}
