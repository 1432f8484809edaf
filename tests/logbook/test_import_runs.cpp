// What an activity of a watch file becomes as a run, its status, and the
// import's transaction, on real logbook files.
#include "TotalsFixture.h"

#include "logbook/ImportRuns.h"
#include "logbook/MultiLine.h"
#include "logbook/ResetTotals.h"
#include "logbook/Runners.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTimeZone>

using namespace kestrun;
using namespace kestrun::importing;
using kestrun::test::TotalsBook;

namespace {

// Metres in an international mile, used to turn mile distances into the metres a watch reports.
constexpr double kMile = 1609.344;

// Builds a running activity whose timer, elapsed and moving seconds all equal the given time; each
// lap pair is metres and seconds, and the seconds fill both of the lap's time fields.
watch::WatchActivity activity(const QDateTime& startUtc, int offset, double meters, double timer,
                              std::vector<std::pair<double, double>> laps = {}) {
    watch::WatchActivity a;
    a.sport = QStringLiteral("running");
    a.startUtc = startUtc;
    a.utcOffsetSeconds = offset;
    a.meters = meters;
    a.timerSeconds = timer;
    a.elapsedSeconds = timer;
    a.movingSeconds = timer;
    for (const auto& [m, t] : laps) a.laps.push_back({m, t, t});
    return a;
}

// The content starts with the name, so files with different names hash differently and the same
// name always gives the same SHA-256, which lets the import recognise a file it has seen before.
watch::WatchFile file(const QString& name, std::vector<watch::WatchActivity> activities,
                      watch::Format format = watch::Format::Fit) {
    watch::WatchFile f;
    f.name = name;
    f.format = format;
    f.content = name.toUtf8() + QByteArray(200, 'x');
    f.sha256 = QCryptographicHash::hash(f.content, QCryptographicHash::Sha256).toHex();
    f.activities = std::move(activities);
    return f;
}

// 10:00 UTC on 1 May 2024, the start most tests use.
const QDateTime kMorning(QDate(2024, 5, 1), QTime(10, 0, 0), Qt::UTC);

// Settings as if read from a miles logbook with two courses and a default type and shoe.
ImportSettings milesSettings() {
    ImportSettings s;
    s.unit = values::Unit::Miles;
    s.courses = {{QStringLiteral("Park Loop"), 3.5}, {QStringLiteral("Hill Road"), 5.0}};
    s.defaultType = QStringLiteral("Easy");
    s.defaultShoe = QStringLiteral("Blue Trainers");
    return s;
}

// Callers pass files that hold one activity or an error, so exactly one row is expected.
ImportRow onlyRow(const watch::WatchFile& f, const ImportSettings& s = milesSettings()) {
    const std::vector<ImportRow> rows = rowsOfFile(f, s);
    EXPECT_EQ(rows.size(), 1u);
    return rows.front();
}

struct LapText {
    double dist;
    int h, m, s;
};
// Casts each lap's hours, minutes and seconds to whole numbers so the expected times compare as
// integers.
std::vector<LapText> lapTexts(const std::vector<Lap>& laps) {
    std::vector<LapText> out;
    for (const Lap& l : laps) out.push_back({l.dist, int(l.hrs), int(l.min), int(l.sec)});
    return out;
}

}  // namespace

