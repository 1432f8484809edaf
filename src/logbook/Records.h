// Personal records: the fastest time a run holds over a distance, from the
// whole run (within 1 % of the distance), from consecutive laps adding up to
// it (within 1 %), from the split time recorded at a milestone (within 1 %),
// or from the fastest stretch of it anywhere in a recorded track. Plain
// numbers: metres and seconds.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kestrun::records {

// Stored as numbers in the logbook's record table: keep the values.
enum class Kind { WholeRun = 1, Laps = 2, Track = 3, Split = 4 };
// "Whole run", "Laps", "Track", "Split"
QString kindText(Kind kind);

constexpr double kTolerance = 0.01;

struct Target {
    QString name;  // "5 km", or the milestone's name
    double meters = 0;
};
// 1 mile, 5 km, 10 km, half marathon, marathon.
std::vector<Target> standardTargets();

struct Split {
    double meters = 0;
    double seconds = 0;
};
// One point of a recorded track: time since the start, distance covered.
struct TrackSample {
    double seconds = 0;
    double meters = 0;
};

struct RunFacts {
    double meters = 0;
    double seconds = 0;
    std::vector<Split> laps;
    std::vector<TrackSample> track;  // distance not decreasing
    std::optional<Split> milestone;  // the time recorded at the run's milestone
};

struct Best {
    double meters = 0;  // the target
    double seconds = 0;
    Kind kind = Kind::WholeRun;
};

// Shortest time to cover `meters` anywhere in the track, the runner taken to
// move at an even pace between two recorded points. The best stretch starts
// or ends on a recorded point (between points its time changes linearly), so
// both are searched, each with two pointers: linear in the track's points.
std::optional<double> fastestStretch(const std::vector<TrackSample>& track, double meters);
// Fastest run of consecutive laps whose sum is within the tolerance.
std::optional<double> fastestLaps(const std::vector<Split>& laps, double meters);
// The run's fastest time for each target it covers (at most one per target).
std::vector<Best> runBests(const RunFacts& run, const std::vector<double>& targets);

}  // namespace kestrun::records
