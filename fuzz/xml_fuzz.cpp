// Arbitrary bytes into the TCX and GPX readers, also inside a .gz or a .zip
// as the bytes happen to say. Nothing may crash or read past the buffer, and
// a file that is read must hold figures a watch could record; a broken
// promise aborts.
#include "watchfiles/WatchFile.h"

#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrun::watch;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

bool sane(double v) {
    return std::isfinite(v) && v >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QTimeZone zone("America/New_York");
    const auto files = readWatchBytes(QStringLiteral("fuzz.gpx"), bytes, nullptr, zone);
    check(!files.empty(), "no row for a file");
    for (const WatchFile& file : files) {
        check(file.error.isEmpty() || file.activities.empty(), "an error beside activities");
        check(!file.error.isEmpty() || !file.activities.empty(),
              "neither an error nor an activity");
        for (const WatchActivity& a : file.activities) {
            check(sane(a.meters) && sane(a.timerSeconds) && sane(a.elapsedSeconds) &&
                      sane(a.movingSeconds),
                  "a figure negative or not a number");
            check(a.movingSeconds <= std::max(a.timerSeconds, a.elapsedSeconds) + 1e-9,
                  "moving longer than the run");
            for (const WatchLap& l : a.laps)
                check(sane(l.meters) && sane(l.timerSeconds) && l.elapsedSeconds >= l.timerSeconds,
                      "a lap's figures");
            for (const TrackPoint& p : a.track) {
                check(std::isfinite(p.seconds), "a point's time");
                check(!p.latitude || std::abs(*p.latitude) <= 90, "a latitude");
                check(!p.longitude || std::abs(*p.longitude) <= 180, "a longitude");
            }
        }
    }
    return 0;
}