// Each lap's distance and time come from rounding the running totals where the lap ends and then
// subtracting, so the laps add up to the run. In the first case the cumulative times 480.4, 960.0,
// 1441.5 and 1681.7 round to 480, 960, 1442 and 1682, which gives laps of 480, 480, 482 and 240
// seconds.
TEST(ImportRows, LapsAddUpToTheRunWithTheShortLastLapShort) {
    struct Case {
        const char* what;
        values::Unit unit;
        double meters, timer;
        std::vector<std::pair<double, double>> laps;
        std::vector<LapText> expected;
    };
    const Case cases[] = {
        {"three miles and a half mile",
         values::Unit::Miles,
         3.5 * kMile,
         1681.7,
         {{kMile, 480.4}, {kMile, 479.6}, {kMile, 481.5}, {kMile / 2, 240.2}},
         {{1.0, 0, 8, 0}, {1.0, 0, 8, 0}, {1.0, 0, 8, 2}, {0.5, 0, 4, 0}}},
        // Boundaries rounded where they fall: 0.77, 1.53, 2.30 miles.
        {"laps that do not round evenly",
         values::Unit::Miles,
         3 * 1234.5,
         1500,
         {{1234.5, 500}, {1234.5, 500}, {1234.5, 500}},
         {{0.77, 0, 8, 20}, {0.76, 0, 8, 20}, {0.77, 0, 8, 20}}},
        {"kilometres with a short last lap",
         values::Unit::Kilometres,
         5300,
         1650.6,
         {{1000, 300.2}, {1000, 310.3}, {1000, 305}, {1000, 301}, {1000, 299.9}, {300, 134.2}},
         // Seconds rounded where each lap ends: 300, 611, 916, 1217, 1516, 1651.
         {{1, 0, 5, 0}, {1, 0, 5, 11}, {1, 0, 5, 5}, {1, 0, 5, 1}, {1, 0, 4, 59}, {0.3, 0, 2, 15}}},
        {"no laps: one lap holds the run",
         values::Unit::Kilometres,
         10012,
         3725.4,
         {},
         {{10.01, 1, 2, 5}}},
    };
    // In the uneven case each 1234.5 m lap is 0.7671 mi, so the rounded ends give laps of 0.77,
    // 0.76 and 0.77. With no laps the whole run is one lap: 10012 m is 10.01 km, and 3725.4 s
    // rounds to 3725, or 1:02:05.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportSettings s = milesSettings();
        s.unit = c.unit;
        const ImportRow row =
            onlyRow(file("a.fit", {activity(kMorning, 0, c.meters, c.timer, c.laps)}), s);
        // The status is streamed so that a failure shows why the row was not new.
        ASSERT_EQ(row.state, RowState::New) << row.status.toStdString();
        const auto got = lapTexts(row.laps);
        ASSERT_EQ(got.size(), c.expected.size());
        double dist = 0;
        int seconds = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].dist, c.expected[i].dist) << "lap " << i;
            EXPECT_EQ(got[i].h * 3600 + got[i].m * 60 + got[i].s,
                      c.expected[i].h * 3600 + c.expected[i].m * 60 + c.expected[i].s)
                << "lap " << i;
            // Minutes and seconds must stay below 60, so a lap of 500 s shows as 8:20.
            EXPECT_LT(got[i].m, 60);
            EXPECT_LT(got[i].s, 60);
            dist += got[i].dist;
            seconds += got[i].h * 3600 + got[i].m * 60 + got[i].s;
        }
        const double perUnit = c.unit == values::Unit::Miles ? kMile : 1000;
        // The run's total distance, shown to two places, matches the watch's distance in the
        // chosen unit.
        EXPECT_EQ(values::formatMask(row.run.disttot, "0.00"),
                  values::formatMask(c.meters / perUnit, "0.00"));
        // The total must equal the sum of the lap distances, and not merely the watch's figure.
        EXPECT_DOUBLE_EQ(row.run.disttot, dist);
        EXPECT_EQ(row.run.hrstot * 3600 + row.run.mintot * 60 + row.run.sectot, seconds);
        // The run's time is the timer rounded, for example 1681.7 giving 1682.
        EXPECT_EQ(seconds, qRound(c.timer));
    }
}

