/*
 * Turns the numbers a FIT file stores for its sport and its device maker into the profile's
 * lower-case names. Any number outside the tables falls back to a numbered text. Sports are looked
 * up by position in an array and makers by a linear search over pairs of number and name. Neither
 * function keeps any state beyond its constant table.
 */
#include "watchfiles/FitProfile.h"

#include <iterator>

namespace kestrun::watch::detail {

// Sports by their number, in the profile's lower-case names.
QString fitSportName(int sport) {
    // The position is the sport's number: index 0 is "generic" and index 1 is "running". Inserting
    // or reordering an entry would renumber every sport after it, so a new name can only go at the
    // end.
    static const char* const kNames[] = {"generic",
                                         "running",
                                         "cycling",
                                         "transition",
                                         "fitness_equipment",
                                         "swimming",
                                         "basketball",
                                         "soccer",
                                         "tennis",
                                         "american_football",
                                         "training",
                                         "walking",
                                         "cross_country_skiing",
                                         "alpine_skiing",
                                         "snowboarding",
                                         "rowing",
                                         "mountaineering",
                                         "hiking",
                                         "multisport",
                                         "paddling",
                                         "flying",
                                         "e_biking",
                                         "motorcycling",
                                         "boating",
                                         "driving",
                                         "golf",
                                         "hang_gliding",
                                         "horseback_riding",
                                         "hunting",
                                         "fishing",
                                         "inline_skating",
                                         "rock_climbing",
                                         "sailing",
                                         "ice_skating",
                                         "sky_diving",
                                         "snowshoeing",
                                         "snowmobiling",
                                         "stand_up_paddleboarding",
                                         "surfing",
                                         "wakeboarding",
                                         "water_skiing",
                                         "kayaking",
                                         "rafting",
                                         "windsurfing",
                                         "kitesurfing",
                                         "tactical",
                                         "jumpmaster",
                                         "boxing",
                                         "floor_climbing"};
    // The table has 49 entries, 0 to 48. Both bounds are checked, so -1 and 49 never index the
    // array and give "sport -1" and "sport 49" instead.
    if (sport >= 0 && sport < int(std::size(kNames))) return QString::fromLatin1(kNames[sport]);
    return QStringLiteral("sport %1").arg(sport);
}

// Maker numbers are not contiguous, so the names are kept as pairs and searched rather than
// indexed.
QString fitMakerName(int maker) {
    struct Maker {
        int number;
        const char* name;
    };
    // Each number appears once in this table, so the first match the loop below finds is the only
    // one.
    static const Maker kMakers[] = {{1, "garmin"},         {16, "timex"},       {23, "suunto"},
                                    {32, "wahoo_fitness"}, {95, "stryd"},       {123, "polar"},
                                    {255, "development"},  {260, "zwift"},      {265, "strava"},
                                    {267, "bryton"},       {289, "hammerhead"}, {294, "coros"},
                                    {310, "decathlon"},    {348, "huawei"}};
    for (const Maker& m : kMakers)
        if (m.number == maker) return QString::fromLatin1(m.name);
    // An unlisted number such as 2 gives "maker 2", never an empty name.
    return QStringLiteral("maker %1").arg(maker);
}

}  // namespace kestrun::watch::detail
