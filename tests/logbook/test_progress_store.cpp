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

// Lists every schema entry as its name followed by its SQL. IFNULL keeps entries that have no SQL,
// such as SQLite's automatic index for a key, in the list.
QStringList schemaOf(const Database& db) {
    QStringList out;
    Statement st = db.prepare(
        QStringLiteral("SELECT name || ':' || IFNULL(sql, '') FROM sqlite_master ORDER BY name"));
    while (st.step()) out << st.text(0);
    return out;
}

}  // namespace

// Every entry present before must still be there with the same SQL text, so the new tables are
// added without altering the logbook's own. Calling addTables twice must still leave exactly eight
// new entries.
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
    // The second book is closed so its file can be reopened read-only. addTables then adds
    // nothing, and the readers return empty results.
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
        double done;
        int runsDone;
        double perWeek;
        int daysLeft;
    };
    // Goal 1,000 and 10 runs; only the runs up to today are done.
    const Case cases[] = {
        {{2025, 7, 2}, 19.5, 4, 980.5 / (183 / 7.0), 183},  // 2 July to 31 December
        {{2025, 12, 31}, 19.5, 4, 980.5 * 7, 1},
        {{2026, 1, 5}, 19.5, 4, 0, 0},                  // the year is over
        {{2025, 2, 1}, 5, 1, 995 / (334 / 7.0), 334},   // the runs after today are ahead
        {{2024, 6, 1}, 0, 0, 1000 / (365 / 7.0), 365},  // not begun
    };
    for (const Case& c : cases) {
        const GoalFigures f = goalFigures({2025, 1000, 10}, days, c.today);
        const std::string day = c.today.toString().toStdString();
        EXPECT_DOUBLE_EQ(f.done, c.done) << day;
        EXPECT_DOUBLE_EQ(f.left, 1000 - c.done) << day;
        EXPECT_EQ(f.runsDone, c.runsDone) << day;
        EXPECT_EQ(f.runsLeft, 10 - c.runsDone) << day;
        EXPECT_EQ(f.daysLeft, c.daysLeft) << day;
        EXPECT_NEAR(f.perWeek, c.perWeek, 1e-9) << day;
    }
    // A goal of 10 against 19.5 done leaves 0 rather than a negative amount.
    EXPECT_EQ(goalFigures({2025, 10, 0}, days, {2025, 8, 1}).left, 0);  // passed: nothing left
}

// There is one line per year that has runs, plus the current year. Past years cover the whole
// year, 365 or 366 days, and the current one stops at today. atToday is the running total on
// today's day number, 60: 3 + 4 in 2023, 6 in 2024 where day 60 is the leap day, and 5 + 2 in
// 2025, with the June run not counted.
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
    // 2024 ends at 6 + 1. In 2025, index 9 is 10 January, when the total reaches 5.
    EXPECT_EQ(lines[1].cumulative.back(), 7);
    EXPECT_EQ(lines[2].cumulative[9], 5);
    // A year without runs yet still has its line.
    EXPECT_EQ(yearLines({}, {2025, 1, 1}).size(), 1u);
}

// With a limit of 500, the warnings fall at 425 and at 500. A warning is given only when the
// distance moves from below a threshold to at or above it. A jump across both thresholds gives
// only the 100 % text, and a decrease or a threshold already passed gives none. A limit of 0 gives
// no warning, and the distance is shown with one decimal.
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
    // 433.5 of 500 is 86.7 %, shown rounded as "87 %". A zero limit has no share to show.
    EXPECT_EQ(shareText(shoeShare(433.5, 500)), QStringLiteral("87 %"));
    EXPECT_EQ(shareText(shoeShare(433.5, 0)), QString());
}

TEST(ShoeLimits, SavesWarnRetiredPairsLeaveThePickerDefaultsProposed) {
    TotalsBook t;
    ensureTables(t.book().db());
    // The fixture's main pair gets a limit of 10 and is not retired, and after the first run it
    // stands at 8.0.
    writeShoeLimit(t.book().db(), {t.shoeId, 10, false});
    const Database& db = t.book().db();
    saveRun(t.book(), t.newRun({2025, 1, 1}, 8.0, 1, 0, 0));

    // A new run of 0.6 takes the pair from 8.0 to 8.6 of 10: past 85 %.
    RunSave run = t.newRun({2025, 1, 2}, 0.6, 0, 5, 0);
    // shoeBefore is taken before the save. Run id 0 marks a new run, so none of its own distance
    // is yet on the pair.
    ShoeBefore before = shoeBefore(db, t.shoeId, 0);
    const qint64 id = saveRun(t.book(), run).run;
    EXPECT_EQ(shoeWarningAfterSave(db, before, 0.6, values::Unit::Miles),
              QStringLiteral("The shoes Blue Trainers are past 85 % of their limit: 8.6 of 10 "
                             "Miles."));
    // Edited from 0.6 to 2.5: 10.5, past 100 %; the run's own 0.6 counts once.
    before = shoeBefore(db, t.shoeId, id);
    // For an existing run, the pair's distance is split into the other runs' 8.0 and this run's
    // own 0.6. So the edited figure is 8.0 + 2.5 = 10.5 rather than 8.6 + 2.5.
    EXPECT_DOUBLE_EQ(before.others, 8.0);
    EXPECT_DOUBLE_EQ(before.ownBefore, 0.6);
    EXPECT_EQ(shoeWarningAfterSave(db, before, 2.5, values::Unit::Miles),
              QStringLiteral("The shoes Blue Trainers are past 100 % of their limit: 10.5 of 10 "
                             "Miles."));
    // Only the 0.6 was saved; the 2.5 edit was only checked for a warning, so the stored total
    // stays at 8.6.
    EXPECT_DOUBLE_EQ(shoeDistances(db).at(t.shoeId), 8.6);

    // A type's default shoe becomes the proposed shoe for runs of that type, and a type without
    // one proposes 0.
    writeTypeDefaultShoe(db, t.otherTypeId, t.otherShoeId);
    EXPECT_EQ(proposedShoe(db, t.otherTypeId), t.otherShoeId);
    EXPECT_EQ(proposedShoe(db, t.typeId), 0);
    writeShoeLimit(db, {t.otherShoeId, 0, true});
    EXPECT_EQ(proposedShoe(db, t.otherTypeId), 0);  // retired pairs are not proposed
    // A retired pair is hidden from the picker unless it is the pair the run already has, which
    // stays visible. A pair that is not retired is not hidden.
    EXPECT_TRUE(hiddenFromPicker(db, t.otherShoeId, t.shoeId));
    EXPECT_FALSE(hiddenFromPicker(db, t.otherShoeId, t.otherShoeId));  // the run's own pair
    EXPECT_FALSE(hiddenFromPicker(db, t.shoeId, 0));
    // Writing 0 as the default removes the type's entry.
    writeTypeDefaultShoe(db, t.otherTypeId, 0);
    EXPECT_TRUE(typeDefaultShoes(db).empty());
}

