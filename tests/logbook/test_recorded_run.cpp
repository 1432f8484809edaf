// What the Recorded Run window shows, worked out from the recorded run of
// the fixtures (recorded.fit/.tcx/.gpx, one run written three ways) after a
// real import into a logbook on disk. The expected figures come from the
// stretches in recorded.json, added up here by stretch rather than by point.
#include "TotalsFixture.h"

#include "logbook/Database.h"
#include "logbook/ImportRecord.h"
#include "logbook/ImportRuns.h"
#include "logbook/RecordedRun.h"
#include "watchfiles/WatchFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace kestrun;
using kestrun::test::TotalsBook;

namespace {

// The fixtures directory comes from the build's KESTRUN_WATCH_FIXTURES macro; the trailing slash
// lets each caller append a bare file name.
const QString kFixtures = QStringLiteral(KESTRUN_WATCH_FIXTURES "/");

// Imports the file into the logbook and gives the new run's key.
RunId importFixture(TotalsBook& t, const QString& name) {
    // Each fixture holds one run, so one watch file and one import row are expected. These are
    // EXPECTs, so a mismatch is reported and the test carries on.
    const auto files = watch::readWatchFiles(kFixtures + name);
    EXPECT_EQ(files.size(), 1u);
    const auto settings = importing::readSettings(t.book(), values::Unit::Kilometres, Runner());
    std::vector<importing::ImportRow> rows = importing::rowsOfFile(files.front(), settings);
    EXPECT_EQ(rows.size(), 1u);
    importing::checkRows(t.book(), rows);
    rows[0].run.course = QStringLiteral("Park Loop");
    // Only the first row is imported, passed by pointer; the outcome lists the keys of the runs it
    // created.
    const auto outcome = importing::importRows(t.book(), {&rows[0]}, {});
    EXPECT_EQ(outcome.runs.size(), 1u);
    // An import that made no run gives a default RunId instead of reading front() of an empty
    // list, so later lookups fail as test failures.
    return outcome.runs.empty() ? RunId() : RunId(outcome.runs.front());
}

// The run's figures added up from its stretches: each second of a stretch
// has the stretch's speed, heart rate and cadence.
struct Expected {
    // Distance and moving time count only run stretches, timer time counts every stretch but
    // pauses, and elapsed time counts every stretch.
    double meters = 0, moving = 0, timer = 0, elapsed = 0;
    // heart and cadence hold seconds-weighted sums until fromDescription divides them by moving
    // time; maxHeart and the altitude totals also take standing stretches.
    double heart = 0, cadence = 0, maxHeart = 0, ascent = 0, descent = 0;
    // Five zones, because the four lower limits of a ZoneLimits split heart rates into five bands.
    std::array<double, 5> zones{};
    // Per-lap sums for the fixture's three laps, indexed by each stretch's lap field.
    std::array<double, 3> lapMoving{}, lapHeart{}, lapCadence{};
};

// Pause stretches add only elapsed time. Other non-run stretches (standing) add timer time, the
// maximum heart rate and altitude change, but no distance, moving time, averages or zone time.
// Cadence counts steps, two per stride.
Expected fromDescription(const ZoneLimits& limits) {
    QFile f(kFixtures + QStringLiteral("recorded.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray stretches = QJsonDocument::fromJson(f.readAll())["stretches"].toArray();
    Expected e;
    for (const QJsonValue& v : stretches) {
        const QJsonObject s = v.toObject();
        const double seconds = s["seconds"].toDouble();
        const QString kind = s["kind"].toString();
        e.elapsed += seconds;
        if (kind == u"pause") continue;
        e.timer += seconds;
        e.maxHeart = std::max(e.maxHeart, s["heart"].toDouble());
        if (s["altitude"].isArray()) {
            // altitude holds a stretch's start and end height; a rise of 30 goes to ascent and a
            // fall of 20 to descent.
            const double rise = s["altitude"][1].toDouble() - s["altitude"][0].toDouble();
            (rise > 0 ? e.ascent : e.descent) += std::abs(rise);
        }
        if (kind != u"run") continue;
        const double heart = s["heart"].toDouble();
        const double steps = 2 * s["strides"].toDouble();
        const int lap = s["lap"].toInt();
        e.meters += s["speed"].toDouble() * seconds;
        e.moving += seconds;
        e.heart += heart * seconds;
        e.cadence += steps * seconds;
        e.lapMoving[lap] += seconds;
        e.lapHeart[lap] += heart * seconds;
        e.lapCadence[lap] += steps * seconds;
        int zone = 0;
        // The zone is the number of lower limits the heart rate reaches. With {130, 150, 170,
        // 180}, 160 reaches two, giving zone index 2; exactly 150 also counts.
        for (int lower : limits.lower) zone += heart >= lower;
        e.zones[zone] += seconds;
    }
    // The weighted sums become averages over moving seconds. For the fixture that is 1380 s in
    // all, split 500, 400 and 480 over the laps.
    e.heart /= e.moving;
    e.cadence /= e.moving;
    for (size_t k = 0; k < 3; ++k) {
        e.lapHeart[k] /= e.lapMoving[k];
        e.lapCadence[k] /= e.lapMoving[k];
    }
    return e;
}

// Reads a fixture's raw bytes, for tests that alter a file or store it damaged.
QByteArray fixtureBytes(const QString& name) {
    QFile f(kFixtures + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Finds the first point whose elapsed time equals seconds exactly, so the times asked for must
// match a point. A missing time records a failure and returns index 0, so the test goes on against
// the first point.
size_t pointAt(const RecordedSeries& s, double seconds) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s.elapsedSeconds[i] == seconds) return i;
    ADD_FAILURE() << "no point at " << seconds;
    return 0;
}

// Four lower limits give five zones: below 130, 130–149, 150–169, 170–179, and 180 up, by the
// counting in fromDescription.
const ZoneLimits kLimits{{130, 150, 170, 180}, QStringLiteral("Your own limits")};

struct FileCase {
    const char* name;
    double ascent, descent;  // the watch's own totals where the file has them
    // Whether the file keeps laps; the GPX file has none, so its laps list is empty.
    bool laps;
    std::array<double, 3> lapHeart;  // the lap's own average where it has one
    // Expected per lap: all the climbing falls in lap 1 and all the dropping in lap 3.
    std::array<double, 3> lapAscent, lapDescent;
};
// Computed: climbs of 30 m in lap 1 and drops of 20 m in lap 3; the metre
// of noise in lap 2 is under the hysteresis. The FIT file's barometer saw
// 31 and 21, and its laps' heart rates count standing.
const FileCase kFiles[] = {
    {"recorded.fit", 31, 21, true, {141, 160, 170}, {31, 0, 0}, {0, 0, 21}},
    // Its last lap has no heart rates of its own: the moving average.
    {"recorded.tcx", 30, 20, true, {141, 160, 175}, {30, 0, 0}, {0, 0, 20}},
    {"recorded.gpx", 30, 20, false, {}, {}, {}},
};

}  // namespace

TEST(RecordedRun, SummaryLapsAndZonesAgreeWithTheRunAsDescribed) {
    const Expected e = fromDescription(kLimits);
    // The description itself is checked first: 4 m/s × 500 s + 2.5 m/s × 400 s + 3.125 m/s × 480 s
    // = 2000 + 1000 + 1500 = 4500 m over 1380 moving seconds.
    ASSERT_DOUBLE_EQ(e.meters, 4500);
    ASSERT_DOUBLE_EQ(e.moving, 1380);
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        TotalsBook t;
        const RunId run = importFixture(t, QLatin1String(c.name));
        ASSERT_TRUE(hasRecordedData(t.book().db(), run));
        // Limits are passed in, so zone times come back; SplitsPerKilometreAndPerMile passes none
        // and gets no zones.
        const auto r = loadRecordedRun(t.book().db(), run, values::Unit::Kilometres, kLimits);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->fileName, QLatin1String(c.name));
        EXPECT_EQ(r->series.size(), 1412u);
        const StretchFigures& total = r->total;
        // The GPX distance is measured along positions rounded to 1e-9 degrees.
        EXPECT_NEAR(total.meters, e.meters, 0.05);
        EXPECT_NEAR(total.movingSeconds, e.moving, 1e-6);
        // Timer time adds the 30 s standing to moving time (1410 s); elapsed time adds the 120 s
        // pause as well (1530 s).
        EXPECT_NEAR(total.timerSeconds, e.timer, 1e-6);
        EXPECT_NEAR(total.elapsedSeconds, e.elapsed, 1e-6);
        EXPECT_NEAR(*total.averageHeartRate, e.heart, 1e-9);
        EXPECT_NEAR(*total.averageCadence, e.cadence, 1e-9);
        EXPECT_EQ(total.maxHeartRate, e.maxHeart);
        // Pace is moving time over distance in seconds per metre: 1380 / 4500 ≈ 0.3067, which is
        // 5:07 a kilometre.
        EXPECT_NEAR(*total.paceSecondsPerMeter(), e.moving / e.meters, 1e-5);
        // FIT altitudes are kept in fifths of a metre.
        EXPECT_NEAR(*total.ascentMeters, c.ascent, 0.21);
        EXPECT_NEAR(*total.descentMeters, c.descent, 0.21);

        ASSERT_TRUE(r->zones);
        EXPECT_EQ(r->zones->limits.lower, kLimits.lower);
        for (size_t z = 0; z < 5; ++z)
            EXPECT_NEAR(r->zones->seconds[z], e.zones[z], 1e-6) << "zone " << z + 1;

        ASSERT_EQ(r->laps.size(), c.laps ? 3u : 0u);
        // Lap distances follow speed × time: 4 × 500, 2.5 × 400 and 3.125 × 480 m.
        const double lapMeters[] = {2000, 1000, 1500};
        // Lap 2's timer leaves out the 120 s pause that its elapsed time (520) keeps; lap 3's 510
        // s include 30 s standing before 480 s running.
        const double lapTimer[] = {500, 400, 510};
        const double lapElapsed[] = {500, 520, 510};
        for (size_t k = 0; k < r->laps.size(); ++k) {
            const StretchFigures& lap = r->laps[k];
            SCOPED_TRACE(k);
            EXPECT_DOUBLE_EQ(lap.meters, lapMeters[k]);
            EXPECT_DOUBLE_EQ(lap.timerSeconds, lapTimer[k]);
            EXPECT_DOUBLE_EQ(lap.elapsedSeconds, lapElapsed[k]);
            EXPECT_NEAR(lap.movingSeconds, e.lapMoving[k], 1e-6);
            EXPECT_NEAR(*lap.averageHeartRate, c.lapHeart[k], 1e-9);
            EXPECT_NEAR(*lap.averageCadence, e.lapCadence[k], 1e-9);
            EXPECT_NEAR(*lap.ascentMeters, c.lapAscent[k], 0.21);
            EXPECT_NEAR(*lap.descentMeters, c.lapDescent[k], 0.21);
        }
    }
}

