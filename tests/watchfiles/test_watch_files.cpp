/*
 * Tests the watch file readers end to end: decodeWatchFile on single FIT, TCX and GPX byte arrays,
 * and readWatchBytes and readWatchFiles on gzip, zip and disk paths. Each read returns WatchFile
 * entries that carry an error text, the activities, the file bytes and their SHA-256. expectFile
 * checks the XML fixtures against a table of expected figures, and the FIT fixtures are checked
 * against fit_fixtures.json. FitWriter builds FIT files in memory, both a file of protocol corners
 * and small sessions for time zones and moving time. The hostile sections cut and change every
 * byte of several fixtures and require results that pass expectSane: either an error with no
 * activities, or finite, non-negative figures.
 */
#include "support/FitWriter.h"
#include "support/Packing.h"
#include "watchfiles/WatchArchive.h"
#include "watchfiles/WatchFile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

using namespace kestrun::watch;

// Lets GoogleTest print a QString in a failed comparison as quoted text, for the many EXPECT_EQ on
// QString values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The fixture folder comes from the KESTRUN_WATCH_FIXTURES compile definition.
const QString kFixtures = QStringLiteral(KESTRUN_WATCH_FIXTURES);
// Wall-clock format with no zone or offset, so comparisons see only the local date and time.
const QString kWallClock = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QByteArray fixture(const QString& name) {
    QFile f(kFixtures + u'/' + name);
    // A missing fixture records a failure, but the test goes on with the empty bytes that readAll
    // returns for an unopened file.
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name.toStdString();
    return f.readAll();
}

const QTimeZone& newYork() {
    static const QTimeZone zone("America/New_York");
    return zone;
}

WatchFile decodeFixture(const QString& name) {
    // The fixture's name is passed on as the file name. New York is the machine zone for these
    // reads.
    return decodeWatchFile(name, fixture(name), newYork());
}

// One lap as expected: metres, timer seconds, elapsed seconds.
struct LapCase {
    double meters;
    double timer;
    double elapsed;
};

struct ActivityCase {
    const char* sport;
    bool running;
    const char* startUtc;  // ISO, UTC
    // Seconds east of UTC, so New York in May is -4 * 3600. localStart is startUtc shifted by this
    // offset: 08:00Z with -4 h gives 04:00.
    int offset;
    const char* localStart;  // ISO, wall clock
    double meters;
    double timer;
    double elapsed;
    double moving;
    std::vector<LapCase> laps;
    int averageHeartRate = 0;  // 0: none expected
    int maxHeartRate = 0;
    const char* notes = "";
    const char* device = "";
};

struct FileCase {
    const char* file;
    Format format;
    std::vector<ActivityCase> activities;
    // Empty means the file must read without error. Each row that expects an error lists no
    // activities.
    const char* error = "";
};

// 0.001 degree of latitude on the mean earth radius.
const double kMilliDegree = 111.19508;

const std::vector<FileCase>& xmlCases() {
    // Built once. pause.tcx has 600 s of timer against 720 s elapsed, a 120 s stop. midnight.tcx
    // starts at 04:30Z, which at -5 h is 23:30 on the day before. GPX rows have no laps, and their
    // metres are whole multiples of kMilliDegree. midnight.gpx has no sport text yet counts as
    // running.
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

void expectFile(const WatchFile& file, const FileCase& c) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(file.format, c.format);
    EXPECT_EQ(file.error.toStdString(), c.error);
    // ASSERT here ends only this helper, so a wrong count stops the comparison before it indexes
    // past either list.
    ASSERT_EQ(file.activities.size(), c.activities.size());
    for (size_t i = 0; i < c.activities.size(); ++i) {
        SCOPED_TRACE(i);
        const WatchActivity& a = file.activities[i];
        const ActivityCase& e = c.activities[i];
        EXPECT_EQ(a.sport.toStdString(), e.sport);
        EXPECT_EQ(a.running, e.running);
        // The start must carry the UTC time spec, not merely the same instant in another spec.
        EXPECT_EQ(a.startUtc.timeSpec(), Qt::UTC);
        EXPECT_EQ(a.startUtc.toString(Qt::ISODate).toStdString(), e.startUtc);
        EXPECT_EQ(a.utcOffsetSeconds, e.offset);
        EXPECT_EQ(a.localStart().toString(kWallClock).toStdString(), e.localStart);
        // Distances must match within a centimetre and times within a millisecond.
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
        // An absent heart rate reads as 0, the ActivityCase default for none expected.
        EXPECT_EQ(a.averageHeartRate.value_or(0), e.averageHeartRate);
        EXPECT_EQ(a.maxHeartRate.value_or(0), e.maxHeartRate);
        EXPECT_EQ(a.notes.toStdString(), e.notes);
        EXPECT_EQ(a.device.toStdString(), e.device);
    }
}

}  // namespace

TEST(WatchXml, ReadsEachFixtureAsWritten) {
    // Every row of the XML table, decoded with New York as the machine zone.
    for (const FileCase& c : xmlCases()) expectFile(decodeFixture(QString::fromLatin1(c.file)), c);
}

