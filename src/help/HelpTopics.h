// Topic numbers of the help pages. The help project (data/help/kestrun.qhp)
// binds each number to its page through the keyword id "kestrun.topic.N".
#pragma once

#include <QString>

namespace kestrun::help {

enum Topic : int {
    Overview = 10,
    RunEntry = 20,
    Laps = 30,
    Lists = 40,
    Calendars = 50,
    Charts = 60,
    Search = 70,
    Reports = 80,
    Calculator = 90,
    Catalogs = 100,
    Events = 110,
    Logbooks = 120,
    Upgrade = 130,
    UsingHelp = 140,
    Totals = 150,
    // The fixed topic shown by Help::showFixedTopic.
    Fixed = 64000,
};

inline QString topicId(int topic) {
    return QStringLiteral("kestrun.topic.") + QString::number(topic);
}

}  // namespace kestrun::help