// 4 m/s for 500 s, 2.5 m/s for 400 s around a 120 s pause, 30 s standing,
// then 3.125 m/s for 480 s.
TEST(RecordedRun, SplitsPerKilometreAndPerMile) {
    struct Split {
        double meters, moving, timer, heart, cadence, ascent, descent;
    };
    // Kilometre by kilometre: 1000 m at 4 m/s is 250 s, so lap 1 gives two splits, each with half
    // its 30 m climb. The third takes 400 s at 2.5 m/s. The fourth takes 30 s standing in timer
    // time, plus 320 s of the 480 s lap with that share of its 20 m drop. The last 500 m take 160
    // s.
    const Split km[] = {
        {1000, 250, 250, 140, 170, 15, 0},
        {1000, 250, 250, 140, 170, 15, 0},
        {1000, 400, 400, 160, 180, 0, 0},
        {1000, 320, 350, 175, 175, 0, 20.0 * 320 / 480},
        {500, 160, 160, 175, 175, 0, 20.0 * 160 / 480},
    };
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        TotalsBook t;
        const RunId run = importFixture(t, QLatin1String(c.name));
        const auto r = loadRecordedRun(t.book().db(), run, values::Unit::Kilometres, {});
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->zones);  // no limits, no zones
        ASSERT_EQ(r->splits.size(), std::size(km));
        for (size_t i = 0; i < std::size(km); ++i) {
            SCOPED_TRACE(i);
            const StretchFigures& s = r->splits[i];
            EXPECT_NEAR(s.meters, km[i].meters, 0.05);
            EXPECT_NEAR(s.movingSeconds, km[i].moving, 1e-6);
            EXPECT_NEAR(s.timerSeconds, km[i].timer, 1e-6);
            EXPECT_NEAR(*s.averageHeartRate, km[i].heart, 1e-9);
            EXPECT_NEAR(*s.averageCadence, km[i].cadence, 1e-9);
            EXPECT_NEAR(*s.ascentMeters, km[i].ascent, 0.21);
            EXPECT_NEAR(*s.descentMeters, km[i].descent, 0.21);
        }
        // Miles: two whole ones (to the first point past each mark, 4 m
        // apart there) and the rest.
        const auto miles = loadRecordedRun(t.book().db(), run, values::Unit::Miles, {});
        ASSERT_EQ(miles->splits.size(), 3u);
        EXPECT_NEAR(miles->splits[0].meters, 1609.344, 4);
        EXPECT_NEAR(miles->splits[1].meters, 1609.344, 4);
        // Whatever the unit, the splits together cover the whole run: 4500 m and 1380 moving
        // seconds.
        double meters = 0, moving = 0;
        for (const auto& s : miles->splits) {
            meters += s.meters;
            moving += s.movingSeconds;
        }
        EXPECT_NEAR(meters, 4500, 0.05);
        EXPECT_NEAR(moving, 1380, 1e-6);
    }
}