// The offset of minus five hours turns the UTC start into the local date and time that the run
// keeps.
TEST(ImportRows, LocalDateTemperatureCommentsAndCourse) {
    // 23:30 on 31 December in New York is 04:30 UTC on 1 January.
    watch::WatchActivity a = activity(QDateTime(QDate(2024, 1, 1), QTime(4, 30, 7), Qt::UTC),
                                      -5 * 3600, 3.45 * kMile, 1800);
    // 20.3 °C rounds to 69 °F in a miles logbook; a kilometres logbook keeps it as 20 °C.
    a.averageTemperatureC = 20.3;
    a.notes = QStringLiteral("New year's eve\nwith Sam");
    ImportRow row = onlyRow(file("eve.tcx", {a}, watch::Format::Tcx));
    EXPECT_EQ(row.run.date, QDate(2023, 12, 31));
    EXPECT_EQ(row.run.time, QStringLiteral("23:30:07"));
    EXPECT_EQ(row.run.temp, 69);  // 68.54 °F
    EXPECT_EQ(fromStoredText(row.run.comments), a.notes);
    EXPECT_EQ(row.run.course, QStringLiteral("Park Loop"));  // 3.5 is within 2 % of 3.45
    EXPECT_EQ(row.run.type, QStringLiteral("Easy"));
    EXPECT_EQ(row.run.shoe, QStringLiteral("Blue Trainers"));
    EXPECT_EQ(row.record.utcOffsetSeconds, -18000);
    EXPECT_EQ(row.record.format, QStringLiteral("TCX"));

    // In a kilometres logbook the same activity keeps Celsius, and notes of 300 characters are cut
    // to 255.
    ImportSettings km = milesSettings();
    km.unit = values::Unit::Kilometres;
    a.notes = QString(300, u'n');
    row = onlyRow(file("eve.tcx", {a}), km);
    EXPECT_EQ(row.run.temp, 20);
    EXPECT_EQ(row.run.comments.size(), 255);
    // Without notes the file's own name; 5.55 km is near no course.
    a.notes.clear();
    // Only the last part of the path becomes the comment; 3.45 mi is 5.55 km, which is 11 % away
    // from the nearest course of 5.0.
    row = onlyRow(file("zip/week.zip/run 7.gpx", {a}), km);
    EXPECT_EQ(row.run.comments, QStringLiteral("run 7.gpx"));
    EXPECT_TRUE(row.run.course.isEmpty());
}

// The nearest course within 2 % of the run wins: 3.13 is 0.03 from Track 5K and 0.07 from River.
// The percentage is taken of the course, so 0.19 short of 10.0 is 1.9 % and 0.21 short is 2.1 %.
TEST(ImportRows, ClosestCourseWithinTwoPercent) {
    const std::vector<ImportSettings::Course> courses = {
        {"Track 5K", 3.1}, {"River", 3.2}, {"Long", 10.0}, {"Unmeasured", 0}};
    EXPECT_EQ(closestCourse(courses, 3.13), QStringLiteral("Track 5K"));
    EXPECT_EQ(closestCourse(courses, 3.17), QStringLiteral("River"));
    EXPECT_EQ(closestCourse(courses, 9.81), QStringLiteral("Long"));  // 1.9 %
    EXPECT_EQ(closestCourse(courses, 9.79), QString());               // 2.1 %
    // A course with distance 0 never matches, and 0.5 is far from every other course.
    EXPECT_EQ(closestCourse(courses, 0.5), QString());
}

// One row is made for each activity, and each unusable row carries its reason as its status.
TEST(ImportRows, UnusableActivitiesSayWhy) {
    watch::WatchActivity ride = activity(kMorning, 0, 20000, 3600);
    ride.sport = QStringLiteral("cycling");
    ride.running = false;
    const watch::WatchActivity empty = activity(kMorning, 0, 0, 0);
    // A file that failed to decode has no activities, yet it still yields one row that carries its
    // error.
    watch::WatchFile damaged = file("bad.fit", {});
    damaged.error = QStringLiteral("damaged: checksum does not match");
    const std::vector<ImportRow> rows = rowsOfFile(
        file("multi.fit", {activity(kMorning, 0, 5000, 1500), ride, empty}), milesSettings());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].state, RowState::New);
    EXPECT_EQ(rows[1].status, QStringLiteral("not a running activity (cycling)"));
    EXPECT_EQ(rows[2].status, QStringLiteral("no distance or time"));
    // Positions without times: a distance, and what is missing is named.
    const QByteArray untimed =
        "<gpx><trk><trkseg><trkpt lat=\"40\" lon=\"-74\"/><trkpt lat=\"40.01\" "
        "lon=\"-74\"/></trkseg></trk></gpx>";
    const ImportRow noTimes =
        onlyRow(watch::decodeWatchFile(QStringLiteral("x.gpx"), untimed, QTimeZone::utc()));
    EXPECT_EQ(noTimes.status, QStringLiteral("no times in the track"));
    // A time with zero distance is reported as a missing distance.
    EXPECT_EQ(onlyRow(file("t.fit", {activity(kMorning, 0, 0, 1500)})).status,
              QStringLiteral("no distance in the file"));
    const ImportRow bad = onlyRow(damaged);
    EXPECT_EQ(bad.status, damaged.error);
    // None of the unusable rows can be ticked for import.
    for (const ImportRow* r : {&rows[1], &rows[2], &noTimes, &bad}) {
        EXPECT_EQ(r->state, RowState::Unusable);
        EXPECT_FALSE(r->canTick());
    }
}