// Races are looked for from the given start date, so the January 2024 run is left out. A run
// counts when its day has an event with colour 3. The holiday differs only in its colour, 1, and
// the run on that day is not found. Marking the other type through writeTypeMark adds its May run
// as a race of that type.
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
    // The distance is converted from the logbook's miles to meters, and 20 minutes gives 1,200
    // seconds.
    EXPECT_NEAR(found[0].meters, 3.1 * 1609.344, 1e-9);
    EXPECT_EQ(found[0].seconds, 1200);
    EXPECT_EQ(found[1].run, typed);
    // A run found by its type has no event title, so it takes another name, here Park Loop.
    EXPECT_EQ(found[1].name, QStringLiteral("Park Loop"));
}

// Distances are read from race names given in kilometres, meters, miles or marathon fractions. A
// bare number after " / " is taken in the logbook's unit. Names whose digits are a year or an
// event number give no distance, and so does Ultramarathon, even though it contains "marathon".
TEST(Races, ARunOnARaceDayIsTheRaceOnlyAtItsDistanceOrOfARaceType) {
    struct Case {
        const char* text;
        double meters;  // 0: none
    };
    const Case cases[] = {
        {"Spring 10K", 10000},      {"Half Moon Bay 10 km", 10000},
        {"Half Marathon", 21097.5}, {"City half-marathon", 21097.5},
        {"Dublin Marathon", 42195}, {"Great South Run 10M", 10 * 1609.344},
        {"Track 5000m", 5000},      {"Turkey Trot / 4", 4 * 1609.344},  // the logbook's unit
        {"Ultramarathon", 0},       {"Boston 2024", 0},
        {"Parkrun #312", 0},
    };
    for (const Case& c : cases) {
        const auto m = raceDistanceOf(QString::fromUtf8(c.text), values::Unit::Miles);
        EXPECT_EQ(m.has_value(), c.meters > 0) << c.text;
        if (m && c.meters > 0) {
            EXPECT_NEAR(*m, c.meters, 1e-9) << c.text;
        }
    }

    TotalsBook t;
    ensureTables(t.book().db());
    const auto add = [&](const QDate& d, double miles, int m, qint64 type) {
        RunSave r = t.newRun(d, miles, 0, m, 0);
        r.run.typeId = type;
        return saveRun(t.book(), r).run;
    };
    const auto event = [&](const QDate& d, const QString& title, const QString& line1) {
        SpecialEvent race;
        race.date = d;
        race.month = d.month();
        race.specialEvent = title;
        race.line1 = line1;
        race.display = QStringLiteral("Race");
        race.color = 3;
        t.book().insertEvent(race);
    };
    // A 10 km race with a recovery run of 1.5 miles the same day.
    event({2025, 4, 6}, QStringLiteral("Riverside"), QStringLiteral("Riverside / 10K"));
    add({2025, 4, 6}, 1.5, 14, t.typeId);
    // 6.29 miles is about 10,123 m, 1.2 % over 10 km, and it still matches the 10K named in the
    // event's line; the 1.5-mile run on the same day does not.
    const qint64 tenK = add({2025, 4, 6}, 6.29, 44, t.typeId);  // 1.2 % long
    // A race that names no distance: the day's longest run is the race ...
    event({2025, 5, 10}, QStringLiteral("Club champs"), QString());
    add({2025, 5, 10}, 1.0, 9, t.typeId);
    // With no distance named, the longer run, 3.1 against 1.0, is taken as the race.
    const qint64 champs = add({2025, 5, 10}, 3.1, 21, t.typeId);
    // ... unless the runner's race type says which run it was.
    event({2025, 6, 1}, QStringLiteral("Hill race"), QString());
    add({2025, 6, 1}, 5.0, 45, t.typeId);
    // The run of the race type wins over the longer 5.0-mile run of another type.
    const qint64 hill = add({2025, 6, 1}, 4.0, 33, t.otherTypeId);
    writeTypeMark(t.book().db(), {t.otherTypeId, false, true});

    const auto found = races(t.book().db(), values::Unit::Miles, {2024, 6, 1});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].run, tenK);
    EXPECT_EQ(found[0].name, QStringLiteral("Riverside"));
    EXPECT_EQ(found[1].run, champs);
    EXPECT_EQ(found[2].run, hill);
    EXPECT_EQ(found[2].name, QStringLiteral("Hill race"));
}
