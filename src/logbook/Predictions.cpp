/*
 * Computes race-time predictions from a runner's races. predict keeps the races with positive
 * distance and time, scores each by VDOT, and takes the highest as the best race. It also fits a
 * log-log exponent over all the kept races. Each target then gets a Riegel time at the fixed
 * exponent, a time at the fitted exponent when a fit exists, and the time that reproduces the best
 * VDOT. low and high give the spread of those estimates.
 */
#include "logbook/Predictions.h"

#include <algorithm>
#include <cmath>

namespace kestrun::predictions {

double riegelSeconds(double meters, double seconds, double toMeters, double exponent) {
    // Non-positive inputs give 0 rather than a NaN or infinity from pow.
    if (meters <= 0 || seconds <= 0 || toMeters <= 0) return 0;
    // Example: 1200 s over 5000 m, carried to 10000 m with k 1.06, is 1200 × 2^1.06, about 2502 s.
    return seconds * std::pow(toMeters / meters, exponent);
}

double oxygenCost(double v) {
    return -4.60 + 0.182258 * v + 0.000104 * v * v;
}

double shareOfMax(double t) {
    return 0.8 + 0.1894393 * std::exp(-0.012778 * t) + 0.2989558 * std::exp(-0.1932605 * t);
}

double vdot(double meters, double seconds) {
    if (meters <= 0 || seconds <= 0) return 0;
    const double minutes = seconds / 60.0;
    // Speed is in metres per minute, and the share of the maximum uses the race's duration in
    // minutes.
    return oxygenCost(meters / minutes) / shareOfMax(minutes);
}

double vdotSeconds(double target, double meters) {
    if (target <= 0 || meters <= 0) return 0;
    // The VDOT of a time falls as the time grows: bisect on minutes.
    double lo = 0.5, hi = 2000;
    const auto at = [&](double minutes) {
        return oxygenCost(meters / minutes) / shareOfMax(minutes);
    };
    // The bisection brackets 0.5 to 2000 minutes; a target outside the VDOTs at those two ends has
    // no root there, and the result is 0.
    if (at(hi) > target || at(lo) < target) return 0;
    // 100 halvings shrink the 1999.5-minute bracket far below a second.
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        (at(mid) > target ? lo : hi) = mid;
    }
    return (lo + hi) / 2 * 60.0;
}

std::optional<double> raceExponent(const std::vector<Race>& races) {
    std::vector<std::pair<double, double>> points;
    double shortest = 0, longest = 0;
    for (const Race& r : races) {
        if (r.meters <= 0 || r.seconds <= 0) continue;
        points.emplace_back(std::log(r.meters), std::log(r.seconds));
        // shortest starts at 0, meaning unset, so the first valid race sets it.
        shortest = shortest == 0 ? r.meters : std::min(shortest, r.meters);
        longest = std::max(longest, r.meters);
    }
    // 5000 m and 5200 m are only 4 % apart, so races at just those two distances give no exponent.
    if (points.size() < 2 || longest < shortest * 1.05) return std::nullopt;
    double mx = 0, my = 0;
    for (const auto& [x, y] : points) {
        mx += x;
        my += y;
    }
    mx /= double(points.size());
    my /= double(points.size());
    double sxy = 0, sxx = 0;
    for (const auto& [x, y] : points) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
    }
    // sxx is positive here, because the 5 % test guarantees at least two distinct distances.
    return sxy / sxx;
}

std::optional<double> fittedExponent(const std::vector<Race>& races) {
    const auto k = raceExponent(races);
    if (!k) return std::nullopt;
    // A slope of 1.3 is held at 1.2; predict keeps the raw slope in unheld, so exponentHeld can
    // tell the two apart.
    return std::clamp(*k, kFittedLow, kFittedHigh);
}

double Prediction::low() const {
    double v = std::min(riegel, vdot);
    // fitted joins the comparison only when it is present, so the range spans two or three
    // estimates.
    if (fitted) v = std::min(v, *fitted);
    return v;
}

double Prediction::high() const {
    double v = std::max(riegel, vdot);
    if (fitted) v = std::max(v, *fitted);
    return v;
}

std::vector<double> raceDistances() {
    return {5000, 10000, 21097.5, 42195};
}

PredictionSet predict(const std::vector<Race>& races, const std::vector<double>& targets) {
    PredictionSet set;
    for (const Race& r : races) {
        if (r.meters <= 0 || r.seconds <= 0) continue;
        set.races.push_back(r);
        set.raceVdots.push_back(vdot(r.meters, r.seconds));
    }
    if (set.races.empty()) return set;
    // max_element returns the first maximum, so a tie in VDOT goes to the earlier race.
    set.bestRace =
        int(std::max_element(set.raceVdots.begin(), set.raceVdots.end()) - set.raceVdots.begin());
    set.unheld = raceExponent(set.races);
    set.exponent = fittedExponent(set.races);
    const Race& best = set.races[size_t(set.bestRace)];
    const double bestVdot = set.raceVdots[size_t(set.bestRace)];
    for (double target : targets) {
        Prediction p;
        p.meters = target;
        p.riegel = riegelSeconds(best.meters, best.seconds, target);
        if (set.exponent)
            p.fitted = riegelSeconds(best.meters, best.seconds, target, *set.exponent);
        p.vdot = vdotSeconds(bestVdot, target);
        set.rows.push_back(p);
    }
    return set;
}

}  // namespace kestrun::predictions
