/*
 * Turns a run's kept watch file into per-point series and the figures shown for it. seriesOf lays
 * the decoded track into parallel vectors (distance, moving and elapsed time, smoothed speed,
 * heart rate, elevation, cadence, position, lap index), with NaN where a point lacks a value.
 * stretchFigures sums any span of those points, and the whole run, splitsOf and lapsOf all build
 * on it. loadRecordedRun reads the run's first import record and overrides the track's totals with
 * the file's own summary.
 */
#include "logbook/RecordedRun.h"

#include "logbook/Database.h"
#include "logbook/ImportRecord.h"
#include "watchfiles/WatchFile.h"
#include "watchfiles/WatchTrack.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrun {

namespace {

// Marks a missing sample in the series; averages, maxima and climbs skip it through std::isfinite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMileMeters = 1609.344;
// A point a centimetre short of a split's mark is at the mark: distances
// measured along rounded positions fall just short of round numbers.
constexpr double kMarkSlackMeters = 0.01;

double valueOr(const std::optional<double>& v) {
    return v ? *v : kNaN;
}

// Time-weighted average over the moving steps (from, to] of a series.
std::optional<double> movingAverage(const RecordedSeries& s, const std::vector<double>& values,
                                    size_t from, size_t to) {
    // Each value is weighted by the moving time of the step ending at its point, so the value at
    // `from` is not used and steps while standing or paused weigh 0. Example: 150 over 10 s and
    // 160 over 30 s give (1500 + 4800) / 40 = 157.5.
    double sum = 0;
    double weight = 0;
    for (size_t i = from + 1; i <= to; ++i) {
        const double moving = s.movingSeconds[i] - s.movingSeconds[i - 1];
        if (moving > 0 && std::isfinite(values[i])) {
            sum += values[i] * moving;
            weight += moving;
        }
    }
    // No moving time, or no finite value, gives no average; the negated test also catches a NaN
    // weight.
    if (!(weight > 0)) return std::nullopt;
    return sum / weight;
}

std::optional<double> maximum(const std::vector<double>& values, size_t from, size_t to) {
    std::optional<double> top;
    // Unlike the average, the point at `from` counts; the result is empty when no value in the
    // range is finite.
    for (size_t i = from; i <= to; ++i)
        if (std::isfinite(values[i]) && (!top || values[i] > *top)) top = values[i];
    return top;
}

// When the laps began. A file whose laps do not give rising starts has them
// one after the other from the run's start.
std::vector<double> lapStarts(const std::vector<watch::WatchLap>& laps) {
    std::vector<double> starts;
    for (const watch::WatchLap& lap : laps) starts.push_back(lap.startSeconds);
    // If any start is not above the one before it, all starts are rebuilt from cumulative elapsed
    // times. Laps of 300 and 310 s with starts 0 and 0 become starts 0 and 300.
    for (size_t k = 1; k < starts.size(); ++k) {
        if (starts[k] > starts[k - 1]) continue;
        double at = 0;
        for (size_t j = 0; j < laps.size(); ++j) {
            starts[j] = at;
            at += laps[j].elapsedSeconds;
        }
        break;
    }
    return starts;
}

RecordedSeries seriesOf(const watch::WatchActivity& a) {
    const auto& track = a.track;
    const size_t n = track.size();
    RecordedSeries s;
    // Every series has one entry per track point, so a track index addresses all of them.
    s.meters.resize(n);
    s.movingSeconds.resize(n);
    s.elapsedSeconds.resize(n);
    s.speed.assign(n, kNaN);
    s.heartRate.resize(n);
    s.elevation.resize(n);
    s.cadence.resize(n);
    s.latitude.resize(n);
    s.longitude.resize(n);
    s.afterPause.resize(n);
    s.lap.assign(n, 0);

    const watch::detail::DistanceAlong along = watch::detail::distanceAlong(track);
    double moving = 0;
    for (size_t i = 0; i < n; ++i) {
        const watch::TrackPoint& p = track[i];
        const bool hasPosition = p.latitude && p.longitude;
        // Moving time grows only over steps trackStep calls Moving, so stands and pauses add
        // elapsed time but no moving time.
        if (watch::trackStep(track, i) == watch::Step::Moving)
            moving += p.seconds - track[i - 1].seconds;
        s.meters[i] = along.meters[i];
        s.movingSeconds[i] = moving;
        s.elapsedSeconds[i] = p.seconds;
        s.heartRate[i] = p.heartRate ? double(*p.heartRate) : kNaN;
        s.elevation[i] = valueOr(p.altitude);
        s.cadence[i] = valueOr(p.cadence);
        s.latitude[i] = hasPosition ? *p.latitude : kNaN;
        s.longitude[i] = hasPosition ? *p.longitude : kNaN;
        s.afterPause[i] = p.afterPause;
        // Each has-flag turns true once any point carries that value and stays true.
        s.hasHeartRate = s.hasHeartRate || p.heartRate;
        s.hasElevation = s.hasElevation || p.altitude;
        s.hasCadence = s.hasCadence || p.cadence;
        s.hasPositions = s.hasPositions || hasPosition;
    }

    // Speed over the last kSmoothingSeconds of moving time; a gap where the
    // point ends a pause or a stand.
    size_t back = 0;
    for (size_t i = 1; i < n; ++i) {
        // A point whose moving time did not grow keeps a NaN speed, which breaks the speed line at
        // pauses and stands.
        if (s.movingSeconds[i] <= s.movingSeconds[i - 1]) continue;
        // back moves forward while the window starting at the next point would still span
        // kSmoothingSeconds. The window is therefore the shortest one ending here that covers that
        // time, or it reaches back to the first point early in the run.
        while (back + 1 < i && s.movingSeconds[i] - s.movingSeconds[back + 1] >= kSmoothingSeconds)
            ++back;
        const double seconds = s.movingSeconds[i] - s.movingSeconds[back];
        if (seconds > 0) {
            s.speed[i] = (s.meters[i] - s.meters[back]) / seconds;
            s.hasSpeed = true;
        }
    }

    // A point at a lap's start ends the lap before: its second is that lap's.
    const std::vector<double> starts = lapStarts(a.laps);
    size_t lap = 0;
    for (size_t i = 0; i < n; ++i) {
        while (lap + 1 < starts.size() && starts[lap + 1] < s.elapsedSeconds[i]) ++lap;
        s.lap[i] = int(lap);
    }
    return s;
}

std::vector<StretchFigures> splitsOf(const RecordedSeries& s, values::Unit unit) {
    std::vector<StretchFigures> out;
    if (s.size() < 2) return out;
    // Splits are per mile in miles and per kilometre in any other unit.
    const double length = unit == values::Unit::Miles ? kMileMeters : 1000.0;
    size_t from = 0;
    double mark = length;
    for (size_t i = 1; i < s.size(); ++i) {
        // Example: distances 0, 600, 999.995 and 1500 end a split at 999.995, which is within the
        // centimetre of the mark. The mark then moves to 2000, and 999.995 to 1500 becomes a
        // shorter last split.
        if (s.meters[i] < mark - kMarkSlackMeters) continue;
        out.push_back(stretchFigures(s, from, i));
        from = i;
        while (s.meters[i] >= mark - kMarkSlackMeters) mark += length;
    }
    const size_t last = s.size() - 1;
    // The trailing piece is kept only if it covers more than the slack.
    if (last > from && s.meters[last] - s.meters[from] > kMarkSlackMeters)
        out.push_back(stretchFigures(s, from, last));
    return out;
}

std::vector<StretchFigures> lapsOf(const RecordedSeries& s, const watch::WatchActivity& a) {
    std::vector<StretchFigures> out;
    size_t i = 0;
    for (size_t k = 0; k < a.laps.size(); ++k) {
        const watch::WatchLap& lap = a.laps[k];
        StretchFigures f;
        const size_t first = i;
        while (i < s.size() && s.lap[i] == int(k)) ++i;
        if (i > first) {
            // From the point that closed the lap before.
            f = stretchFigures(s, first > 0 ? first - 1 : 0, i - 1);
        }
        // Distance and times come from the file's lap. Its heart rate and climb replace the
        // track's when the file has them, while cadence stays from the track.
        f.meters = lap.meters;
        f.timerSeconds = lap.timerSeconds;
        f.elapsedSeconds = lap.elapsedSeconds;
        if (lap.averageHeartRate) f.averageHeartRate = *lap.averageHeartRate;
        if (lap.maxHeartRate) f.maxHeartRate = *lap.maxHeartRate;
        if (lap.ascentMeters) f.ascentMeters = *lap.ascentMeters;
        if (lap.descentMeters) f.descentMeters = *lap.descentMeters;
        out.push_back(f);
    }
    return out;
}

std::optional<ZoneTimes> zonesOf(const RecordedSeries& s, const std::optional<ZoneLimits>& limits) {
    if (!limits || !s.hasHeartRate) return std::nullopt;
    ZoneTimes zones;
    zones.limits = *limits;
    // The heart rate at a point stands for the step ending there, so it adds that step's moving
    // time.
    for (size_t i = 1; i < s.size(); ++i) {
        const double moving = s.movingSeconds[i] - s.movingSeconds[i - 1];
        const double beats = s.heartRate[i];
        if (!(moving > 0) || !std::isfinite(beats)) continue;
        // The zone is the number of lower limits at or below the rate. With limits 120, 140 and
        // 160, a step at 150 counts in zone 2 and one at 110 in zone 0.
        const auto zone = std::count_if(limits->lower.begin(), limits->lower.end(),
                                        [beats](int lower) { return beats >= lower; });
        zones.seconds[size_t(zone)] += moving;
    }
    return zones;
}

DbError keptFileError(const Database& db, const QString& fileName, const QString& why) {
    return DbError(QStringLiteral("show what the watch recorded"), db.path(),
                   QStringLiteral("the copy of \"%1\" kept at its import %2").arg(fileName, why));
}

}  // namespace