TEST(WatchXml, TrackKeepsPointsPausesAndHeartRates) {
    const WatchFile gpx = decodeFixture(QStringLiteral("pause.gpx"));
    ASSERT_EQ(gpx.activities.size(), 1u);
    const auto& track = gpx.activities[0].track;
    ASSERT_EQ(track.size(), 8u);
    // In pause.gpx the fifth point, at 210 s, is the first after the pause, and the fourth is not.
    EXPECT_FALSE(track[3].afterPause);
    EXPECT_TRUE(track[4].afterPause);
    EXPECT_DOUBLE_EQ(track[4].seconds, 210);
    // Distance does not grow across the pause.
    EXPECT_NEAR(*track[4].meters, *track[3].meters, 1e-9);
    EXPECT_EQ(track[7].heartRate.value_or(0), 170);
    EXPECT_NEAR(*track[0].altitude, 10, 1e-9);

    const WatchFile tcx = decodeFixture(QStringLiteral("pause.tcx"));
    ASSERT_EQ(tcx.activities.size(), 1u);
    // pause.tcx keeps four points; the third is the first after the pause, at 420 s.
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
    // The TCX file gives no offset of its own, so the given zone's rule for the date applies.
    // Berlin is +1 h in January, so 04:30Z becomes 05:30 on 1 January, and offsetFromFile is
    // false.
    EXPECT_EQ(file.activities[0].utcOffsetSeconds, 3600);
    EXPECT_FALSE(file.activities[0].offsetFromFile);
    EXPECT_EQ(file.activities[0].localStart().toString(kWallClock), u"2024-01-01T05:30:00");
    EXPECT_EQ(file.activities[0].localStart().offsetFromUtc(), 3600);
    // Shifting the local start back to UTC gives exactly the stored start.
    EXPECT_EQ(file.activities[0].localStart().toUTC(), file.activities[0].startUtc);
}

