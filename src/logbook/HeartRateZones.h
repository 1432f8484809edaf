// A runner's heart-rate settings and the five zones made from them. The
// settings live in the runners file beside the runner's row, in a table of
// their own (`HeartRate`, keyed by the runner's Id); a runners file made
// before it gets the table at the first write.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kestrun {

class Database;

// Karvonen: the zones' limits as shares of the heart-rate reserve (maximum
// less resting) added to the resting rate.
inline constexpr std::array<int, 4> kKarvonenPercent{60, 70, 80, 90};

struct HeartRateSettings {
    std::optional<int> maxHeartRate;  // beats per minute
    std::optional<int> restingHeartRate;
    // The runner's own limits in beats per minute, used instead of Karvonen
    // when `custom` is set: zone 1 is below limit 0, zone 5 from limit 3 up.
    bool custom = false;
    std::array<int, 4> customLimits{};
    auto operator<=>(const HeartRateSettings&) const = default;
};

// Lower limits of zones 2 to 5 in beats per minute (zone 1 is everything
// below the first), and how they were made, for the table's heading:
// "Karvonen: 60/70/80/90% of reserve (max 190, rest 50)" or "Your own limits".
struct ZoneLimits {
    std::array<int, 4> lower{};
    QString heading;
};

// None when the settings do not make zones (no maximum or resting rate and
// no custom limits, or limits that do not rise).
std::optional<ZoneLimits> zoneLimits(const HeartRateSettings& settings);

// In the runners file.
HeartRateSettings readHeartRateSettings(const Database& runnersDb, qint64 runnerId);
// Inside the caller's transaction.
void writeHeartRateSettings(const Database& runnersDb, qint64 runnerId,
                            const HeartRateSettings& settings);

}  // namespace kestrun