std::optional<double> StretchFigures::paceSecondsPerMeter() const {
    // Zero, negative or NaN distance gives no pace.
    if (!(meters > 0)) return std::nullopt;
    return movingSeconds / meters;
}

std::optional<ElevationChange> elevationChange(const std::vector<double>& elevation, size_t from,
                                               size_t to) {
    // An empty series or a reversed range gives no result; `to` is clamped to the last point.
    if (elevation.empty() || from > to) return std::nullopt;
    to = std::min(to, elevation.size() - 1);
    // `base` is the last turn counted; `peak` the furthest point since, in
    // the direction the ground goes (0 until a change passes the hysteresis).
    ElevationChange change;
    std::optional<double> base;
    double peak = 0;
    int direction = 0;
    size_t values = 0;
    for (size_t i = from; i <= to; ++i) {
        const double e = elevation[i];
        if (!std::isfinite(e)) continue;
        ++values;
        if (!base) {
            base = e;
            peak = e;
            continue;
        }
        // No direction is set until the ground has moved kElevationHysteresisMeters away from the
        // first finite value.
        if (direction == 0) {
            if (std::abs(e - *base) >= kElevationHysteresisMeters) {
                direction = e > *base ? 1 : -1;
                peak = e;
            }
        } else if ((e - peak) * direction > 0) {
            peak = e;
        } else if ((peak - e) * direction >= kElevationHysteresisMeters) {
            (direction > 0 ? change.ascentMeters : change.descentMeters) += std::abs(peak - *base);
            base = peak;
            peak = e;
            direction = -direction;
        }
    }
    // Fewer than two finite values give no change.
    if (values < 2) return std::nullopt;
    // The leg still under way at the end is added even though it never turned.
    if (direction != 0)
        (direction > 0 ? change.ascentMeters : change.descentMeters) += std::abs(peak - *base);
    return change;
}