TEST(WatchXml, RefusesWhatIsNotAWatchFile) {
    struct Case {
        const char* bytes;
        const char* error;
    };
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

TEST(WatchFile, ContentAndChecksumAreTheFileBytes) {
    const QByteArray bytes = fixture(QStringLiteral("midnight.gpx"));
    const WatchFile file = decodeWatchFile(QStringLiteral("midnight.gpx"), bytes, newYork());
    // content is the input bytes as given, and sha256 is their SHA-256 as 64 lower-case hex
    // characters.
    EXPECT_EQ(file.content, bytes);
    EXPECT_EQ(file.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(file.sha256.size(), 64);
    EXPECT_EQ(file.sha256, file.sha256.toLower());
    // byteCountText groups digits in threes with commas; 999 needs no comma.
    EXPECT_EQ(byteCountText(18432), u"18,432");
    EXPECT_EQ(byteCountText(1234567), u"1,234,567");
    EXPECT_EQ(byteCountText(999), u"999");
}

// ---------------------------------------------------------------- FIT

namespace {

// What the encoder script wrote into each FIT fixture.
QJsonObject sdkInputs() {
    // fit_fixtures.json maps each FIT fixture's file name to the figures expected from it.
    const QJsonDocument doc = QJsonDocument::fromJson(fixture(QStringLiteral("fit_fixtures.json")));
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

}  // namespace

TEST(FitDecoder, ReadsWhatTheMakersEncoderWrote) {
    const QJsonObject inputs = sdkInputs();
    // Six fixtures are listed; any other count fails before a single file is decoded.
    ASSERT_EQ(inputs.size(), 6);
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonObject expected = it.value().toObject();
        const WatchFile file = decodeFixture(it.key());
        EXPECT_EQ(file.format, Format::Fit);
        // A missing error key reads as empty text, which means the file must read cleanly.
        EXPECT_EQ(file.error, expected.value(u"error").toString());
        const QJsonArray activities = expected.value(u"activities").toArray();
        ASSERT_EQ(file.activities.size(), size_t(activities.size()));
        for (qsizetype i = 0; i < activities.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonObject e = activities[i].toObject();
            const WatchActivity& a = file.activities[size_t(i)];
            EXPECT_EQ(a.sport, e.value(u"sport").toString());
            // running is true exactly when the sport text is running.
            EXPECT_EQ(a.running, e.value(u"sport").toString() == u"running");
            EXPECT_EQ(a.startUtc.toString(Qt::ISODate), e.value(u"startUtc").toString());
            EXPECT_EQ(a.utcOffsetSeconds, e.value(u"utcOffsetSeconds").toInt());
            // Each of these fixtures carries its own local time, so the offset comes from the
            // file.
            EXPECT_TRUE(a.offsetFromFile);
            EXPECT_NEAR(a.meters, e.value(u"meters").toDouble(), 0.005);
            EXPECT_NEAR(a.timerSeconds, e.value(u"timerSeconds").toDouble(), 0.0005);
            EXPECT_NEAR(a.elapsedSeconds, e.value(u"elapsedSeconds").toDouble(), 0.0005);
            // Absent figures compare as -1 (heart rate, ascent) or -99 (temperature), so the JSON
            // must hold those values where a fixture has none.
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
        // Moving time is checked only where the JSON gives it, and then the fixture must hold
        // exactly one activity; half a second of slack is allowed.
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
    // The wall clock 23:30 on 31 December comes from the offset in the file, not from the Tokyo
    // zone that is passed in.
    EXPECT_EQ(file.activities[0].localStart().toString(kWallClock), u"2023-12-31T23:30:00");
}

TEST(FitDecoder, PauseSplitsTheTrack) {
    const WatchFile file = decodeFixture(QStringLiteral("pause.fit"));
    ASSERT_EQ(file.activities.size(), 1u);
    const auto& track = file.activities[0].track;
    const auto resumed =
        std::find_if(track.begin(), track.end(), [](const TrackPoint& p) { return p.afterPause; });
    ASSERT_NE(resumed, track.end());
    // The first point after the pause is at 580 s. Exactly one point carries the pause mark.
    EXPECT_DOUBLE_EQ(resumed->seconds, 300 + 150 + 120 + 10);
    EXPECT_EQ(
        std::count_if(track.begin(), track.end(), [](const TrackPoint& p) { return p.afterPause; }),
        1);
    ASSERT_TRUE(track.front().latitude && track.front().heartRate && track.front().altitude);
    EXPECT_NEAR(*track.front().latitude, 40 + 1000.0 / 30 / 111195, 1e-6);
    EXPECT_NEAR(*track.front().longitude, -74, 1e-6);
    EXPECT_NEAR(*track.front().altitude, 10.1, 0.2);
}

namespace {

using kestrun::test::FitWriter;
using F = FitWriter;

// The protocol's corners in one small file: a 12-byte header, big-endian
// messages, compressed timestamps rolling over, developer fields, invalid
// values, a pause, an unknown message, the local offset.
struct CornerFile {
    // The first record's FIT timestamp; the test measures the start against it.
    std::uint32_t t0;
    QByteArray bytes;
};

CornerFile cornerFile() {
    const std::uint32_t base =
        F::fitTime(QDateTime(QDate(2024, 3, 10), QTime(6, 0), Qt::UTC).toSecsSinceEpoch());
    // Low five bits 28, so that five seconds later they roll over.
    const std::uint32_t t0 = (base & ~0x1Fu) + 28;
    F w;
    // file_id (global 0): type 4, an activity file. Manufacturer 255 with product 7 is read back
    // as the device development 7.
    w.define(0, 0, {{0, 1, F::Enum}, {1, 2, F::Uint16}, {2, 2, F::Uint16}});
    w.data(0, {4, 255, 7});
    w.define(1, 20,
             {{253, 4, F::Uint32},
              {5, 4, F::Uint32},
              {3, 1, F::Uint8},
              {0, 4, F::Sint32},
              {1, 4, F::Sint32},
              {2, 2, F::Uint16}},
             true, {2, 1});
    // The first record has distance 0, and its heart rate, latitude, longitude and altitude hold
    // the protocol's invalid values. track[0] therefore carries only its time and metres.
    w.data(1, {t0, 0, 0xFF, 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF});
    w.define(2, 20, {{5, 4, F::Uint32}, {3, 1, F::Uint8}});
    // Compressed records carry only the low five bits of their time. Distance is in centimetres:
    // 2000 is 20 m at 5 s, and 2500 is 25 m at 30 s.
    w.compressed(2, (t0 + 5) & 0x1F, {2000, 140});
    w.compressed(2, (t0 + 30) & 0x1F, {2500, 141});
    w.define(3, 21, {{253, 4, F::Uint32}, {0, 1, F::Enum}, {1, 1, F::Enum}});
    // Timer events: a stop at 35 s and a start again at 95 s, a 60-second pause.
    w.data(3, {t0 + 35, 0, 4});
    w.data(3, {t0 + 95, 0, 0});
    // 45 degrees north, 90 west in semicircles; altitude (3000 / 5) - 500.
    w.data(1, {t0 + 100, 3000, 150, 0x20000000, std::uint64_t(std::uint32_t(-0x40000000)), 3000});
    w.define(4, 19,
             {{253, 4, F::Uint32},
              {2, 4, F::Uint32},
              {7, 4, F::Uint32},
              {8, 4, F::Uint32},
              {9, 4, F::Uint32}});
    // Lap from t0 to t0 + 100: 100,000 ms elapsed, 40,000 ms on the timer and 3000 cm, read as 100
    // s, 40 s and 30 m.
    w.data(4, {t0 + 100, t0, 100000, 40000, 3000});
    w.define(5, 18,
             {{253, 4, F::Uint32},
              {2, 4, F::Uint32},
              {5, 1, F::Enum},
              {7, 4, F::Uint32},
              {8, 4, F::Uint32},
              {9, 4, F::Uint32},
              {16, 1, F::Uint8},
              {57, 1, F::Sint8}},
             true);
    // Session: sport 1 (running) and the same totals as the lap. The average heart rate is 0xFF,
    // the invalid value. 0xFB as a signed byte is an average temperature of -5 degrees.
    w.data(5, {t0 + 100, t0, 1, 100000, 40000, 3000, 0xFF, 0xFB});
    w.define(6, 999, {{1, 4, F::Uint32}, {2, 1, F::Uint8}});
    // An unknown message number, 999, placed among the known ones; it must not disturb the read.
    w.data(6, {12345, 6});
    w.define(7, 34, {{253, 4, F::Uint32}, {5, 4, F::Uint32}});
    // The activity message's local time is one hour ahead of its UTC time, which gives an offset
    // of 3600 s.
    w.data(7, {t0 + 100, t0 + 100 + 3600});
    // finish(12) writes the short 12-byte header, which has no header checksum.
    return {t0, w.finish(12)};
}

}  // namespace

TEST(FitDecoder, ReadsTheProtocolsCorners) {
    const CornerFile corner = cornerFile();
    const WatchFile file = decodeWatchFile(QStringLiteral("corner.fit"), corner.bytes, newYork());
    ASSERT_EQ(file.error, QString());
    ASSERT_EQ(file.activities.size(), 1u);
    const WatchActivity& a = file.activities[0];
    EXPECT_EQ(a.sport, u"running");
    // 631065600 seconds separate the FIT epoch, 31 December 1989 UTC, from the Unix epoch.
    EXPECT_EQ(a.startUtc, QDateTime::fromSecsSinceEpoch(qint64(corner.t0) + 631065600, Qt::UTC));
    EXPECT_EQ(a.utcOffsetSeconds, 3600);
    EXPECT_TRUE(a.offsetFromFile);
    EXPECT_DOUBLE_EQ(a.meters, 30);
    // Timer and elapsed time come from the session's figures: 40 s of timer against 100 s elapsed.
    EXPECT_DOUBLE_EQ(a.timerSeconds, 40);
    EXPECT_DOUBLE_EQ(a.elapsedSeconds, 100);
    ASSERT_EQ(a.laps.size(), 1u);
    EXPECT_DOUBLE_EQ(a.laps[0].meters, 30);
    EXPECT_DOUBLE_EQ(a.laps[0].timerSeconds, 40);
    EXPECT_DOUBLE_EQ(a.laps[0].elapsedSeconds, 100);
    EXPECT_EQ(a.averageTemperatureC.value_or(0), -5);
    // The session's heart rate is the invalid value: the track's stands in.
    EXPECT_EQ(a.averageHeartRate.value_or(0), 144);
    EXPECT_EQ(a.maxHeartRate.value_or(0), 150);
    EXPECT_EQ(a.device, u"development 7");

    ASSERT_EQ(a.track.size(), 4u);
    const double seconds[] = {0, 5, 30, 100};
    const double meters[] = {0, 20, 25, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(a.track[i].seconds, seconds[i]) << i;
        EXPECT_DOUBLE_EQ(a.track[i].meters.value_or(-1), meters[i]) << i;
        // Only the point at 100 s follows the pause; the records at 5 s and 30 s come before the
        // stop at 35 s.
        EXPECT_EQ(a.track[i].afterPause, i == 3) << i;
    }
    EXPECT_FALSE(a.track[0].heartRate || a.track[0].latitude || a.track[0].longitude ||
                 a.track[0].altitude);
    EXPECT_EQ(a.track[2].heartRate.value_or(0), 141);
    EXPECT_DOUBLE_EQ(a.track[3].latitude.value_or(0), 45);
    EXPECT_DOUBLE_EQ(a.track[3].longitude.value_or(0), -90);
    // 2^29 semicircles × 180 / 2^31 = 45 degrees, and -2^30 gives -90. Altitude is 3000 / 5 - 500
    // = 100 m.
    EXPECT_DOUBLE_EQ(a.track[3].altitude.value_or(0), 100);
}

TEST(FitDecoder, RefusesDamagedFiles) {
    const QByteArray good = fixture(QStringLiteral("laps.fit"));
    // The fixture has a 14-byte header, so bytes 12 and 13 hold its checksum and byte 14 starts
    // the records.
    ASSERT_EQ(good[0], 14);
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    std::vector<Case> cases;
    QByteArray headerCrc = good;
    // One bit of the header checksum flipped.
    headerCrc[12] = char(headerCrc[12] ^ 1);
    cases.push_back(
        {"header checksum", headerCrc, QStringLiteral("damaged: checksum does not match")});
    QByteArray noHeaderCrc = good;
    noHeaderCrc[12] = noHeaderCrc[13] = 0;
    F::fixChecksums(noHeaderCrc);
    noHeaderCrc[12] = noHeaderCrc[13] = 0;  // no header checksum is allowed
    // The file checksum is recomputed over all but its own two bytes and stored low byte first,
    // since zeroing the header checksum changed what it covers.
    noHeaderCrc[noHeaderCrc.size() - 2] = char(F::crc16(noHeaderCrc.left(noHeaderCrc.size() - 2)));
    noHeaderCrc[noHeaderCrc.size() - 1] =
        char(F::crc16(noHeaderCrc.left(noHeaderCrc.size() - 2)) >> 8);
    cases.push_back({"no header checksum", noHeaderCrc, QString()});
    QByteArray body = good;
    // A body byte is changed and the checksums are left as they were.
    body[200] = char(body[200] ^ 0x10);
    cases.push_back({"a changed byte", body, QStringLiteral("damaged: checksum does not match")});
    QByteArray undefined = good;
    undefined[14] = 0x0F;  // data of a local type never defined, checksums right
    F::fixChecksums(undefined);
    cases.push_back(
        {"undefined message", undefined, QStringLiteral("damaged: unreadable record at byte 14")});
    F course;
    course.define(0, 0, {{0, 1, F::Enum}});
    course.data(0, {6});
    // A file_id of type 6 is refused as not an activity.
    cases.push_back({"a course", course.finish(), QStringLiteral("not an activity file")});
    // A file with no messages has nothing damaged, but holds no activity.
    cases.push_back({"nothing in it", F().finish(), QStringLiteral("no activity in the file")});
    // Numbers beyond any the profile names are no numbers at all, not
    // wrapped round into some other value.
    F wide;
    wide.define(0, 0, {{0, 4, F::Uint32}, {1, 4, F::Uint32}});
    // Each wide value's low byte would be a valid value: file type 4, manufacturer 1, sport 1 and
    // heart rate 0x96 = 150. A value read wrapped would therefore show up in the checks below.
    wide.data(0, {0x7FFFFF04, 0xFFFFFF01});
    wide.define(1, 18, {{2, 4, F::Uint32}, {5, 4, F::Uint32}, {16, 4, F::Uint32}});
    wide.data(1, {F::fitTime(1700000000), 0x7FFFFF01, 0x7FFFFF96});
    const QByteArray wideBytes = wide.finish();
    cases.push_back({"numbers too wide for their fields", wideBytes, QString()});
    // Bytes after the length the header gives are not read, so three extra bytes leave the file
    // readable.
    cases.push_back({"longer than its header says", good + QByteArray(3, 'x'), QString()});
    for (const Case& c : cases) {
        const WatchFile file = decodeWatchFile(QStringLiteral("x.fit"), c.bytes, newYork());
        EXPECT_EQ(file.error, c.error) << c.what;
        // Activities are present exactly when no error is expected.
        EXPECT_EQ(file.activities.empty(), !c.error.isEmpty()) << c.what;
    }
    const WatchFile wideFile = decodeWatchFile(QStringLiteral("x.fit"), wideBytes, newYork());
    ASSERT_EQ(wideFile.activities.size(), 1u);
    // The sport is empty, yet the activity counts as running. Neither the heart rate nor the
    // device takes a wrapped value.
    EXPECT_EQ(wideFile.activities[0].sport, QString());
    EXPECT_TRUE(wideFile.activities[0].running);
    EXPECT_FALSE(wideFile.activities[0].averageHeartRate.has_value());
    EXPECT_EQ(wideFile.activities[0].device, QString());
}

TEST(FitDecoder, MovingTimeNeverExceedsTheRun) {
    // A session that lasted 10 s by its own figures, without a timer, over
    // a track of 100 s of running.
    const std::uint32_t t0 = F::fitTime(1700000000);
    F w;
    w.define(0, 20, {{253, 4, F::Uint32}, {5, 4, F::Uint32}});
    // Records every 10 s up to 100 s at 300 cm a second, so the track runs 300 m over 100 s.
    for (std::uint32_t i = 0; i <= 100; i += 10) w.data(0, {t0 + i, i * 300});
    w.define(1, 18, {{2, 4, F::Uint32}, {7, 4, F::Uint32}});
    // The session gives a start and 10,000 ms elapsed but no timer field, so the timer reads 0.
    w.data(1, {t0, 10000});
    const WatchFile file = decodeWatchFile(QStringLiteral("x.fit"), w.finish(), newYork());
    ASSERT_EQ(file.activities.size(), 1u);
    EXPECT_DOUBLE_EQ(file.activities[0].timerSeconds, 0);
    EXPECT_DOUBLE_EQ(file.activities[0].elapsedSeconds, 10);
    // Moving time is held to 10 s, the larger of timer and elapsed, though the track spans 100 s.
    EXPECT_DOUBLE_EQ(file.activities[0].movingSeconds, 10);
}

namespace {

// A run from `start` to `end` (UTC), with the offset the watch gave at its
// end when there is one.
QByteArray runAcross(const QDateTime& start, const QDateTime& end, std::optional<int> offset) {
    const std::uint32_t t0 = F::fitTime(start.toSecsSinceEpoch());
    const std::uint32_t t1 = F::fitTime(end.toSecsSinceEpoch());
    F w;
    w.define(0, 18,
             {{253, 4, F::Uint32},
              {2, 4, F::Uint32},
              {7, 4, F::Uint32},
              {8, 4, F::Uint32},
              {9, 4, F::Uint32}});
    // Session: start t0 and end t1, with elapsed and timer both the run's length in milliseconds,
    // over 1,000,000 cm, which is 10 km.
    w.data(0, {t1, t0, (t1 - t0) * 1000, (t1 - t0) * 1000, 1000000});
    if (offset) {
        w.define(1, 34, {{253, 4, F::Uint32}, {5, 4, F::Uint32}});
        // The cast through int64_t lets a negative offset be subtracted before the sum is stored
        // back as a FIT time.
        w.data(1, {t1, std::uint32_t(std::int64_t(t1) + *offset)});
    }
    return w.finish();
}

}  // namespace

TEST(FitDecoder, StartTakesTheOffsetInForceAtTheStart) {
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    };
    const QTimeZone tokyo("Asia/Tokyo");
    struct Case {
        const char* what;
        QDateTime start, end;
        std::optional<int> offsetAtEnd;
        // Held by reference: tokyo lives through the loop, and newYork returns a static.
        const QTimeZone& zone;
        const char* localStart;
        int offset;
    };
    const Case cases[] = {
        // 01:30 EST, ending 03:10 EDT: the clocks went forward during the run.
        {"spring", utc(2024, 3, 10, 6, 30), utc(2024, 3, 10, 7, 10), -4 * 3600, newYork(),
         "2024-03-10T01:30:00", -5 * 3600},
        // 00:30 EDT, ending 01:10 EST: back, and the start stays on 3 November.
        {"autumn", utc(2024, 11, 3, 4, 30), utc(2024, 11, 3, 6, 10), -5 * 3600, newYork(),
         "2024-11-03T00:30:00", -4 * 3600},
        {"no change", utc(2024, 5, 4, 8, 0), utc(2024, 5, 4, 9, 0), -4 * 3600, newYork(),
         "2024-05-04T04:00:00", -4 * 3600},
        // This machine's zone does not know the run's place: the file's offset.
        {"another zone", utc(2024, 3, 10, 6, 30), utc(2024, 3, 10, 7, 10), -4 * 3600, tokyo,
         "2024-03-10T02:30:00", -4 * 3600},
        // No local time in the file: the machine's rules at the start.
        {"no local time", utc(2024, 3, 10, 6, 30), utc(2024, 3, 10, 7, 10), std::nullopt, newYork(),
         "2024-03-10T01:30:00", -5 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WatchFile file = decodeWatchFile(QStringLiteral("x.fit"),
                                               runAcross(c.start, c.end, c.offsetAtEnd), c.zone);
        ASSERT_EQ(file.activities.size(), 1u);
        const WatchActivity& a = file.activities[0];
        EXPECT_EQ(a.startUtc, c.start);
        EXPECT_EQ(a.utcOffsetSeconds, c.offset);
        // offsetFromFile only says the file had a local time. In spring it is true, yet the
        // start's -5 h comes from the zone's rule; the file's -4 h is the offset at the end.
        EXPECT_EQ(a.offsetFromFile, c.offsetAtEnd.has_value());
        EXPECT_EQ(a.localStart().toString(kWallClock).toStdString(), c.localStart);
    }
}

// ---------------------------------------------------------------- hostile bytes

namespace {

// Whatever the bytes, the result is an error or activities a runner could
// have recorded: finite, not negative, laps within the file.
void expectSane(const WatchFile& file, const std::string& what) {
    // An error must come with no activities; nothing else is checked then.
    if (!file.error.isEmpty()) {
        EXPECT_TRUE(file.activities.empty()) << what;
        return;
    }
    // Without an error there must be at least one activity.
    ASSERT_FALSE(file.activities.empty()) << what;
    for (const WatchActivity& a : file.activities) {
        for (double v : {a.meters, a.timerSeconds, a.elapsedSeconds, a.movingSeconds}) {
            EXPECT_TRUE(std::isfinite(v) && v >= 0) << what << " " << v;
        }
        // Moving time may not pass the larger of timer and elapsed; the 1e-9 allows for rounding.
        EXPECT_LE(a.movingSeconds, std::max(a.timerSeconds, a.elapsedSeconds) + 1e-9) << what;
        // Each lap's elapsed time is at least its timer time.
        for (const WatchLap& l : a.laps)
            EXPECT_TRUE(std::isfinite(l.meters) && l.meters >= 0 && std::isfinite(l.timerSeconds) &&
                        l.timerSeconds >= 0 && l.elapsedSeconds >= l.timerSeconds)
                << what;
        for (const TrackPoint& p : a.track) {
            EXPECT_TRUE(std::isfinite(p.seconds)) << what;
            if (p.latitude) {
                EXPECT_LE(std::abs(*p.latitude), 90) << what;
            }
            if (p.longitude) {
                EXPECT_LE(std::abs(*p.longitude), 180) << what;
            }
        }
    }
}

}  // namespace

TEST(WatchHostileBytes, EveryTruncationSaysWhereTheFileEnds) {
    for (const char* name : {"laps.fit", "pause.gpx", "laps.tcx"}) {
        const QByteArray whole = fixture(QString::fromLatin1(name));
        // Every prefix, from 1 byte to one byte short of the whole.
        for (qsizetype n = 1; n < whole.size(); ++n) {
            const WatchFile file =
                decodeWatchFile(QString::fromLatin1(name), whole.left(n), newYork());
            const std::string what = std::string(name) + " cut at " + std::to_string(n);
            expectSane(file, what);
            // XML ends early only where an element is still open.
            if (QByteArray(name).endsWith(".fit") || whole.left(n).trimmed() != whole.trimmed()) {
                EXPECT_FALSE(file.error.isEmpty()) << what;
            }
            if (QByteArray(name).endsWith(".fit")) {
                // For FIT the error names the prefix length: a 1500-byte prefix reads cut short at
                // byte 1,500.
                EXPECT_EQ(file.error.toStdString(),
                          "cut short at byte " + byteCountText(n).toStdString())
                    << what;
            }
        }
    }
}

TEST(WatchHostileBytes, EverySingleByteChangeIsSurvived) {
    // The FIT fixture's checksums are put right after each change, so the
    // messages themselves meet the damage instead of the checksum test.
    const CornerFile corner = cornerFile();
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("laps.fit"), fixture(QStringLiteral("laps.fit"))},
        {QStringLiteral("corner.fit"), corner.bytes},
        {QStringLiteral("pause.gpx"), fixture(QStringLiteral("pause.gpx"))},
        {QStringLiteral("laps.tcx"), fixture(QStringLiteral("laps.tcx"))},
    };
    int readable = 0;
    for (const auto& [name, whole] : files) {
        const bool fit = name.endsWith(u".fit");
        for (qsizetype i = 0; i < whole.size(); ++i) {
            // Six values at every position. A FIT byte is set to the value, while an XML byte is
            // XORed with it, so 0x00 leaves an XML byte unchanged.
            for (const quint8 value : {0x00, 0xFF, 0x7F, 0x80, 0x3C, 0x40}) {
                QByteArray bytes = whole;
                bytes[i] = char(fit ? value : value ^ quint8(bytes[i]));
                if (fit) F::fixChecksums(bytes);
                const WatchFile file = decodeWatchFile(name, bytes, newYork());
                expectSane(file, name.toStdString() + " byte " + std::to_string(i));
                if (file.error.isEmpty()) ++readable;
            }
        }
    }
    // Most changes leave a readable file: the decoder is not simply refusing.
    EXPECT_GT(readable, 10000);
}

// ---------------------------------------------------------------- .gz and .zip

using kestrun::test::gzip;
using kestrun::test::zip;

TEST(WatchArchives, GzipHoldsOneFileAndIsSummedDecompressed) {
    const QByteArray fit = fixture(QStringLiteral("laps.fit"));
    const QByteArray gz = gzip(fit);
    // The compressed bytes differ from the FIT file, so the read must really expand them.
    ASSERT_NE(gz, fit);
    const auto files = readWatchBytes(QStringLiteral("laps.fit.gz"), gz, nullptr, newYork());
    ASSERT_EQ(files.size(), 1u);
    // The entry keeps the .gz name, while its content and checksum are those of the expanded FIT
    // bytes.
    EXPECT_EQ(files[0].name, u"laps.fit.gz");
    EXPECT_EQ(files[0].error, QString());
    EXPECT_EQ(files[0].content, fit);
    EXPECT_EQ(files[0].sha256, QCryptographicHash::hash(fit, QCryptographicHash::Sha256).toHex());
    ASSERT_EQ(files[0].activities.size(), 1u);
    EXPECT_EQ(files[0].activities[0].laps.size(), 3u);

    const auto cut =
        readWatchBytes(QStringLiteral("laps.fit.gz"), gz.left(gz.size() - 40), nullptr, newYork());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].error, QStringLiteral("cut short at byte ") + byteCountText(gz.size() - 40));
    EXPECT_TRUE(cut[0].activities.empty());

    QByteArray spoiled = gz;
    // Two bytes in the middle are inverted, so the file reads as damaged.
    spoiled[gz.size() / 2] = char(spoiled[gz.size() / 2] ^ 0xFF);
    spoiled[gz.size() / 2 + 1] = char(spoiled[gz.size() / 2 + 1] ^ 0xFF);
    const auto damaged = readWatchBytes(QStringLiteral("laps.fit.gz"), spoiled, nullptr, newYork());
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_TRUE(damaged[0].error.startsWith(u"damaged")) << damaged[0].error.toStdString();

    // A bomb stops at the limit instead of filling the memory.
    const auto bomb = kestrun::watch::detail::gunzip(gzip(QByteArray(3 << 20, '\0')), 1 << 20);
    // 3 MB of zeros against a 1 MB limit: the result holds the error and no bytes.
    EXPECT_EQ(bomb.error, u"too big to read (over 1 MB)");
    EXPECT_TRUE(bomb.bytes.isEmpty());
}

