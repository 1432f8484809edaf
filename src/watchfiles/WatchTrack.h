// What the readers of watch files share: distances between positions, the
// figures a track gives when the file's summary lacks them, local offsets.
#pragma once

#include "watchfiles/WatchFile.h"

namespace kestrun::watch::detail {

// Great-circle distance in metres between two positions in degrees.
double haversineMeters(double lat1, double lon1, double lat2, double lon2);

// Slower than this between two points is standing, not moving (about 33
// minutes a kilometre: no runner, not even a walker uphill, is that slow).
constexpr double kMovingMetersPerSecond = 0.5;

// Distance covered at each point of a track: the file's cumulative distance
// where it gives one, else measured along the positions, never across a
// pause. A point without its own distance (or position) keeps the one
// before it; `carries` says which points have their own.
struct DistanceAlong {
    std::vector<double> meters;
    std::vector<bool> carries;
};
DistanceAlong distanceAlong(const std::vector<TrackPoint>& track);

// Fills moving time from the track, and the average and maximum heart rate
// where the file's summary did not give them.
void summariseTrack(WatchActivity& activity);

// Sets the local offset from the zone's rules for the start's date, unless
// the file gave it.
void applyZone(WatchActivity& activity, const QTimeZone& zone);

// The offset in force at `startUtc` of an activity whose file gives the
// offset only at its end. Where the zone agrees with the file at the end,
// the zone also knows whether the clocks changed during the run; otherwise
// the file's offset is all there is.
int offsetAtStart(const QDateTime& startUtc, const QDateTime& endUtc, int fileOffsetAtEnd,
                  const QTimeZone& zone);

// "cut short at byte 18,432"
QString cutShortText(qint64 offset);

// "too big to read (over 64 MB)"
QString tooBigText(qint64 limit);

// True for a finite number within [low, high].
bool within(double value, double low, double high);

}  // namespace kestrun::watch::detail
