// Race predictions: Riegel's endurance formula (T2 = T1 x (D2/D1)^k, k = 1.06,
// or the runner's own k fitted to races at several distances) and Daniels and
// Gilbert's VDOT (oxygen cost of a speed over the share of it a runner can
// hold for a time). Plain numbers in, plain numbers out; distances in metres,
// times in seconds.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace kestrun::predictions {

constexpr double kRiegelExponent = 1.06;
// A fitted exponent outside this band comes from races of uneven effort, not
// from the runner's endurance; it is held at the band's edge.
constexpr double kFittedLow = 1.0;
constexpr double kFittedHigh = 1.2;

// Riegel: the time over `toMeters` of a race of `seconds` over `meters`.
double riegelSeconds(double meters, double seconds, double toMeters,
                     double exponent = kRiegelExponent);

// Oxygen cost (ml/kg/min) of running at `metersPerMinute`.
double oxygenCost(double metersPerMinute);
// Share of VO2max a runner holds for `minutes`.
double shareOfMax(double minutes);
// VDOT of a race.
double vdot(double meters, double seconds);
// The time over `meters` that a VDOT gives (the time whose VDOT it is).
double vdotSeconds(double vdot, double meters);

struct Race {
    qint64 run = 0;
    int runNo = 0;
    QDate date;
    QString name;  // the race event's title, or the run's course
    double meters = 0;
    double seconds = 0;
};

// Least-squares slope of log time on log distance; none when the races do
// not cover two distances at least 5 % apart.
std::optional<double> raceExponent(const std::vector<Race>& races);
// The same held to the band above.
std::optional<double> fittedExponent(const std::vector<Race>& races);

struct Prediction {
    double meters = 0;
    double riegel = 0;             // k = 1.06 from the best race
    std::optional<double> fitted;  // the runner's k from the best race
    double vdot = 0;               // from the best race's VDOT
    double low() const;            // the range of the three
    double high() const;
};

struct PredictionSet {
    std::vector<Race> races;  // the races used, each with its VDOT below
    std::vector<double> raceVdots;
    int bestRace = -1;               // index of the race with the highest VDOT
    std::optional<double> exponent;  // fitted
    std::optional<double> unheld;    // the races' own slope, before it was held to the band
    std::vector<Prediction> rows;

    // The races' slope was outside the band and the fitted exponent is its edge.
    bool exponentHeld() const { return exponent && unheld && *exponent != *unheld; }
};

// The standard race distances predicted: 5 km, 10 km, half marathon, marathon.
std::vector<double> raceDistances();

// Predictions for `targets` from races (times and distances above 0 only).
PredictionSet predict(const std::vector<Race>& races, const std::vector<double>& targets);

}  // namespace kestrun::predictions