TEST(RecordedRun, SeriesBreakAtThePauseAndWhereStanding) {
    TotalsBook t;
    const RunId run = importFixture(t, QStringLiteral("recorded.fit"));
    const RecordedSeries s =
        loadRecordedRun(t.book().db(), run, values::Unit::Kilometres, {})->series;
    EXPECT_TRUE(s.hasSpeed && s.hasHeartRate && s.hasElevation && s.hasCadence && s.hasPositions);
    struct Point {
        double seconds;
        double speed;  // NaN: a gap
        bool afterPause;
        int lap;
        double moving;
    };
    const double gap = std::nan("");
    // Speed at a point is averaged over the last 30 s of moving time: at 501 s, 29 s at 4 m/s and
    // 1 s at 2.5 m/s give (116 + 2.5) / 30 ≈ 3.95. Moving time is 700 at 820 s because the 120 s
    // pause adds none, and at 1030 s it still stands at 900.
    const Point points[] = {
        {0, gap, false, 0, 0},
        {100, 4, false, 0, 100},
        {500, 4, false, 0, 500},  // the lap's last second
        {501, (29 * 4 + 2.5) / 30, false, 1, 501},
        {820, gap, true, 1, 700},  // the restart: no time passed while paused
        {1000, 2.5, false, 1, 880},
        {1030, gap, false, 2, 900},  // standing
        // Half a minute of moving time back reaches over the stand.
        {1055, (25 * 2.5 + 5 * 3.125) / 30, false, 2, 905},
        {1100, 3.125, false, 2, 950},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.seconds);
        const size_t i = pointAt(s, p.seconds);
        if (std::isnan(p.speed))
            EXPECT_TRUE(std::isnan(s.speed[i])) << s.speed[i];
        else
            EXPECT_NEAR(s.speed[i], p.speed, 1e-3);  // distances kept in centimetres
        EXPECT_EQ(s.afterPause[i], p.afterPause);
        EXPECT_EQ(s.lap[i], p.lap);
        EXPECT_NEAR(s.movingSeconds[i], p.moving, 1e-9);
    }
    // A dragged stretch over the pause: 600 s to 900 s on the clock.
    const StretchFigures f = stretchFigures(s, pointAt(s, 600), pointAt(s, 900));
    EXPECT_NEAR(f.elapsedSeconds, 300, 1e-9);
    EXPECT_NEAR(f.timerSeconds, 180, 1e-9);
    EXPECT_NEAR(f.movingSeconds, 180, 1e-9);
    EXPECT_NEAR(f.meters, 450, 0.01);
    EXPECT_NEAR(*f.averageHeartRate, 160, 1e-9);
    // Stretches next to each other add up to the stretch over both.
    const size_t a = pointAt(s, 300), b = pointAt(s, 1040), c = pointAt(s, 1400);
    const StretchFigures ab = stretchFigures(s, a, b), bc = stretchFigures(s, b, c),
                         ac = stretchFigures(s, a, c);
    EXPECT_NEAR(ab.meters + bc.meters, ac.meters, 1e-6);
    EXPECT_NEAR(ab.movingSeconds + bc.movingSeconds, ac.movingSeconds, 1e-9);
    EXPECT_NEAR(*ab.averageHeartRate * ab.movingSeconds + *bc.averageHeartRate * bc.movingSeconds,
                *ac.averageHeartRate * ac.movingSeconds, 1e-6);
}

