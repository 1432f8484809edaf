/*
 * Finds a run's fastest time over set distances from four sources: the whole run, runs of
 * consecutive laps, the recorded track and a milestone split. fastestStretch and fastestLaps each
 * search one source, and runBests offers every source's result in turn, keeping the shortest
 * positive time per target with its Kind. Whole-run, lap and milestone matches accept a distance
 * within kTolerance of the target; the track search interpolates to the exact distance.
 */
#include "logbook/Records.h"

#include "logbook/Quantities.h"

#include <cmath>

namespace kestrun::records {

QString kindText(Kind kind) {
    switch (kind) {
        case Kind::WholeRun:
            return QStringLiteral("Whole run");
        case Kind::Laps:
            return QStringLiteral("Laps");
        case Kind::Track:
            return QStringLiteral("Track");
        case Kind::Split:
            return QStringLiteral("Split");
    }
    // A value outside the four enumerators, such as a number cast from the record table, gives an
    // empty text.
    return {};
}

std::vector<Target> standardTargets() {
    return {{QStringLiteral("1 mile"), kMetresPerMile},
            {QStringLiteral("5 km"), 5000},
            {QStringLiteral("10 km"), 10000},
            {QStringLiteral("Half marathon"), 21097.5},
            {QStringLiteral("Marathon"), 42195}};
}

namespace {

bool within(double value, double target) {
    // A relative tolerance: for 10000 m, anything from 9900 to 10100 m matches.
    return std::fabs(value - target) <= target * kTolerance;
}

}  // namespace

std::optional<double> fastestStretch(const std::vector<TrackSample>& track, double meters) {
    // Needs a positive distance, and at least two points to span a stretch.
    if (meters <= 0 || track.size() < 2) return std::nullopt;
    std::optional<double> best;
    const auto offer = [&](double t) {
        // Zero and negative times are refused, so points sharing a timestamp cannot make a record.
        if (t > 0 && (!best || t < *best)) best = t;
    };
    // Starts on a recorded point; the end is the first moment the distance
    // reaches the goal.
    size_t j = 1;
    // j only moves forward, since the goal grows with track[i].meters; this keeps the pass linear.
    for (size_t i = 0; i + 1 < track.size(); ++i) {
        const double goal = track[i].meters + meters;
        if (j <= i) j = i + 1;
        while (j < track.size() && track[j].meters < goal) ++j;
        if (j == track.size()) break;  // later starts cannot reach the distance either
        const TrackSample& a = track[j - 1];
        const TrackSample& b = track[j];
        double end = b.seconds;
        // Takes the crossing time linearly between a and b: with a at 990 m and 300 s, b at 1010 m
        // and 306 s, and a goal of 1000 m, end is 303 s.
        if (b.meters > a.meters && a.meters < goal)
            end = a.seconds + (b.seconds - a.seconds) * (goal - a.meters) / (b.meters - a.meters);
        offer(end - track[i].seconds);
    }
    // Ends on a recorded point; the start is the last moment the distance
    // was `meters` short of it (after any standing still there).
    size_t i = 0;
    for (size_t k = 1; k < track.size(); ++k) {
        const double from = track[k].meters - meters;
        // Ends closer to the first point than `meters` cannot hold the distance.
        if (from < track[0].meters) continue;
        // Stops at k at the latest, as track[k] is beyond `from`.
        while (track[i + 1].meters <= from) ++i;
        const TrackSample& a = track[i];
        const TrackSample& b = track[i + 1];
        // After the loop a lies at or below `from` and b beyond it, so the divisor is positive.
        const double start =
            a.seconds + (b.seconds - a.seconds) * (from - a.meters) / (b.meters - a.meters);
        offer(track[k].seconds - start);
    }
    return best;
}

std::optional<double> fastestLaps(const std::vector<Split>& laps, double meters) {
    if (meters <= 0) return std::nullopt;
    std::optional<double> best;
    for (size_t i = 0; i < laps.size(); ++i) {
        double d = 0, t = 0;
        for (size_t j = i; j < laps.size(); ++j) {
            d += laps[j].meters;
            t += laps[j].seconds;
            // A longer run of laps only adds distance, so this start's search stops here.
            if (d > meters * (1 + kTolerance)) break;
            if (within(d, meters) && t > 0 && (!best || t < *best)) best = t;
        }
    }
    return best;
}

std::vector<Best> runBests(const RunFacts& run, const std::vector<double>& targets) {
    std::vector<Best> out;
    for (double target : targets) {
        std::optional<Best> best;
        const auto offer = [&](std::optional<double> seconds, Kind kind) {
            if (seconds && *seconds > 0 && (!best || *seconds < best->seconds))
                best = Best{target, *seconds, kind};
        };
        // On equal times the earlier offer is kept, so the order WholeRun, Laps, Track, Split
        // decides the Kind.
        if (within(run.meters, target) && run.seconds > 0) offer(run.seconds, Kind::WholeRun);
        // A single lap of the whole distance is the run itself.
        if (run.laps.size() > 1) offer(fastestLaps(run.laps, target), Kind::Laps);
        offer(fastestStretch(run.track, target), Kind::Track);
        if (run.milestone && within(run.milestone->meters, target))
            offer(run.milestone->seconds, Kind::Split);
        // A target that no source reaches gets no entry, so the result can be shorter than
        // targets.
        if (best) out.push_back(*best);
    }
    return out;
}

}  // namespace kestrun::records