TEST(WatchArchives, ZipGivesOneEntryPerWatchFile) {
    // Six members. The text file and the __MACOSX resource fork give no entries, so four remain,
    // in archive order.
    const QByteArray archive = zip({
        {"week/laps.tcx", fixture(QStringLiteral("laps.tcx"))},
        {"week/readme.txt", QByteArray("not a watch file")},
        {"week/midnight.fit.gz", gzip(fixture(QStringLiteral("midnight.fit")))},
        {"__MACOSX/week/._laps.tcx", QByteArray("resource fork")},
        {"week/badcrc.fit", fixture(QStringLiteral("badcrc.fit"))},
        {"week/pause.gpx", fixture(QStringLiteral("pause.gpx"))},
    });
    const auto files = readWatchBytes(QStringLiteral("week.zip"), archive, nullptr, newYork());
    ASSERT_EQ(files.size(), 4u);
    // Member names are joined to the archive name with a slash.
    EXPECT_EQ(files[0].name, u"week.zip/week/laps.tcx");
    EXPECT_EQ(files[0].format, Format::Tcx);
    EXPECT_EQ(files[0].activities.size(), 1u);
    EXPECT_EQ(files[1].name, u"week.zip/week/midnight.fit.gz");
    ASSERT_EQ(files[1].activities.size(), 1u);
    EXPECT_EQ(files[1].activities[0].localStart().date(), QDate(2023, 12, 31));
    // The gzipped member is expanded, and its content is the FIT file itself.
    EXPECT_EQ(files[1].content, fixture(QStringLiteral("midnight.fit")));
    EXPECT_EQ(files[2].name, u"week.zip/week/badcrc.fit");
    EXPECT_EQ(files[2].error, u"damaged: checksum does not match");
    EXPECT_EQ(files[3].format, Format::Gpx);
    EXPECT_EQ(files[3].error, QString());

    // Cancelled before the first member: nothing read, nothing claimed.
    const std::atomic_bool cancel{true};
    EXPECT_TRUE(readWatchBytes(QStringLiteral("week.zip"), archive, &cancel, newYork()).empty());

    const auto none =
        readWatchBytes(QStringLiteral("notes.zip"), zip({{"readme.txt", QByteArray("hello")}}),
                       nullptr, newYork());
    ASSERT_EQ(none.size(), 1u);
    // An archive with no watch file in it gives a single entry that says so.
    EXPECT_EQ(none[0].error, u"no FIT, TCX or GPX file in the archive");

    // Cut short: what was read stays, and a row says why the rest is missing.
    const auto cut = readWatchBytes(QStringLiteral("week.zip"),
                                    archive.left(archive.size() * 2 / 3), nullptr, newYork());
    // At least the first member and a final archive row, whose error begins with damaged.
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut.front().name, u"week.zip/week/laps.tcx");
    EXPECT_EQ(cut.front().error, QString());
    EXPECT_EQ(cut.back().name, u"week.zip");
    EXPECT_TRUE(cut.back().error.startsWith(u"damaged")) << cut.back().error.toStdString();
}