StretchFigures stretchFigures(const RecordedSeries& s, size_t from, size_t to) {
    StretchFigures f;
    if (s.size() == 0 || from > to) return f;
    // `to` is clamped to the last point and `from` to `to`, so an out-of-range end still gives
    // figures.
    to = std::min(to, s.size() - 1);
    from = std::min(from, to);
    f.meters = s.meters[to] - s.meters[from];
    f.movingSeconds = s.movingSeconds[to] - s.movingSeconds[from];
    f.elapsedSeconds = s.elapsedSeconds[to] - s.elapsedSeconds[from];
    // Timer time leaves out each step that ends at a point marked after a pause.
    for (size_t i = from + 1; i <= to; ++i)
        if (!s.afterPause[i]) f.timerSeconds += s.elapsedSeconds[i] - s.elapsedSeconds[i - 1];
    if (s.hasHeartRate) {
        f.averageHeartRate = movingAverage(s, s.heartRate, from, to);
        f.maxHeartRate = maximum(s.heartRate, from, to);
    }
    if (s.hasCadence) f.averageCadence = movingAverage(s, s.cadence, from, to);
    if (s.hasElevation) {
        if (const auto change = elevationChange(s.elevation, from, to)) {
            f.ascentMeters = change->ascentMeters;
            f.descentMeters = change->descentMeters;
        }
    }
    return f;
}