// Each test gets a TotalsBook and a runners file with runner Pat, whose last temperature is 55.
// The course gets a distance of 3.5 so that activities near it match, and the type and shoe become
// defaults so that imported rows pick them up.
class ImportBook : public ::testing::Test {
  protected:
    void SetUp() override {
        runnersPath = t.dir() + QStringLiteral("/preferences.mdb");
        RunnersFile runners = RunnersFile::create(runnersPath);
        Runner r;
        r.runner = QStringLiteral("Pat");
        r.lastTemp = QStringLiteral("55");
        runnerId = runners.insertRunner(r);
        CatalogItem c = *t.book().catalogItem(CatalogKind::Course, t.courseId);
        c.distance = QStringLiteral("3.5");
        t.book().updateCatalogItem(c);
        CatalogItem type = *t.book().catalogItem(CatalogKind::Type, t.typeId);
        type.isDefault = true;
        t.book().updateCatalogItem(type);
        CatalogItem shoe = *t.book().catalogItem(CatalogKind::Shoe, t.shoeId);
        shoe.isDefault = true;
        t.book().updateCatalogItem(shoe);
    }
    // Reads the settings from the logbook for a miles runner and makes rows for each file in
    // order. It then checks every row against the logbook and against the rows before it, which
    // sets the statuses and ticks.
    std::vector<ImportRow> rowsOf(const std::vector<watch::WatchFile>& files) {
        const ImportSettings s = readSettings(t.book(), values::Unit::Miles, Runner());
        std::vector<ImportRow> rows;
        for (const auto& f : files)
            for (ImportRow& r : rowsOfFile(f, s)) rows.push_back(r);
        checkRows(t.book(), rows);
        return rows;
    }
    // Passes only the ticked rows, together with the runners file, the runner and 1 June 2024 as
    // the import's date; that date becomes the start date of any new shoe.
    ImportOutcome import(const std::vector<ImportRow>& rows) {
        std::vector<const ImportRow*> ticked;
        for (const ImportRow& r : rows)
            if (r.ticked) ticked.push_back(&r);
        return importRows(t.book(), ticked, {runnersPath, runnerId, QDate(2024, 6, 1)});
    }
    // Returns the first column of the first row, for queries that yield a single count.
    int count(const QString& sql) {
        Statement st = t.book().db().prepare(sql);
        st.step();
        return int(st.integer(0));
    }

    TotalsBook t;
    QString runnersPath;
    qint64 runnerId = 0;
};

