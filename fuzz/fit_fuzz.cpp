// Arbitrary bytes into the FIT decoder. Nothing may crash or read past the
// buffer, and a file that is read must hold figures a watch could record;
// a broken promise aborts.
//
// Input: byte 0 picks the way in. Even: the bytes are the messages of a file
// whose header and checksums are put right, so the messages meet the damage.
// Odd: the bytes are a whole file as it is, header and checksums included.
#include "watchfiles/WatchFile.h"

#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrun::watch;

namespace {

std::uint16_t crc16(const QByteArray& bytes) {
    std::uint16_t crc = 0;
    for (char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

QByteArray wrap(const QByteArray& body) {
    QByteArray file;
    file.push_back(char(14));
    file.push_back(char(0x20));
    file.push_back(char(0x08));
    file.push_back(char(0x08));
    const auto size = std::uint32_t(body.size());
    for (int i = 0; i < 4; ++i) file.push_back(char(size >> (8 * i)));
    file.append(".FIT");
    std::uint16_t crc = crc16(file);
    file.push_back(char(crc & 0xFF));
    file.push_back(char(crc >> 8));
    file.append(body);
    crc = crc16(file);
    file.push_back(char(crc & 0xFF));
    file.push_back(char(crc >> 8));
    return file;
}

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
    if (size < 1) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray bytes = (data[0] & 1) ? rest : wrap(rest);
    static const QTimeZone zone("America/New_York");
    const WatchFile file = decodeWatchFile(QStringLiteral("fuzz.fit"), bytes, zone);
    check(!file.error.isEmpty() || !file.activities.empty(), "neither an error nor an activity");
    check(file.error.isEmpty() || file.activities.empty(), "an error beside activities");
    for (const WatchActivity& a : file.activities) {
        check(sane(a.meters) && sane(a.timerSeconds) && sane(a.elapsedSeconds) &&
                  sane(a.movingSeconds),
              "a figure negative or not a number");
        check(a.movingSeconds <= std::max(a.timerSeconds, a.elapsedSeconds) + 1e-9,
              "moving longer than the run");
        check(std::abs(a.utcOffsetSeconds) <= 18 * 3600, "an offset no zone has");
        for (const WatchLap& l : a.laps)
            check(sane(l.meters) && sane(l.timerSeconds) && l.elapsedSeconds >= l.timerSeconds,
                  "a lap's figures");
        for (const TrackPoint& p : a.track) {
            check(std::isfinite(p.seconds), "a point's time");
            check(!p.latitude || std::abs(*p.latitude) <= 90, "a latitude");
            check(!p.longitude || std::abs(*p.longitude) <= 180, "a longitude");
        }
    }
    return 0;
}
