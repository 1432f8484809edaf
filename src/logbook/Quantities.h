// A run's time as the computations use it: one duration in seconds. The
// stored hours/minutes/seconds fields of a run become a Duration in one
// place, so sums and paces are not rebuilt from the three parts each time.
#pragma once

#include "logbook/Rows.h"

#include <compare>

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

}  // namespace kestrun
