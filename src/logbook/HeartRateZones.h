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
// "Karvonen: 60/70/80/90% of heart-rate reserve (max 190, rest 50)" or
// "Your own limits".
struct ZoneLimits {
    std::array<int, 4> lower{};
    QString heading;
};

// None when the settings do not make zones: Karvonen without both rates or
// with a maximum not above the resting rate; custom limits that are not
// given or do not rise strictly.
std::optional<ZoneLimits> zoneLimits(const HeartRateSettings& settings);

// Where zones 2 to 5 begin, in one line: "Zones 2 to 5 from: 134 / 148 / 162 / 176 bpm".
QString zoneStartsText(const ZoneLimits& zones);

// Rates a runner can have, in beats per minute.
inline constexpr int kLowestHeartRate = 30;
inline constexpr int kHighestHeartRate = 250;

// The first thing wrong with settings as the runner entered them, and which
// of them it is (0 maximum, 1 resting rate, 2 to 5 the own limits of zones 2
// to 5), so the screen can say it and go back there. A rate or limit not
// given is 0 or none. Own limits are checked only when `custom` is set.
struct HeartRateProblem {
    int field = 0;
    QString message;
};
std::optional<HeartRateProblem> heartRateProblem(const HeartRateSettings& settings);

// In the runners file. Empty settings for a runner without a row, or a file
// without the table (nothing is written then).
HeartRateSettings readHeartRateSettings(const Database& runnersDb, qint64 runnerId);
// Makes the table when the file lacks it. Joins the caller's transaction
// when there is one (the runner's row and these settings are saved
// together), else is one of its own. Throws DbError.
void writeHeartRateSettings(const Database& runnersDb, qint64 runnerId,
                            const HeartRateSettings& settings);
// Forgets a runner's settings (a file without the table has none), inside
// the caller's transaction when there is one.
void deleteHeartRateSettings(const Database& runnersDb, qint64 runnerId);

}  // namespace kestrun