// An activity with a two-hour offset and laps is imported, and the same run is typed into a fresh
// logbook; every field, lap and running total must then match.
TEST_F(ImportBook, ImportedRunIsSavedExactlyAsTheSameRunTyped) {
    watch::WatchActivity a =
        activity(kMorning, 7200, 3.5 * kMile, 1681.7,
                 {{kMile, 480.4}, {kMile, 479.6}, {kMile, 481.5}, {kMile / 2, 240.2}});
    a.averageTemperatureC = 15;
    a.notes = QStringLiteral("Felt good");
    a.averageHeartRate = 151;
    a.maxHeartRate = 172;
    a.ascentMeters = 41.5;
    a.device = QStringLiteral("Watchmaker 245");
    a.elapsedSeconds = 1750;
    const std::vector<ImportRow> rows = rowsOf({file("one.fit", {a})});
    ASSERT_EQ(rows[0].status, QStringLiteral("New"));
    ASSERT_TRUE(rows[0].ticked);
    const ImportOutcome done = import(rows);
    ASSERT_EQ(done.runs.size(), 1u);
    EXPECT_FALSE(done.createdItems);

    // The same run typed on the entry screen into a second, fresh logbook.
    TotalsBook typed;
    {
        CatalogItem c = *typed.book().catalogItem(CatalogKind::Course, typed.courseId);
        c.distance = QStringLiteral("3.5");
        typed.book().updateCatalogItem(c);
    }
    // 28:02 is the timer of 1681.7 rounded; the pace 8:01 is 1682 s over 3.5 mi, or 480.6 s a
    // mile. The time is 10:00 UTC plus two hours, and 59 °F is 15 °C.
    RunSave save = typed.newRun(QDate(2024, 5, 1), 3.5, 0, 28, 2);
    save.run.time = QStringLiteral("12:00:00");
    save.run.temp = 59;
    save.run.comments = QStringLiteral("Felt good");
    save.run.paceTot = QStringLiteral(" 8:01");
    save.laps = {Lap{0, 0, 1, 0, 8, 0, "8:00"}, Lap{0, 1, 1, 0, 8, 0, "8:00"},
                 Lap{0, 2, 1, 0, 8, 2, "8:02"}, Lap{0, 3, 0.5, 0, 4, 0, "8:00"}};
    const qint64 typedId = saveRun(typed.book(), save).run;

    const kestrun::Run got = *t.book().run(done.runs[0]);
    const kestrun::Run want = *typed.book().run(typedId);
    EXPECT_EQ(got.runNo, want.runNo);
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.time, want.time);
    EXPECT_EQ(got.temp, want.temp);
    EXPECT_EQ(got.course, want.course);
    EXPECT_DOUBLE_EQ(got.disttot, want.disttot);
    EXPECT_EQ(got.totalTime, want.totalTime);
    EXPECT_EQ(got.paceTot, want.paceTot);
    EXPECT_EQ(got.comments, want.comments);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.shoe, want.shoe);
    const auto gotLaps = t.book().laps(got.run);
    const auto wantLaps = typed.book().laps(want.run);
    ASSERT_EQ(gotLaps.size(), wantLaps.size());
    for (size_t i = 0; i < gotLaps.size(); ++i) {
        EXPECT_EQ(gotLaps[i].lap, wantLaps[i].lap);
        EXPECT_DOUBLE_EQ(gotLaps[i].dist, wantLaps[i].dist);
        EXPECT_EQ(gotLaps[i].min * 60 + gotLaps[i].sec, wantLaps[i].min * 60 + wantLaps[i].sec);
        EXPECT_EQ(gotLaps[i].pace, wantLaps[i].pace);
    }
    const std::pair<CatalogKind, qint64> items[] = {{CatalogKind::Course, t.courseId},
                                                    {CatalogKind::Type, t.typeId},
                                                    {CatalogKind::Shoe, t.shoeId}};
    for (const auto& [kind, id] : items) {
        // Both logbooks made their items in the same order, with the same ids.
        const CatalogItem g = *t.book().catalogItem(kind, id);
        const CatalogItem w = *typed.book().catalogItem(kind, id);
        EXPECT_EQ(g.noRuns, w.noRuns);
        EXPECT_EQ(g.bestTime, w.bestTime);
        EXPECT_EQ(g.lastTime, w.lastTime);
        EXPECT_EQ(g.lastPace, w.lastPace);
        EXPECT_EQ(g.bestPace, w.bestPace);
        EXPECT_EQ(g.totalTime, w.totalTime);
        EXPECT_EQ(g.distance, w.distance);
    }
    // The lifetime run counts must match too.
    EXPECT_EQ(t.book().lifetimeRow()->noRuns, typed.book().lifetimeRow()->noRuns);

    // The record keeps what the run's fields cannot.
    const std::vector<ImportRecord> records = importRecords(t.book().db());
    ASSERT_EQ(records.size(), 1u);
    const ImportRecord& r = records[0];
    EXPECT_EQ(r.run, got.run);
    EXPECT_EQ(r.fileName, QStringLiteral("one.fit"));
    EXPECT_EQ(r.format, QStringLiteral("FIT"));
    EXPECT_EQ(r.startUtc, kMorning);
    EXPECT_EQ(r.utcOffsetSeconds, 7200);
    // The elapsed 1750 s is kept apart from the 1681.7 s timer that set the run's time.
    EXPECT_EQ(r.elapsedSeconds, 1750);
    EXPECT_DOUBLE_EQ(r.timerSeconds, 1681.7);
    EXPECT_EQ(r.averageHeartRate, 151);
    EXPECT_EQ(r.maxHeartRate, 172);
    EXPECT_EQ(r.ascentMeters, 41.5);
    EXPECT_EQ(r.device, QStringLiteral("Watchmaker 245"));
    // The stored file decompresses to exactly the bytes the file was built with.
    EXPECT_EQ(qUncompress(r.compressedFile), file("one.fit", {}).content);
    // The runner's last values, as a typed save writes them.
    EXPECT_EQ(RunnersFile(runnersPath).runner(runnerId)->lastTemp, QStringLiteral("59"));
}

