/*
 * Checks decodeWatchFile against TCX, GPX and FIT fixtures in the directory
 * KESTRUN_WATCH_FIXTURES. Each activity is checked for sport, running flag, UTC start and offset,
 * distance, timer, elapsed and moving seconds, laps, heart rates, notes and device. Track points
 * with their pause markers, the error texts for truncated, damaged and foreign input, and the kept
 * bytes with their SHA-256 are checked as well. XML expectations are tabled in xmlCases and
 * compared by expectFile, while FIT expectations are read from fit_fixtures.json. Two tests pass
 * other zones to show that XML offsets follow the zone given and FIT offsets follow the file.
 */
#include "logbook/WatchFile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

using namespace kestrun::watch;

namespace {

// The fixture directory is supplied as a preprocessor define at build time.
const QString kFixtures = QStringLiteral(KESTRUN_WATCH_FIXTURES);

// A missing fixture is a non-fatal failure; the bytes returned are what readAll gives for an
// unopened file, so the decode checks that follow fail as well.
QByteArray fixture(const QString& name) {
    QFile f(kFixtures + u'/' + name);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name.toStdString();
    return f.readAll();
}

// Built once on first use and shared by every decode that uses the default zone.
const QTimeZone& newYork() {
    static const QTimeZone zone("America/New_York");
    return zone;
}

WatchFile decodeFixture(const QString& name) {
    return decodeWatchFile(name, fixture(name), newYork());
}

// One lap as expected: metres, timer seconds, elapsed seconds.
struct LapCase {
    double meters;
    double timer;
    double elapsed;
};

// Optional fields default to "none expected", so the tables list them only where a fixture has
// them.
struct ActivityCase {
    const char* sport;
    bool running;
    const char* startUtc;  // ISO, UTC
    // Seconds east of UTC; localStart must equal startUtc plus this offset, as in 08:00Z with -4 h
    // giving 04:00.
    int offset;
    const char* localStart;  // ISO, wall clock
    double meters;
    double timer;
    double elapsed;
    double moving;
    std::vector<LapCase> laps;
    // Compared against value_or(0), so 0 here also matches an activity with no heart rate.
    int averageHeartRate = 0;  // 0: none expected
    int maxHeartRate = 0;
    const char* notes = "";
    const char* device = "";
};

struct FileCase {
    const char* file;
    Format format;
    std::vector<ActivityCase> activities;
    // Empty means the decode must report no error.
    const char* error = "";
};

// 0.001 degree of latitude on the mean earth radius.
const double kMilliDegree = 111.19508;

const std::vector<FileCase>& xmlCases() {
    // In laps.tcx the laps add up to the totals: 1000 + 1000 + 400 = 2400 m and 300 + 295 + 118.5
    // = 713.5 s. In both pause files the timer is shorter than the elapsed time by the pause. Both
    // midnight files start at 04:30Z, which at -5 h is 23:30 on the day before. The multisport
    // files hold two activities, and only the first counts as running. GPX activities have no
    // laps, and their distance is a whole number of kMilliDegree steps between points.
    static const std::vector<FileCase> cases = {
        {"laps.tcx",
         Format::Tcx,
         {{"running",
           true,
           "2024-05-04T08:00:00Z",
           -4 * 3600,
           "2024-05-04T04:00:00",
           2400,
           713.5,
           713.5,
           713.5,
           {{1000, 300, 300}, {1000, 295, 295}, {400, 118.5, 118.5}},
           149,
           171,
           "Tempo run, short last lap",
           "Test Watch 265"}}},
        {"pause.tcx",
         Format::Tcx,
         {{"running",
           true,
           "2024-05-04T08:00:00Z",
           -4 * 3600,
           "2024-05-04T04:00:00",
           2000,
           600,
           720,
           600,
           {{2000, 600, 720}}}}},
        {"midnight.tcx",
         Format::Tcx,
         {{"running",
           true,
           "2024-01-01T04:30:00Z",
           -5 * 3600,
           "2023-12-31T23:30:00",
           5000,
           1800,
           1800,
           1800,
           {{5000, 1800, 1800}}}}},
        {"multisport.tcx",
         Format::Tcx,
         {{"running",
           true,
           "2024-06-01T07:00:00Z",
           -4 * 3600,
           "2024-06-01T03:00:00",
           5000,
           1500,
           1500,
           1500,
           {{5000, 1500, 1500}}},
          {"cycling",
           false,
           "2024-06-01T07:30:00Z",
           -4 * 3600,
           "2024-06-01T03:30:00",
           30000,
           3600,
           3600,
           3600,
           {{30000, 3600, 3600}}}}},
        {"truncated.tcx", Format::Tcx, {}, "cut short at byte 700"},
        {"damaged.tcx", Format::Tcx, {}, "damaged: not readable XML at line 8"},
        {"pause.gpx",
         Format::Gpx,
         {{"running",
           true,
           "2024-05-04T08:00:00Z",
           -4 * 3600,
           "2024-05-04T04:00:00",
           6 * kMilliDegree,
           180,
           300,
           180,
           {},
           145,
           170,
           "Morning Run\nStopped at the lights",
           "Test Watch 965"}}},
        {"midnight.gpx",
         Format::Gpx,
         {{"",
           true,
           "2024-01-01T04:30:00Z",
           -5 * 3600,
           "2023-12-31T23:30:00",
           2 * kMilliDegree,
           60,
           60,
           60,
           {},
           0,
           0,
           "New Year's Eve run",
           "Test Watch"}}},
        {"multisport.gpx",
         Format::Gpx,
         {{"running",
           true,
           "2024-06-01T07:00:00Z",
           -4 * 3600,
           "2024-06-01T03:00:00",
           kMilliDegree,
           30,
           30,
           30,
           {},
           0,
           0,
           "",
           "Test Watch"},
          {"cycling",
           false,
           "2024-06-01T07:30:00Z",
           -4 * 3600,
           "2024-06-01T03:30:00",
           3 * kMilliDegree,
           30,
           30,
           30,
           {},
           0,
           0,
           "",
           "Test Watch"}}},
        {"truncated.gpx", Format::Gpx, {}, "cut short at byte 900"},
    };
    return cases;
}

// The activity and lap counts are asserted before indexing so a short result stops the case
// instead of reading out of range. Distances are allowed 1 cm and durations 1 ms.
void expectFile(const WatchFile& file, const FileCase& c) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(file.format, c.format);
    EXPECT_EQ(file.error.toStdString(), c.error);
    ASSERT_EQ(file.activities.size(), c.activities.size());
    for (size_t i = 0; i < c.activities.size(); ++i) {
        SCOPED_TRACE(i);
        const WatchActivity& a = file.activities[i];
        const ActivityCase& e = c.activities[i];
        EXPECT_EQ(a.sport.toStdString(), e.sport);
        EXPECT_EQ(a.running, e.running);
        // The start must carry the UTC time spec, not only the right instant.
        EXPECT_EQ(a.startUtc.timeSpec(), Qt::UTC);
        EXPECT_EQ(a.startUtc.toString(Qt::ISODate).toStdString(), e.startUtc);
        EXPECT_EQ(a.utcOffsetSeconds, e.offset);
        EXPECT_EQ(a.localStart().toString(Qt::ISODate).toStdString(), e.localStart);
        EXPECT_NEAR(a.meters, e.meters, 0.01);
        EXPECT_NEAR(a.timerSeconds, e.timer, 0.001);
        EXPECT_NEAR(a.elapsedSeconds, e.elapsed, 0.001);
        EXPECT_NEAR(a.movingSeconds, e.moving, 0.001);
        ASSERT_EQ(a.laps.size(), e.laps.size());
        for (size_t l = 0; l < e.laps.size(); ++l) {
            SCOPED_TRACE(l);
            EXPECT_NEAR(a.laps[l].meters, e.laps[l].meters, 0.01);
            EXPECT_NEAR(a.laps[l].timerSeconds, e.laps[l].timer, 0.001);
            EXPECT_NEAR(a.laps[l].elapsedSeconds, e.laps[l].elapsed, 0.001);
        }
        EXPECT_EQ(a.averageHeartRate.value_or(0), e.averageHeartRate);
        EXPECT_EQ(a.maxHeartRate.value_or(0), e.maxHeartRate);
        EXPECT_EQ(a.notes.toStdString(), e.notes);
        EXPECT_EQ(a.device.toStdString(), e.device);
    }
}

}  // namespace

