// A FIT file of a steady run made in code for the benchmarks: one record a
// second with position, distance, altitude, heart rate, speed and cadence,
// a lap each kilometre.
#pragma once

#include "support/FitWriter.h"

#include <QByteArray>
#include <QDateTime>

namespace kestrun::bench {

using F = test::FitWriter;

// Each record adds three metres, and record i is stamped t0+i seconds.
inline QByteArray runOfRecords(int records) {
    const int kRecords = records;
    const std::uint32_t t0 =
        F::fitTime(QDateTime(QDate(2024, 4, 21), QTime(13, 0), Qt::UTC).toSecsSinceEpoch());
    constexpr double kSpeed = 3.0;  // metres a second
    F w;
    w.define(0, 0, {{0, 1, F::Enum}, {1, 2, F::Uint16}, {2, 2, F::Uint16}, {4, 4, F::Uint32}});
    w.data(0, {4, 255, 1, t0});
    w.define(1, 21, {{253, 4, F::Uint32}, {0, 1, F::Enum}, {1, 1, F::Enum}});
    w.data(1, {t0, 0, 0});
    w.define(2, 20,
             {{253, 4, F::Uint32},
              {0, 4, F::Sint32},
              {1, 4, F::Sint32},
              {5, 4, F::Uint32},
              {78, 4, F::Uint32},
              {3, 1, F::Uint8},
              {6, 2, F::Uint16},
              {4, 1, F::Uint8}});
    w.define(3, 19,
             {{253, 4, F::Uint32},
              {2, 4, F::Uint32},
              {7, 4, F::Uint32},
              {8, 4, F::Uint32},
              {9, 4, F::Uint32}});
    std::uint32_t lapStart = t0;
    double lapMeters = 0;
    for (int i = 1; i <= kRecords; ++i) {
        const double meters = kSpeed * i;
        // Latitude grows with distance while longitude stays fixed, so the track is a straight
        // line.
        const auto lat = std::uint32_t(std::int32_t((40 + meters / 111195) * 11930464.7));
        const auto lon = std::uint32_t(std::int32_t(-74 * 11930464.7));
        // Distance is stored times 100 and speed times 1000. At i=10 the distance is 30 m, written
        // as 3000.
        w.data(2, {t0 + std::uint32_t(i), lat, lon, std::uint32_t(meters * 100),
                   std::uint32_t((20 + i % 50 + 500) * 5), std::uint64_t(140 + i % 30),
                   std::uint64_t(kSpeed * 1000), 85});
        // A lap closes once 1000 m have passed since the last one, or at the last record. At 3 m/s
        // the first closes at i=334 (1002 m) and the next at i=668. Each lap's duration is written
        // in milliseconds.
        if (meters - lapMeters >= 1000 || i == kRecords) {
            const std::uint32_t t = t0 + std::uint32_t(i);
            const std::uint32_t ms = (t - lapStart) * 1000;
            w.data(3, {t, lapStart, ms, ms, std::uint32_t((meters - lapMeters) * 100)});
            lapStart = t;
            lapMeters = meters;
        }
    }
    // A closing message of the kind written at t0 carries the end time.
    w.data(1, {t0 + kRecords, 0, 4});
    w.define(4, 18,
             {{253, 4, F::Uint32},
              {2, 4, F::Uint32},
              {5, 1, F::Enum},
              {7, 4, F::Uint32},
              {8, 4, F::Uint32},
              {9, 4, F::Uint32}});
    // Whole-run totals: duration is records×1000 milliseconds, and distance is records×3×100.
    w.data(4, {t0 + kRecords, t0, 1, std::uint64_t(kRecords) * 1000, std::uint64_t(kRecords) * 1000,
               std::uint32_t(kSpeed * kRecords * 100)});
    w.define(5, 34, {{253, 4, F::Uint32}, {5, 4, F::Uint32}});
    w.data(5, {t0 + kRecords, t0 + kRecords - 4 * 3600});
    return w.finish();
}

}  // namespace kestrun::bench