TEST(RecordedRun, ElevationCountsChangesPastTheHysteresis) {
    struct Case {
        const char* what;
        std::vector<double> elevation;
        double ascent, descent;
    };
    const double n = std::nan("");
    // A turn counts once the height has moved 3 m or more from the last turn. In 10, 11, 14, 20,
    // 19, 15, 12 the climb is 20 − 10 = 10 and the drop 20 − 12 = 8. The 2 m dip from 5 to 3 never
    // counts, so 0, 5, 3, 8 is one climb of 8.
    const Case cases[] = {
        {"noise under 3 m", {10, 12, 10, 12.9, 10, 11}, 0, 0},
        {"a climb, then a drop", {10, 11, 14, 20, 19, 15, 12}, 10, 8},
        {"a small bump on the way up", {0, 5, 3, 8}, 8, 0},
        {"gaps stepped over", {n, 0, n, 4, n}, 4, 0},
        {"a turn of exactly 3 m counts", {0, 3, 0}, 3, 3},
    };
    for (const Case& c : cases) {
        // The start and end indices are inclusive, so the whole series runs from 0 to size − 1.
        const auto change = elevationChange(c.elevation, 0, c.elevation.size() - 1);
        ASSERT_TRUE(change) << c.what;
        EXPECT_DOUBLE_EQ(change->ascentMeters, c.ascent) << c.what;
        EXPECT_DOUBLE_EQ(change->descentMeters, c.descent) << c.what;
    }
    // A single real height gives no change at all, not zero.
    EXPECT_FALSE(elevationChange({n, 5, n}, 0, 2));
}

