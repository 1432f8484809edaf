/*
 * Derives distances, moving time and heart-rate summaries from a recorded track. It also holds
 * small helpers the decoders share for time-zone offsets, range checks and error texts. trackStep
 * judges each step between neighbouring points as untimed, moving or standing, and summariseTrack
 * adds those steps up into the activity's moving time.
 */
#include "watchfiles/WatchTrack.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrun::watch::detail {

DistanceAlong distanceAlong(const std::vector<TrackPoint>& track) {
    DistanceAlong out;
    out.meters.resize(track.size());
    out.carries.resize(track.size());
    // If any point carries a recorded distance, only recorded distances are used and positions are
    // ignored.
    const bool measured =
        std::any_of(track.begin(), track.end(), [](const TrackPoint& p) { return p.meters; });
    double along = 0;
    const TrackPoint* placed = nullptr;  // the last point with a position
    for (size_t i = 0; i < track.size(); ++i) {
        const TrackPoint& p = track[i];
        if (measured) {
            // The running maximum never lets the distance go back and carries it over points
            // without one. Recorded 0, 10, none, 8 gives 0, 10, 10, 10, with `carries` true, true,
            // false, true.
            if (p.meters) along = std::max(along, *p.meters);
            out.carries[i] = bool(p.meters);
        } else if (p.latitude && p.longitude) {
            // A point after a pause starts a new stretch, so the gap across the pause adds no
            // distance.
            if (placed && !p.afterPause)
                along += haversineMeters(*placed->latitude, *placed->longitude, *p.latitude,
                                         *p.longitude);
            placed = &p;
            out.carries[i] = true;
        }
        out.meters[i] = along;
    }
    return out;
}

double haversineMeters(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarthRadius = 6371008.8;  // mean radius
    constexpr double kRad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = (lon2 - lon1) * kRad;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Clamping keeps `a` within the domain of sqrt and asin when rounding pushes it just outside 0
    // to 1.
    return 2 * kEarthRadius * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

namespace {

// Metres between two neighbouring points, when the file tells.
std::optional<double> stepMeters(const TrackPoint& a, const TrackPoint& b) {
    // A recorded distance that falls between two points counts as no movement, never as a negative
    // step.
    if (a.meters && b.meters) return std::max(0.0, *b.meters - *a.meters);
    if (a.latitude && a.longitude && b.latitude && b.longitude)
        return haversineMeters(*a.latitude, *a.longitude, *b.latitude, *b.longitude);
    return std::nullopt;
}

}  // namespace

}  // namespace kestrun::watch::detail

namespace kestrun::watch {

Step trackStep(const std::vector<TrackPoint>& track, size_t i) {
    if (i == 0 || i >= track.size() || track[i].afterPause) return Step::Untimed;
    const double seconds = track[i].seconds - track[i - 1].seconds;
    // Written as a negation so that a NaN difference, like zero or a step back in time, is
    // untimed.
    if (!(seconds > 0)) return Step::Untimed;
    const auto meters = detail::stepMeters(track[i - 1], track[i]);
    // A step with no distance at all counts as moving.
    return meters && *meters < detail::kMovingMetersPerSecond * seconds ? Step::Standing
                                                                        : Step::Moving;
}

}  // namespace kestrun::watch

namespace kestrun::watch::detail {

// Moving time is the timer's time less the steps spent standing while it
// ran. Time the track cannot judge (before its first point, from a restart
// to the next point) stays moving, as the timer says.
void summariseTrack(WatchActivity& activity) {
    const auto& track = activity.track;
    double moving = 0;
    double standing = 0;
    long long heartSum = 0;
    int heartCount = 0;
    int heartMax = 0;
    for (size_t i = 0; i < track.size(); ++i) {
        if (track[i].heartRate && *track[i].heartRate > 0) {
            heartSum += *track[i].heartRate;
            ++heartCount;
            heartMax = std::max(heartMax, *track[i].heartRate);
        }
        const Step step = trackStep(track, i);
        if (step == Step::Untimed) continue;
        const double seconds = track[i].seconds - track[i - 1].seconds;
        if (step == Step::Standing)
            standing += seconds;
        else
            moving += seconds;
    }
    // Without a timer the track's moving steps count, but never more than
    // the run lasted by the file's own summary.
    const double bound = std::max(activity.timerSeconds, activity.elapsedSeconds);
    // With a timer, standing steps are taken off it, never going below zero: 3,600 timer seconds
    // with 120 standing gives 3,480. Without a timer, the moving steps are summed and capped by
    // the larger of timer and elapsed time.
    activity.movingSeconds = activity.timerSeconds > 0
                                 ? std::max(0.0, activity.timerSeconds - standing)
                                 : std::min(moving, bound);
    if (heartCount > 0) {
        // Values the file already gave are kept; the track only fills in what is missing.
        if (!activity.averageHeartRate)
            activity.averageHeartRate = int(std::lround(double(heartSum) / heartCount));
        if (!activity.maxHeartRate) activity.maxHeartRate = heartMax;
    }
}

void applyZone(WatchActivity& activity, const QTimeZone& zone) {
    if (activity.offsetFromFile || !activity.startUtc.isValid()) return;
    // An offset the file gave is never replaced; an invalid zone gives an offset of 0.
    activity.utcOffsetSeconds = zone.isValid() ? zone.offsetFromUtc(activity.startUtc) : 0;
}

int offsetAtStart(const QDateTime& startUtc, const QDateTime& endUtc, int fileOffsetAtEnd,
                  const QTimeZone& zone) {
    if (!zone.isValid() || !startUtc.isValid() || !endUtc.isValid()) return fileOffsetAtEnd;
    // The zone is used for the start only when it agrees with the file at the end. Example: a file
    // offset of 7,200 at the end that the zone matches, with the zone at 3,600 at the start, gives
    // 3,600.
    if (zone.offsetFromUtc(endUtc) != fileOffsetAtEnd) return fileOffsetAtEnd;
    return zone.offsetFromUtc(startUtc);
}

QString cutShortText(qint64 offset) {
    return QStringLiteral("cut short at byte %1").arg(byteCountText(offset));
}

bool within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

QString tooBigText(qint64 limit) {
    return QStringLiteral("too big to read (over %1 MB)").arg(limit >> 20);
}

}  // namespace kestrun::watch::detail