TEST_F(ImportBook, StatusesAgainstTheLogbookAndTheList) {
    // A typed run on 1 May of 3.52 miles in 28:30.
    saveRun(t.book(), t.newRun(QDate(2024, 5, 1), 3.52, 0, 28, 30));
    const watch::WatchFile near = file("near.fit", {activity(kMorning, 0, 3.5 * kMile, 1690)});
    const watch::WatchFile faster = file("faster.fit", {activity(kMorning, 0, 3.5 * kMile, 1600)});
    const watch::WatchFile nextDay =
        file("next.fit", {activity(kMorning.addDays(1), 0, 3.5 * kMile, 1690)});
    std::vector<ImportRow> rows = rowsOf({near, faster, nextDay, faster});
    ASSERT_EQ(rows.size(), 4u);
    // near.fit falls on the typed run's day with close figures, so it is a duplicate; it starts
    // unticked but can still be ticked by hand.
    EXPECT_EQ(rows[0].status, QStringLiteral("Duplicate of run 1 (5/1/2024, 3.52, 28:30)"));
    EXPECT_EQ(rows[0].state, RowState::Duplicate);
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_TRUE(rows[0].canTick());
    EXPECT_EQ(rows[1].status, QStringLiteral("New"));  // 5.6 % faster
    EXPECT_EQ(rows[2].status, QStringLiteral("New"));
    // Row numbers in the status count from 1, so row 2 is the first faster.fit, and the same
    // content hash makes this row the same file.
    EXPECT_EQ(rows[3].status, QStringLiteral("Same file as row 2 (faster.fit)"));
    EXPECT_FALSE(rows[3].ticked);

    // Only the two New rows are ticked, so two runs are added.
    ASSERT_EQ(import(rows).runs.size(), 2u);
    // A second import adds nothing.
    rows = rowsOf({near, faster, nextDay});
    EXPECT_EQ(rows[0].state, RowState::Duplicate);
    // Imported files are recognised by their content and left unticked, while near.fit is still a
    // duplicate of the typed run.
    EXPECT_EQ(rows[1].status, QStringLiteral("Already imported"));
    EXPECT_EQ(rows[2].status, QStringLiteral("Already imported"));
    for (const ImportRow& r : rows) EXPECT_FALSE(r.ticked);
    // The count is the typed run plus the two imported ones.
    EXPECT_EQ(t.book().runCount(), 3);
}