TEST(WatchXml, ReadsEachFixtureAsWritten) {
    // Every entry of xmlCases is decoded with the New York zone and compared field by field.
    for (const FileCase& c : xmlCases()) expectFile(decodeFixture(QString::fromLatin1(c.file)), c);
}

TEST(WatchXml, TrackKeepsPointsPausesAndHeartRates) {
    const WatchFile gpx = decodeFixture(QStringLiteral("pause.gpx"));
    ASSERT_EQ(gpx.activities.size(), 1u);
    const auto& track = gpx.activities[0].track;
    // pause.gpx has eight points, and the fifth is the first after the pause at 210 s from the
    // start. Its distance equals the point before it, so the pause adds no metres.
    ASSERT_EQ(track.size(), 8u);
    EXPECT_FALSE(track[3].afterPause);
    EXPECT_TRUE(track[4].afterPause);
    EXPECT_DOUBLE_EQ(track[4].seconds, 210);
    // Distance does not grow across the pause.
    EXPECT_NEAR(*track[4].meters, *track[3].meters, 1e-9);
    // The last point's heart rate is the 170 that the table gives as the maximum.
    EXPECT_EQ(track[7].heartRate.value_or(0), 170);
    EXPECT_NEAR(*track[0].altitude, 10, 1e-9);

    const WatchFile tcx = decodeFixture(QStringLiteral("pause.tcx"));
    ASSERT_EQ(tcx.activities.size(), 1u);
    // The TCX pause file has four points, and the third is the first after the pause at 420 s.
    ASSERT_EQ(tcx.activities[0].track.size(), 4u);
    EXPECT_TRUE(tcx.activities[0].track[2].afterPause);
    EXPECT_DOUBLE_EQ(tcx.activities[0].track[2].seconds, 420);
}

