// What the watch recorded for one imported run, as the Recorded Run window
// shows it: the track as series over distance and moving time, the summary,
// automatic splits, the watch's own laps and the time in heart-rate zones.
// Decoded from the original file the import kept, each time the window opens;
// nothing is stored per point. Units are SI (metres, seconds, beats and steps
// per minute); the screens turn them into the logbook's unit.
#pragma once

#include "logbook/HeartRateZones.h"
#include "logbook/Ids.h"
#include "logbook/Values.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kestrun {

class Database;

// One value per track point. Values a point lacks are NaN; a series the file
// lacks altogether is flagged off and left empty.
struct RecordedSeries {
    std::vector<double> meters;          // cumulative distance
    std::vector<double> movingSeconds;   // moving time up to the point
    std::vector<double> elapsedSeconds;  // wall-clock time since the start
    // Speed smoothed over kSmoothingSeconds of moving time; NaN at a pause
    // (the point after one) and where standing: a gap, never a zero pace.
    std::vector<double> speed;      // metres per second
    std::vector<double> heartRate;  // beats per minute
    std::vector<double> elevation;  // metres
    std::vector<double> cadence;    // steps per minute (both feet)
    std::vector<double> latitude;   // degrees
    std::vector<double> longitude;
    // True for the first point after a pause: the line breaks before it.
    std::vector<bool> afterPause;
    // Index of the watch's lap each point falls in (0 when the file has no laps).
    std::vector<int> lap;

    bool hasSpeed = false;
    bool hasHeartRate = false;
    bool hasElevation = false;
    bool hasCadence = false;
    bool hasPositions = false;

    size_t size() const { return meters.size(); }
};

// Pace is smoothed over this much moving time.
inline constexpr double kSmoothingSeconds = 30;
// Climbs and drops smaller than this in the recorded altitude are noise; the
// ascent and descent count a change only once it passes it (hysteresis).
inline constexpr double kElevationHysteresisMeters = 3;

// Figures of a stretch: the whole run, a split, a lap or a dragged stretch.
struct StretchFigures {
    double meters = 0;
    double movingSeconds = 0;
    double elapsedSeconds = 0;
    double timerSeconds = 0;                 // the watch's timer: pauses left out
    std::optional<double> averageHeartRate;  // over moving time
    std::optional<double> maxHeartRate;
    std::optional<double> ascentMeters;
    std::optional<double> descentMeters;
    std::optional<double> averageCadence;  // steps per minute, over moving time
    // Seconds per metre over moving time; none without distance.
    std::optional<double> paceSecondsPerMeter() const;
};

// Time in each of five heart-rate zones.
struct ZoneTimes {
    ZoneLimits limits;
    std::array<double, 5> seconds{};  // moving seconds
};

struct RecordedRun {
    RunId run;
    QString fileName;
    QString format;  // "FIT", "TCX", "GPX"
    QString device;
    StretchFigures total;
    std::vector<StretchFigures> splits;  // per unit of the logbook, the last part shorter
    std::vector<StretchFigures> laps;    // as the watch recorded them; empty without laps
    std::optional<ZoneTimes> zones;      // none without heart rate or zone limits
    RecordedSeries series;
};

// Figures of the points [from, to] of the series (indices, inclusive). The
// time from point i-1 to point i carries the values of point i, so a stretch
// from one split's last point to the next one's counts each second once.
// Linear in the stretch's length.
StretchFigures stretchFigures(const RecordedSeries& series, size_t from, size_t to);

// Ascent and descent of the elevations [from, to]: a climb or a drop counts
// once it passes kElevationHysteresisMeters, then to its top or bottom.
// NaN values are stepped over; none without two values.
struct ElevationChange {
    double ascentMeters = 0;
    double descentMeters = 0;
};
std::optional<ElevationChange> elevationChange(const std::vector<double>& elevation, size_t from,
                                               size_t to);

// Whether the run has an imported file to show.
bool hasRecordedData(const Database& db, RunId run);
// Decodes the kept file of the run and works out what the window shows;
// none when the run has no import record. Throws DbError when the kept file
// cannot be read.
std::optional<RecordedRun> loadRecordedRun(const Database& db, RunId run, values::Unit unit,
                                           const std::optional<ZoneLimits>& zones);

}  // namespace kestrun