bool hasRecordedData(const Database& db, RunId run) {
    // A logbook without an import table holds no recorded data.
    if (!hasImportTable(db)) return false;
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM Imports WHERE Run = ? LIMIT 1"));
    st.bind(1, run.value);
    return st.step();
}

std::optional<RecordedRun> loadRecordedRun(const Database& db, RunId run, values::Unit unit,
                                           const std::optional<ZoneLimits>& zones) {
    const std::optional<ImportRecord> record = firstImportRecord(db, run.value);
    if (!record) return std::nullopt;
    RecordedRun out;
    out.run = run;
    out.fileName = record->fileName;
    out.format = record->format;
    out.device = record->device;
    const KeptActivity kept =
        keptActivity(record->fileName, record->session, record->compressedFile);
    // A run without an import record gives nothing, but a kept file that cannot be decoded throws
    // a DbError naming the file and the reason.
    if (!kept.activity) throw keptFileError(db, out.fileName, kept.why);
    const watch::WatchActivity& a = *kept.activity;

    out.series = seriesOf(a);
    const RecordedSeries& s = out.series;
    // The track gives point-based figures first. The summary then overrides distance and times,
    // overrides climb only when the file has it, and fills heart rate only where the track had
    // none.
    if (s.size() > 0) out.total = stretchFigures(s, 0, s.size() - 1);
    // What the import stored for the run comes from the file's summary.
    out.total.meters = a.meters;
    out.total.timerSeconds = a.timerSeconds;
    out.total.movingSeconds = a.movingSeconds;
    out.total.elapsedSeconds = a.elapsedSeconds;
    if (a.ascentMeters) out.total.ascentMeters = *a.ascentMeters;
    if (a.descentMeters) out.total.descentMeters = *a.descentMeters;
    if (!out.total.maxHeartRate && a.maxHeartRate) out.total.maxHeartRate = *a.maxHeartRate;
    if (!out.total.averageHeartRate && a.averageHeartRate)
        out.total.averageHeartRate = *a.averageHeartRate;
    out.splits = splitsOf(s, unit);
    out.laps = lapsOf(s, a);
    out.zones = zonesOf(s, zones);
    return out;
}

}  // namespace kestrun