TEST(WatchXml, OffsetFollowsTheZoneRulesOfTheDate) {
    // Daylight saving in New York: -4 h in May, -5 h in January; the zone
    // given wins over this machine's.
    const WatchFile file =
        decodeWatchFile(QStringLiteral("x.tcx"), fixture(QStringLiteral("midnight.tcx")),
                        QTimeZone("Europe/Berlin"));
    ASSERT_EQ(file.activities.size(), 1u);
    EXPECT_EQ(file.activities[0].utcOffsetSeconds, 3600);
    EXPECT_FALSE(file.activities[0].offsetFromFile);
    EXPECT_EQ(file.activities[0].localStart().toString(Qt::ISODate), u"2024-01-01T05:30:00");
}

TEST(WatchXml, RefusesWhatIsNotAWatchFile) {
    struct Case {
        const char* bytes;
        const char* error;
    };
    // Every case is named x.gpx, so the verdict rests on the bytes and not on the name. The
    // truncated TCX input is exactly 24 + 12 = 36 bytes long, so the byte reported is its length.
    const Case cases[] = {
        {"<html><body>hello</body></html>", "not a FIT, TCX or GPX file"},
        {"just some text", "not a FIT, TCX or GPX file"},
        {"", "empty file"},
        {"<gpx></gpx>", "no activity in the file"},
        {"<gpx><trk><trkseg><trkpt lat='1' lon='2'></trkseg></trk></gpx>",
         "damaged: not readable XML at line 1"},
        {"<TrainingCenterDatabase><Activities>", "cut short at byte 36"},
    };
    for (const Case& c : cases) {
        const WatchFile file =
            decodeWatchFile(QStringLiteral("x.gpx"), QByteArray(c.bytes), newYork());
        EXPECT_EQ(file.error.toStdString(), c.error) << c.bytes;
        EXPECT_TRUE(file.activities.empty()) << c.bytes;
    }
}