// Laps without their StartTime (older TCX writers) still take their own
// points: each begins where the lap before ended.
TEST(RecordedRun, LapsWithoutStartTimesKeepTheirPoints) {
    // Renaming the attribute drops StartTime from every Lap and leaves the rest of the file as it
    // was; the copy is written into the logbook's own directory.
    QByteArray tcx = fixtureBytes(QStringLiteral("recorded.tcx"));
    tcx.replace(QByteArray("<Lap StartTime="), QByteArray("<Lap Begun="));
    TotalsBook t;
    const QString path = t.dir() + QStringLiteral("/nostart.tcx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tcx);
    f.close();
    const auto files = watch::readWatchFiles(path);
    ASSERT_EQ(files.size(), 1u);
    const auto settings = importing::readSettings(t.book(), values::Unit::Kilometres, Runner());
    std::vector<importing::ImportRow> rows = importing::rowsOfFile(files.front(), settings);
    importing::checkRows(t.book(), rows);
    rows[0].run.course = QStringLiteral("Park Loop");
    const RunId run(importing::importRows(t.book(), {&rows[0]}, {}).runs.at(0));
    const auto r = loadRecordedRun(t.book().db(), run, values::Unit::Kilometres, {});
    ASSERT_EQ(r->laps.size(), 3u);
    const double moving[] = {500, 400, 480};
    const double cadence[] = {170, 180, 175};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(r->laps[k].movingSeconds, moving[k], 1e-6) << k;
        EXPECT_NEAR(*r->laps[k].averageCadence, cadence[k], 1e-9) << k;
    }
    // Lap 2 ends at 1020 s elapsed (500 + 520), so the points on either side show whether each lap
    // began where the one before ended.
    EXPECT_EQ(r->series.lap[pointAt(r->series, 1020)], 1);
    EXPECT_EQ(r->series.lap[pointAt(r->series, 1021)], 2);
}