TEST_F(ImportBook, OneRunInTwoFilesOfTheListIsADuplicateOfTheFirst) {
    // The watch's FIT and GPX of one run differ a little in their figures.
    const watch::WatchFile fit = file("run.fit", {activity(kMorning, 0, 3.5 * kMile, 1690)});
    const watch::WatchFile gpx =
        file("run.gpx", {activity(kMorning, 0, 3.49 * kMile, 1693)}, watch::Format::Gpx);
    const watch::WatchFile other =
        file("other.fit", {activity(kMorning.addDays(1), 0, 3.5 * kMile, 1690)});
    // The GPX differs by 0.01 mile and 3 seconds, close enough to count as the same run as run.fit
    // already in the list.
    std::vector<ImportRow> rows = rowsOf({fit, gpx, other});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, QStringLiteral("New"));
    EXPECT_EQ(rows[1].status, QStringLiteral("Duplicate of run.fit in this list"));
    EXPECT_EQ(rows[1].state, RowState::Duplicate);
    EXPECT_FALSE(rows[1].ticked);
    EXPECT_TRUE(rows[1].canTick());
    EXPECT_EQ(rows[2].status, QStringLiteral("New"));

    // Files added to the list later are compared with the rows above them too.
    rows.erase(rows.begin() + 1);
    const ImportSettings s = readSettings(t.book(), values::Unit::Miles, Runner());
    rows.push_back(rowsOfFile(gpx, s).front());
    // The last argument starts the check at row 2, which is compared with the rows above it; row 0
    // keeps its tick.
    checkRows(t.book(), rows, 2);
    EXPECT_EQ(rows[2].status, QStringLiteral("Duplicate of run.fit in this list"));
    EXPECT_TRUE(rows[0].ticked);
    EXPECT_FALSE(rows[2].ticked);
}

// The later start is listed first, yet the run numbers follow the start times.
TEST_F(ImportBook, RunNumbersFollowTheStartsAndNewNamesMakeItems) {
    std::vector<ImportRow> rows =
        rowsOf({file("late.fit", {activity(kMorning.addDays(3), 0, 4000, 1300)}),
                file("early.fit", {activity(kMorning, 0, 5000, 1500)})});
    rows[0].run.course = QStringLiteral("Canal Path");
    rows[0].run.shoe = QStringLiteral("Trail Shoes");
    rows[1].run.course = QStringLiteral("Canal Path");
    const ImportOutcome done = import(rows);
    EXPECT_TRUE(done.createdItems);
    ASSERT_EQ(done.runs.size(), 2u);
    // done.runs is in start order, so its first entry is the 1 May run with run number 1.
    EXPECT_EQ(t.book().run(done.runs[0])->date, QDate(2024, 5, 1));
    EXPECT_EQ(t.book().run(done.runs[0])->runNo, 1);
    EXPECT_EQ(t.book().run(done.runs[1])->runNo, 2);
    // One new course for both, as the pickers make it; the shoes start today.
    const kestrun::Run late = *t.book().run(done.runs[1]);
    // Both runs that name Canal Path share one new course, which counts two runs.
    const auto course = t.book().catalogItem(CatalogKind::Course, late.courseId);
    ASSERT_TRUE(course);
    EXPECT_EQ(course->name, QStringLiteral("Canal Path"));
    EXPECT_EQ(course->noRuns, 2);
    EXPECT_EQ(t.book().run(done.runs[0])->courseId, late.courseId);
    const auto shoe = t.book().catalogItem(CatalogKind::Shoe, late.shoeId);
    ASSERT_TRUE(shoe);
    EXPECT_EQ(shoe->name, QStringLiteral("Trail Shoes"));
    // A new shoe's date is the date passed to the import, not the run's date.
    EXPECT_EQ(shoe->date, QDate(2024, 6, 1));
}

// A CHECK on the recreated Imports table refuses the second record, so the import fails part way
// through.
TEST_F(ImportBook, FailureInTheMiddleWritesNothingAndNamesTheFile) {
    // The logbook refuses the second file's record.
    t.book().db().exec(QStringLiteral("DROP TABLE Imports"));
    t.book().db().exec(QStringLiteral(
        "CREATE TABLE Imports (Id INTEGER PRIMARY KEY AUTOINCREMENT, Run INTEGER, FileName TEXT "
        "CHECK (FileName <> 'second.fit'), Format TEXT, Session INTEGER, Sha256 TEXT, Device TEXT, "
        "StartUtc TEXT, UtcOffset INTEGER, ElapsedSecs REAL, TimerSecs REAL, MovingSecs REAL, "
        "AvgHeartRate INTEGER, MaxHeartRate INTEGER, Ascent REAL, FileData BLOB)"));
    std::vector<ImportRow> rows =
        rowsOf({file("first.fit", {activity(kMorning, 0, 5000, 1500)}),
                file("second.fit", {activity(kMorning.addDays(1), 0, 5000, 1500)}),
                file("third.fit", {activity(kMorning.addDays(2), 0, 5000, 1500)})});
    // Every row names a new course, so any course left behind would show that a partly done import
    // was not rolled back.
    for (ImportRow& r : rows) r.run.course = QStringLiteral("New Course");
    const CatalogItem typeBefore = *t.book().catalogItem(CatalogKind::Type, t.typeId);
    // The import must throw ImportFailed naming the file; reaching FAIL means it went through.
    try {
        import(rows);
        FAIL() << "the import went through";
    } catch (const ImportFailed& e) {
        EXPECT_EQ(e.file(), QStringLiteral("second.fit"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"second.fit\""))) << e.what();
    }
    // Everything is undone: no runs, laps, records or course, unchanged type totals, and the
    // runner's last temperature still 55.
    EXPECT_EQ(t.book().runCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Laps")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Courses WHERE Courses = 'New Course'")),
              0);
    EXPECT_EQ(t.book().catalogItem(CatalogKind::Type, t.typeId)->noRuns, typeBefore.noRuns);
    EXPECT_EQ(RunnersFile(runnersPath).runner(runnerId)->lastTemp, QStringLiteral("55"));
}