// content must hold the input bytes unchanged, and sha256 their lowercase hex SHA-256 of 64
// characters. byteCountText groups digits in threes with commas.
TEST(WatchFile, ContentAndChecksumAreTheFileBytes) {
    const QByteArray bytes = fixture(QStringLiteral("midnight.gpx"));
    const WatchFile file = decodeWatchFile(QStringLiteral("midnight.gpx"), bytes, newYork());
    EXPECT_EQ(file.content, bytes);
    EXPECT_EQ(file.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(file.sha256.size(), 64);
    EXPECT_EQ(file.sha256, file.sha256.toLower());
    EXPECT_EQ(byteCountText(18432), u"18,432");
    EXPECT_EQ(byteCountText(1234567), u"1,234,567");
    EXPECT_EQ(byteCountText(999), u"999");
}

// ---------------------------------------------------------------- FIT

namespace {

// What the encoder script wrote into each FIT fixture.
QJsonObject sdkInputs() {
    // The JSON is keyed by fixture file name. Each value holds the expected error and activities,
    // and in some cases movingSeconds.
    const QJsonDocument doc = QJsonDocument::fromJson(fixture(QStringLiteral("fit_fixtures.json")));
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

}  // namespace

// There must be exactly six FIT fixtures. Every FIT activity must report offsetFromFile. Absent
// optional values are compared through the sentinels -1 and -99, which the JSON must hold for
// fields a fixture lacks.
TEST(FitDecoder, ReadsWhatTheMakersEncoderWrote) {
    const QJsonObject inputs = sdkInputs();
    ASSERT_EQ(inputs.size(), 6);
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonObject expected = it.value().toObject();
        const WatchFile file = decodeFixture(it.key());
        EXPECT_EQ(file.format, Format::Fit);
        EXPECT_EQ(file.error, expected.value(u"error").toString());
        const QJsonArray activities = expected.value(u"activities").toArray();
        ASSERT_EQ(file.activities.size(), size_t(activities.size()));
        for (qsizetype i = 0; i < activities.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonObject e = activities[i].toObject();
            const WatchActivity& a = file.activities[size_t(i)];
            EXPECT_EQ(a.sport, e.value(u"sport").toString());
            EXPECT_EQ(a.running, e.value(u"sport").toString() == u"running");
            EXPECT_EQ(a.startUtc.toString(Qt::ISODate), e.value(u"startUtc").toString());
            EXPECT_EQ(a.utcOffsetSeconds, e.value(u"utcOffsetSeconds").toInt());
            EXPECT_TRUE(a.offsetFromFile);
            EXPECT_NEAR(a.meters, e.value(u"meters").toDouble(), 0.005);
            EXPECT_NEAR(a.timerSeconds, e.value(u"timerSeconds").toDouble(), 0.0005);
            EXPECT_NEAR(a.elapsedSeconds, e.value(u"elapsedSeconds").toDouble(), 0.0005);
            EXPECT_EQ(a.averageHeartRate.value_or(-1), e.value(u"averageHeartRate").toInt());
            EXPECT_EQ(a.maxHeartRate.value_or(-1), e.value(u"maxHeartRate").toInt());
            EXPECT_NEAR(a.ascentMeters.value_or(-1), e.value(u"ascentMeters").toDouble(), 1e-9);
            EXPECT_NEAR(a.averageTemperatureC.value_or(-99),
                        e.value(u"averageTemperatureC").toDouble(), 1e-9);
            EXPECT_EQ(a.device, e.value(u"device").toString());
            const QJsonArray laps = e.value(u"laps").toArray();
            ASSERT_EQ(a.laps.size(), size_t(laps.size()));
            double lapMeters = 0;
            double lapTimer = 0;
            for (qsizetype l = 0; l < laps.size(); ++l) {
                SCOPED_TRACE(l);
                const QJsonObject lap = laps[l].toObject();
                EXPECT_NEAR(a.laps[size_t(l)].meters, lap.value(u"meters").toDouble(), 0.005);
                EXPECT_NEAR(a.laps[size_t(l)].timerSeconds, lap.value(u"timerSeconds").toDouble(),
                            0.0005);
                EXPECT_NEAR(a.laps[size_t(l)].elapsedSeconds,
                            lap.value(u"elapsedSeconds").toDouble(), 0.0005);
                lapMeters += a.laps[size_t(l)].meters;
                lapTimer += a.laps[size_t(l)].timerSeconds;
            }
            // The laps add up to the run, the short last lap included.
            EXPECT_NEAR(lapMeters, a.meters, 0.005);
            EXPECT_NEAR(lapTimer, a.timerSeconds, 0.0005);
            EXPECT_FALSE(a.track.empty());
        }
        // Moving time is checked to half a second, and only for fixtures with a single activity.
        if (expected.contains(u"movingSeconds")) {
            ASSERT_EQ(file.activities.size(), 1u);
            EXPECT_NEAR(file.activities[0].movingSeconds,
                        expected.value(u"movingSeconds").toDouble(), 0.5);
        }
    }
}

TEST(FitDecoder, LocalDateComesFromTheFileNotTheMachine) {
    // The file says New York; the machine's zone is elsewhere.
    const WatchFile file =
        decodeWatchFile(QStringLiteral("midnight.fit"), fixture(QStringLiteral("midnight.fit")),
                        QTimeZone("Asia/Tokyo"));
    ASSERT_EQ(file.activities.size(), 1u);
    EXPECT_EQ(file.activities[0].localStart().toString(Qt::ISODate), u"2023-12-31T23:30:00");
}

TEST(FitDecoder, PauseSplitsTheTrack) {
    const WatchFile file = decodeFixture(QStringLiteral("pause.fit"));
    ASSERT_EQ(file.activities.size(), 1u);
    const auto& track = file.activities[0].track;
    const auto resumed =
        std::find_if(track.begin(), track.end(), [](const TrackPoint& p) { return p.afterPause; });
    ASSERT_NE(resumed, track.end());
    // Exactly one point is marked after the pause, at 300 + 150 + 120 + 10 = 580 s.
    EXPECT_DOUBLE_EQ(resumed->seconds, 300 + 150 + 120 + 10);
    EXPECT_EQ(
        std::count_if(track.begin(), track.end(), [](const TrackPoint& p) { return p.afterPause; }),
        1);
    // The first point must carry position, heart rate and altitude before their values are read.
    ASSERT_TRUE(track.front().latitude && track.front().heartRate && track.front().altitude);
    // 1000 / 30 m north of 40°, turned into degrees at 111195 m a degree.
    EXPECT_NEAR(*track.front().latitude, 40 + 1000.0 / 30 / 111195, 1e-6);
    EXPECT_NEAR(*track.front().longitude, -74, 1e-6);
    EXPECT_NEAR(*track.front().altitude, 10.1, 0.2);
}
