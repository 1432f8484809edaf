// The Progress tab's own tables, goals against the year, shoe limits and
// the races predictions are made from, on real logbook files.
#include "TotalsFixture.h"

#include "logbook/Goals.h"
#include "logbook/ProgressStore.h"
#include "logbook/ShoeLimits.h"

#include <gtest/gtest.h>

using namespace kestrun;
using namespace kestrun::progress;
using kestrun::test::TotalsBook;

namespace {

QStringList schemaOf(const Database& db) {
    QStringList out;
    Statement st = db.prepare(
        QStringLiteral("SELECT name || ':' || IFNULL(sql, '') FROM sqlite_master ORDER BY name"));
    while (st.step()) out << st.text(0);
    return out;
}

}  // namespace

TEST(ProgressTables, AddedBesideTheLogbooksOwnTablesWhichStayAsTheyAre) {
    TotalsBook t;
    const QStringList before = schemaOf(t.book().db());
    ASSERT_FALSE(hasTables(t.book().db()));
    addTables(t.book());
    addTables(t.book());  // a second opening changes nothing
    const QStringList after = schemaOf(t.book().db());
    for (const QString& entry : before) EXPECT_TRUE(after.contains(entry)) << entry.toStdString();
    EXPECT_EQ(after.size(), before.size() + 8);  // six tables, an index, a key's index
    EXPECT_TRUE(hasTables(t.book().db()));

    // A logbook open read-only is left alone and reads as empty.
    TotalsBook other;
    other.close();
    Logbook readOnly(other.path(), Database::Mode::ReadOnly);
    addTables(readOnly);
    EXPECT_FALSE(hasTables(readOnly.db()));
    EXPECT_TRUE(shoeLimits(readOnly.db()).empty());
    EXPECT_FALSE(goal(readOnly.db(), 2025));
}

TEST(Goals, FiguresFromTodayToTheYearsEnd) {
    const std::vector<DayTotal> days{{{2024, 12, 31}, 9, 1},
                                     {{2025, 1, 2}, 5, 1},
                                     {{2025, 3, 1}, 10.5, 2},
                                     {{2025, 7, 1}, 4, 1}};
    struct Case {
        QDate today;
        double perWeek;
        int daysLeft;
    };
    // Goal 1,000 with 19.5 done: 980.5 left.
    const Case cases[] = {
        {{2025, 7, 2}, 980.5 / (183 / 7.0), 183},  // 2 July to 31 December
        {{2025, 12, 31}, 980.5 * 7, 1},
        {{2026, 1, 5}, 0, 0},                      // the year is over
        {{2024, 6, 1}, 980.5 / (365 / 7.0), 365},  // not begun
    };
    for (const Case& c : cases) {
        const GoalFigures f = goalFigures({2025, 1000, 10}, days, c.today);
        EXPECT_DOUBLE_EQ(f.done, 19.5);
        EXPECT_DOUBLE_EQ(f.left, 980.5);
        EXPECT_EQ(f.runsDone, 4);
        EXPECT_EQ(f.runsLeft, 6);
        EXPECT_EQ(f.daysLeft, c.daysLeft) << c.today.toString().toStdString();
        EXPECT_NEAR(f.perWeek, c.perWeek, 1e-9) << c.today.toString().toStdString();
    }
    EXPECT_EQ(goalFigures({2025, 10, 0}, days, {2025, 8, 1}).left, 0);  // passed: nothing left
}

TEST(Goals, YearLinesMeetAtTheSameDayOfTheYear) {
    const std::vector<DayTotal> days{{{2023, 1, 1}, 3, 1},  {{2023, 3, 1}, 4, 1},
                                     {{2024, 2, 29}, 6, 1}, {{2024, 12, 31}, 1, 1},
                                     {{2025, 1, 10}, 5, 1}, {{2025, 2, 1}, 2, 1},
                                     {{2025, 6, 1}, 50, 1}};  // after today: not yet run
    const auto lines = yearLines(days, {2025, 3, 1});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].cumulative.size(), 365u);
    EXPECT_EQ(lines[1].cumulative.size(), 366u);
    EXPECT_EQ(lines[2].cumulative.size(), 60u);  // 1 January to 1 March
    // Day 60 is 1 March in 2023 and 2025, 29 February in 2024.
    EXPECT_EQ(lines[0].atToday, 7);
    EXPECT_EQ(lines[1].atToday, 6);
    EXPECT_EQ(lines[2].atToday, 7);
    EXPECT_EQ(lines[1].cumulative.back(), 7);
    EXPECT_EQ(lines[2].cumulative[9], 5);
    // A year without runs yet still has its line.
    EXPECT_EQ(yearLines({}, {2025, 1, 1}).size(), 1u);
}