TEST(WatchArchives, LimitsOfMembersAndOfTheWholeArchive) {
    using kestrun::watch::detail::unzip;
    using kestrun::watch::detail::ZipMember;
    const QByteArray archive = zip({{"a.fit", QByteArray(600, 'a')},
                                    {"b.fit", QByteArray(300, 'b')},
                                    {"c.fit", QByteArray(300, 'c')}});
    std::vector<ZipMember> members;
    // Each member may be at most 500 bytes. The 600-byte member comes back with an error whose MB
    // figure rounds 500 bytes down to 0, while the others pass. The callback returns true to keep
    // reading, and unzip returns empty text.
    EXPECT_EQ(unzip(archive, 500, nullptr,
                    [&](ZipMember&& m) {
                        members.push_back(std::move(m));
                        return true;
                    }),
              QString());
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].content.error, u"too big to read (over 0 MB)");
    EXPECT_EQ(members[1].content.bytes, QByteArray(300, 'b'));

    // The whole archive stops where its members together pass the limit;
    // those read before stay listed.
    ReadLimits limits;
    // Members up to 1000 bytes each and 1000 bytes together: 600 + 300 = 900 fits, but c.fit would
    // make 1200, so an archive row takes its place.
    limits.fileBytes = 1000;
    limits.archiveBytes = 1000;
    const auto whole = readWatchBytes(QStringLiteral("x.zip"), archive, nullptr, newYork(), limits);
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole[1].name, u"x.zip/b.fit");
    EXPECT_EQ(whole[2].name, u"x.zip");
    // The 1000-byte limit shows as 0 MB in the text.
    EXPECT_EQ(whole[2].error, u"the archive expands past 0 MB");
}

TEST(WatchArchives, FilesOnDiskTooBigAreRefusedUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.fit"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxFileBytes + 1));  // sparse: costs no disk
    }
    // The size alone refuses the file, and the entry's name is the file name without its folder.
    const auto files = readWatchFiles(path, nullptr, newYork());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, u"huge.fit");
    EXPECT_EQ(files[0].error, u"too big to read (over 64 MB)");

    const auto missing =
        readWatchFiles(dir.filePath(QStringLiteral("gone.gpx")), nullptr, newYork());
    ASSERT_EQ(missing.size(), 1u);
    // No bytes were read, so the Gpx format can only come from the .gpx name.
    EXPECT_EQ(missing[0].format, Format::Gpx);
    EXPECT_TRUE(missing[0].error.startsWith(u"cannot be read")) << missing[0].error.toStdString();

    QFile::copy(kFixtures + QStringLiteral("/pause.tcx"),
                dir.filePath(QStringLiteral("pause.tcx")));
    // The cancel flag and the zone can be left out.
    const auto read = readWatchFiles(dir.filePath(QStringLiteral("pause.tcx")));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].error, QString());
    EXPECT_EQ(read[0].activities.size(), 1u);
}