TEST_F(ImportBook, RecordFollowsItsRunThroughDeleteAndResetTotals) {
    std::vector<ImportRow> rows =
        rowsOf({file("a.fit", {activity(kMorning.addDays(5), 0, 3.5 * kMile, 1700)}),
                file("b.fit", {activity(kMorning, 0, 3.5 * kMile, 1750)})});
    const ImportOutcome done = import(rows);
    ASSERT_EQ(done.runs.size(), 2u);
    // A typed run dated before both makes Reset Totals renumber them.
    saveRun(t.book(), t.newRun(QDate(2024, 4, 1), 3, 0, 25, 0));
    t.close();
    resetTotals(t.path(), ResetChoice::All);
    t.reopen();
    std::vector<ImportRecord> records = importRecords(t.book().db());
    ASSERT_EQ(records.size(), 2u);
    // Each record still points to a run with that run's own date, so the link survives the
    // renumbering.
    for (const ImportRecord& r : records) {
        const auto run = t.book().run(r.run);
        ASSERT_TRUE(run) << r.fileName.toStdString();
        EXPECT_EQ(run->date,
                  r.fileName == QLatin1String("a.fit") ? QDate(2024, 5, 6) : QDate(2024, 5, 1));
    }
    // done.runs[0] is the 1 May run from b.fit; deleting it removes its record and leaves the
    // other.
    deleteRun(t.book(), done.runs[0]);
    records = importRecords(t.book().db());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].run, done.runs[1]);
    // Deleted, the file may be imported again.
    rows = rowsOf({file("b.fit", {activity(kMorning, 0, 3.5 * kMile, 1750)})});
    EXPECT_EQ(rows[0].status, QStringLiteral("New"));
}

// A logbook without the Imports table still counts as complete, since it reports no missing table
// or field.
TEST(ImportTable, OlderLogbookGetsTheTableAtItsFirstImportAndStaysALogbook) {
    TotalsBook t;
    t.book().db().exec(QStringLiteral("DROP TABLE Imports"));
    EXPECT_FALSE(hasImportTable(t.book().db()));
    EXPECT_TRUE(t.book().missingTable().isEmpty());
    EXPECT_FALSE(t.book().missingField());
    saveRun(t.book(), t.newRun(QDate(2024, 4, 1), 3, 0, 25, 0));
    // Deleting a run must not fail when there is no Imports table.
    deleteRun(t.book(), t.book().lastAddedRun()->run);  // no table, nothing to delete
    const ImportSettings s = readSettings(t.book(), values::Unit::Miles, Runner());
    std::vector<ImportRow> rows = rowsOfFile(file("x.fit", {activity(kMorning, 0, 5000, 1500)}), s);
    checkRows(t.book(), rows);
    rows[0].run.course = QStringLiteral("Park Loop");
    // Empty options give no runners file or runner, and the import still goes through.
    importRows(t.book(), {&rows[0]}, {});
    // The first import creates the table together with its record.
    EXPECT_TRUE(hasImportTable(t.book().db()));
    EXPECT_EQ(importRecords(t.book().db()).size(), 1u);
}