TEST(ShoeLimits, WarnOnceAtEightyFiveAndAgainAtAHundred) {
    struct Case {
        double before, after;
        const char* text;
    };
    const Case cases[] = {
        {420, 424, ""},
        {420, 425, "The shoes Racers are past 85 % of their limit: 425.0 of 500 Miles."},
        {425, 430, ""},  // already past: said once
        {496, 503.5, "The shoes Racers are past 100 % of their limit: 503.5 of 500 Miles."},
        {400, 510, "The shoes Racers are past 100 % of their limit: 510.0 of 500 Miles."},
        {510, 520, ""},
        {430, 420, ""},  // a shorter run edited in
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            shoeWarning(QStringLiteral("Racers"), 500, c.before, c.after, values::Unit::Miles),
            QString::fromUtf8(c.text))
            << c.before << " " << c.after;
    EXPECT_EQ(shoeWarning(QStringLiteral("Racers"), 0, 0, 900, values::Unit::Miles), QString());
    EXPECT_EQ(shareText(shoeShare(433.5, 500)), QStringLiteral("87 %"));
    EXPECT_EQ(shareText(shoeShare(433.5, 0)), QString());
}

TEST(ShoeLimits, SavesWarnRetiredPairsLeaveThePickerDefaultsProposed) {
    TotalsBook t;
    ensureTables(t.book().db());
    writeShoeLimit(t.book().db(), {t.shoeId, 10, false});
    const Database& db = t.book().db();
    saveRun(t.book(), t.newRun({2025, 1, 1}, 8.0, 1, 0, 0));

    // A new run of 0.6 takes the pair from 8.0 to 8.6 of 10: past 85 %.
    RunSave run = t.newRun({2025, 1, 2}, 0.6, 0, 5, 0);
    ShoeBefore before = shoeBefore(db, t.shoeId, 0);
    const qint64 id = saveRun(t.book(), run).run;
    EXPECT_EQ(shoeWarningAfterSave(db, before, 0.6, values::Unit::Miles),
              QStringLiteral("The shoes Blue Trainers are past 85 % of their limit: 8.6 of 10 "
                             "Miles."));
    // Edited from 0.6 to 2.5: 10.5, past 100 %; the run's own 0.6 counts once.
    before = shoeBefore(db, t.shoeId, id);
    EXPECT_DOUBLE_EQ(before.others, 8.0);
    EXPECT_DOUBLE_EQ(before.ownBefore, 0.6);
    EXPECT_EQ(shoeWarningAfterSave(db, before, 2.5, values::Unit::Miles),
              QStringLiteral("The shoes Blue Trainers are past 100 % of their limit: 10.5 of 10 "
                             "Miles."));
    EXPECT_DOUBLE_EQ(shoeDistances(db).at(t.shoeId), 8.6);

    writeTypeDefaultShoe(db, t.otherTypeId, t.otherShoeId);
    EXPECT_EQ(proposedShoe(db, t.otherTypeId), t.otherShoeId);
    EXPECT_EQ(proposedShoe(db, t.typeId), 0);
    writeShoeLimit(db, {t.otherShoeId, 0, true});
    EXPECT_EQ(proposedShoe(db, t.otherTypeId), 0);  // retired pairs are not proposed
    EXPECT_TRUE(hiddenFromPicker(db, t.otherShoeId, t.shoeId));
    EXPECT_FALSE(hiddenFromPicker(db, t.otherShoeId, t.otherShoeId));  // the run's own pair
    EXPECT_FALSE(hiddenFromPicker(db, t.shoeId, 0));
    writeTypeDefaultShoe(db, t.otherTypeId, 0);
    EXPECT_TRUE(typeDefaultShoes(db).empty());
}

TEST(Races, RaceEventsAndRaceTypesOfTheLastYear) {
    TotalsBook t;
    ensureTables(t.book().db());
    const auto add = [&](const QDate& d, double miles, int m, qint64 type) {
        RunSave r = t.newRun(d, miles, 0, m, 0);
        r.run.typeId = type;
        return saveRun(t.book(), r).run;
    };
    const qint64 raced = add({2025, 4, 6}, 3.1, 20, t.typeId);
    add({2025, 4, 7}, 3.1, 25, t.typeId);  // no race that day
    const qint64 typed = add({2025, 5, 6}, 6.2, 44, t.otherTypeId);
    add({2024, 1, 6}, 3.1, 19, t.otherTypeId);  // too old
    SpecialEvent race;
    race.date = {2025, 4, 6};
    race.month = 4;
    race.specialEvent = QStringLiteral("Spring 5K");
    race.display = QStringLiteral("Race");
    race.color = 3;
    t.book().insertEvent(race);
    SpecialEvent holiday = race;
    holiday.date = {2025, 4, 7};
    holiday.color = 1;
    t.book().insertEvent(holiday);

    EXPECT_EQ(races(t.book().db(), values::Unit::Miles, {2024, 6, 1}).size(), 1u);
    writeTypeMark(t.book().db(), {t.otherTypeId, false, true});
    const auto found = races(t.book().db(), values::Unit::Miles, {2024, 6, 1});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].run, raced);
    EXPECT_EQ(found[0].name, QStringLiteral("Spring 5K"));
    EXPECT_NEAR(found[0].meters, 3.1 * 1609.344, 1e-9);
    EXPECT_EQ(found[0].seconds, 1200);
    EXPECT_EQ(found[1].run, typed);
    EXPECT_EQ(found[1].name, QStringLiteral("Park Loop"));
}
