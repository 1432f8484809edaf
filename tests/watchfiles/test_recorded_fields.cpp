// Cadence, descent and the laps' own figures, read from the recorded run
// that make_recorded_fixtures.mjs writes as FIT, TCX and GPX (a point a
// second; recorded.json describes its stretches).
#include "watchfiles/WatchFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

using namespace kestrun::watch;

namespace {

WatchActivity recorded(const char* name) {
    QFile f(QStringLiteral(KESTRUN_WATCH_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const WatchFile file = decodeWatchFile(QLatin1String(name), f.readAll(), QTimeZone::utc());
    EXPECT_EQ(file.error, QString()) << name;
    EXPECT_EQ(file.activities.size(), 1u) << name;
    return file.activities.empty() ? WatchActivity() : file.activities.front();
}

const TrackPoint* pointAt(const WatchActivity& a, double seconds) {
    for (const TrackPoint& p : a.track)
        if (p.seconds == seconds) return &p;
    return nullptr;
}

}  // namespace

// Cadence is stored per foot; the readers give steps a minute. The FIT file
// keeps the half stride of the last stretch in its fractional field.
TEST(RecordedFields, CadenceAndHeartRateOfEveryPointInStepsAMinute) {
    struct Sample {
        double seconds;
        double steps;
        int heart;
    };
    const Sample samples[] = {
        {1, 170, 140},     // climbing, 85 strides
        {600, 180, 160},   // the flat lap
        {1030, 0, 120},    // standing
        {1200, 175, 175},  // 87.5 strides
        {1530, 175, 175},
    };
    for (const char* name : {"recorded.fit", "recorded.tcx", "recorded.gpx"}) {
        const WatchActivity a = recorded(name);
        ASSERT_EQ(a.track.size(), 1412u) << name;
        for (const Sample& s : samples) {
            const TrackPoint* p = pointAt(a, s.seconds);
            ASSERT_NE(p, nullptr) << name << " at " << s.seconds;
            ASSERT_TRUE(p->cadence) << name << " at " << s.seconds;
            EXPECT_DOUBLE_EQ(*p->cadence, s.steps) << name << " at " << s.seconds;
            EXPECT_EQ(p->heartRate, s.heart) << name << " at " << s.seconds;
        }
    }
    // Files of watches without a foot pod or cadence sensor give none.
    for (const char* name : {"laps.fit", "laps.tcx", "pause.gpx"})
        for (const TrackPoint& p : recorded(name).track) ASSERT_FALSE(p.cadence) << name;
}

TEST(RecordedFields, LapsCarryTheirStartAndTheWatchsOwnFigures) {
    struct Expected {
        double start;
        std::optional<int> average, max;
        std::optional<double> ascent, descent;
    };
    const std::vector<Expected> fit = {
        {0, 141, 140, 31, 0}, {500, 160, 160, 0, 0}, {1020, 170, 175, 0, 21}};
    // TCX laps have no climbs; the last lap of this file has no heart rates.
    const std::vector<Expected> tcx = {
        {0, 141, 140, {}, {}}, {500, 160, 160, {}, {}}, {1020, {}, {}, {}, {}}};
    for (const auto& [name, expected] : {std::pair{"recorded.fit", fit}, {"recorded.tcx", tcx}}) {
        const WatchActivity a = recorded(name);
        ASSERT_EQ(a.laps.size(), expected.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i) {
            const WatchLap& lap = a.laps[i];
            EXPECT_DOUBLE_EQ(lap.startSeconds, expected[i].start) << name << " lap " << i;
            EXPECT_EQ(lap.averageHeartRate, expected[i].average) << name << " lap " << i;
            EXPECT_EQ(lap.maxHeartRate, expected[i].max) << name << " lap " << i;
            EXPECT_EQ(lap.ascentMeters, expected[i].ascent) << name << " lap " << i;
            EXPECT_EQ(lap.descentMeters, expected[i].descent) << name << " lap " << i;
        }
    }
    EXPECT_TRUE(recorded("recorded.gpx").laps.empty());
}

TEST(RecordedFields, DescentOnlyWhereTheFileTotalsIt) {
    EXPECT_EQ(recorded("recorded.fit").descentMeters, 21.0);
    EXPECT_EQ(recorded("recorded.fit").ascentMeters, 31.0);
    EXPECT_EQ(recorded("laps.fit").descentMeters, std::nullopt);
    EXPECT_EQ(recorded("recorded.tcx").descentMeters, std::nullopt);
    EXPECT_EQ(recorded("recorded.gpx").descentMeters, std::nullopt);
}