TEST(RecordedRun, AgreesWithWhatTheImportStored) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        TotalsBook t;
        const RunId run = importFixture(t, QLatin1String(c.name));
        const auto r = loadRecordedRun(t.book().db(), run, values::Unit::Kilometres, {});
        const kestrun::Run stored = *t.book().run(run.value);
        // Each book holds a single import, so the first record is this run's.
        const ImportRecord record = importRecords(t.book().db()).front();
        // The stored distance is the recorded metres in kilometres, rounded to hundredths: 4500 m
        // gives 4.50.
        EXPECT_NEAR(stored.disttot, std::round(r->total.meters / 10) / 100, 1e-9);
        // The stored hours, minutes and seconds are the timer time rounded to a whole second: 1410
        // s is 0 h 23 min 30 s.
        EXPECT_EQ(stored.hrstot * 3600 + stored.mintot * 60 + stored.sectot,
                  std::lround(r->total.timerSeconds));
        EXPECT_DOUBLE_EQ(record.timerSeconds, r->total.timerSeconds);
        EXPECT_DOUBLE_EQ(record.movingSeconds, r->total.movingSeconds);
        EXPECT_DOUBLE_EQ(record.elapsedSeconds, r->total.elapsedSeconds);
        EXPECT_EQ(r->format, record.format);
        EXPECT_EQ(r->device, record.device);
    }
}

TEST(RecordedRun, NoneWithoutAnImportRecord) {
    TotalsBook t;
    saveRun(t.book(), t.newRun(QDate(2024, 4, 1), 3, 0, 25, 0));
    const RunId typed(t.book().lastAddedRun()->run);
    // A typed run has no import record, so there is nothing recorded to load.
    EXPECT_FALSE(hasRecordedData(t.book().db(), typed));
    EXPECT_FALSE(loadRecordedRun(t.book().db(), typed, values::Unit::Miles, kLimits));
    // Importing another run does not give the typed run recorded data.
    importFixture(t, QStringLiteral("recorded.gpx"));
    EXPECT_FALSE(hasRecordedData(t.book().db(), typed));
    EXPECT_FALSE(loadRecordedRun(t.book().db(), typed, values::Unit::Miles, kLimits));
}

TEST(RecordedRun, ADamagedKeptFileIsToldInPlainWords) {
    struct Case {
        const char* what;
        QByteArray data;
        const char* says;
    };
    // The first data are not qCompress output and must be reported as damaged; the other two
    // decompress but do not read as a watch file.
    const Case cases[] = {
        {"not compressed", QByteArray("\x00\x00\x10\x00garbage", 11), "is damaged"},
        {"compressed, but not a watch file", qCompress(QByteArray(3000, 'x')), "cannot be read"},
        {"cut short", qCompress(fixtureBytes(QStringLiteral("recorded.fit")).left(2000)),
         "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TotalsBook t;
        const RunId run = importFixture(t, QStringLiteral("recorded.fit"));
        // There is no WHERE clause: the logbook holds one import, whose kept file is replaced.
        Statement st = t.book().db().prepare(QStringLiteral("UPDATE Imports SET FileData = ?"));
        st.bindBlob(1, c.data);
        st.run();
        try {
            loadRecordedRun(t.book().db(), run, values::Unit::Miles, {});
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("recorded.fit"))) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.what();
            // The error names both the kept file's name and the logbook's path.
            EXPECT_EQ(e.file(), t.path());
        }
        // Damage does not hide the run's recorded data: hasRecordedData still answers true.
        EXPECT_TRUE(hasRecordedData(t.book().db(), run));
    }
}
