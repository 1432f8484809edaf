// Times, distances and paces as the computations use them: a duration in
// seconds, a distance with its unit, a pace in seconds per unit. The stored
// hours/minutes/seconds fields of a run become a Duration in one place, so
// sums and paces are not rebuilt from the three parts each time. Plain
// values with inline functions: they sit in the loops over every run.
#pragma once

#include "logbook/Rows.h"
#include "logbook/Values.h"

#include <compare>
#include <optional>

namespace kestrun {

struct Duration {
    double seconds = 0;

    static Duration of(double hours, double minutes, double seconds) {
        return {hours * 3600.0 + minutes * 60.0 + seconds};
    }
    Duration& operator+=(Duration other) {
        seconds += other.seconds;
        return *this;
    }
    friend Duration operator+(Duration a, Duration b) { return a += b; }
    auto operator<=>(const Duration&) const = default;
};

// The run's time from the three fields it is stored in.
inline Duration runDuration(const Run& run) {
    return Duration::of(run.hrstot, run.mintot, run.sectot);
}

// ---------------------------------------------------------------- distances

// A mile is 1609.344 m by definition. Distances held in metres (records,
// race predictions, watch files) go to and from the logbook's unit with it.
inline constexpr double kMetresPerMile = 1609.344;
inline constexpr double kMetresPerKilometre = 1000;

// Going straight from one unit to the other takes one of two pairs of
// factors, and they differ on purpose: texts the runners have always seen
// come from each, and a finer factor would move their last digit.
// Shown: four decimals. The other unit shown beside a run's distance, the
// calculator's other box while a distance is typed, the calories' pace bands.
inline constexpr double kShownKilometresPerMile = 1.6093;
inline constexpr double kShownMilesPerKilometre = 0.6214;
// Fine: six decimals. The calculator's other box when it computes a distance.
inline constexpr double kFineKilometresPerMile = 1.609344;
inline constexpr double kFineMilesPerKilometre = 0.621371;

enum class Conversion { Shown, Fine };

struct Distance {
    double value = 0;  // in `unit`
    values::Unit unit = values::Unit::Miles;

    static constexpr double metresPer(values::Unit unit) {
        return unit == values::Unit::Kilometres ? kMetresPerKilometre : kMetresPerMile;
    }
    static Distance ofMetres(double metres, values::Unit unit) {
        return {metres / metresPer(unit), unit};
    }
    double metres() const { return value * metresPer(unit); }

    // The same distance in the other unit.
    Distance converted(Conversion conversion) const {
        const bool fine = conversion == Conversion::Fine;
        if (unit == values::Unit::Kilometres)
            return {value * (fine ? kFineMilesPerKilometre : kShownMilesPerKilometre),
                    values::Unit::Miles};
        return {value * (fine ? kFineKilometresPerMile : kShownKilometresPerMile),
                values::Unit::Kilometres};
    }
};

// ---------------------------------------------------------------- paces

// Seconds per unit of distance. A run's distances are plain numbers in the
// logbook's unit, and so are its paces.
struct Pace {
    double seconds = 0;

    // The pace of a time over a distance; none for no distance (0, negative
    // or not a number) or a negative time, as values::paceSeconds rules.
    static std::optional<Pace> of(Duration time, double distance) {
        const std::optional<double> s = values::paceSeconds(time.seconds, distance);
        if (!s) return std::nullopt;
        return Pace{*s};
    }
    auto operator<=>(const Pace&) const = default;
};

// The bare division, for sums whose caller has already decided what an empty
// distance shows (the period rows and the calendar days).
inline Pace operator/(Duration time, double distance) {
    return {time.seconds / distance};
}

}  // namespace kestrun
