// Names the FIT profile gives to numbers: sports and makers of devices.
#pragma once

#include <QString>

namespace kestrun::watch::detail {

// A sport by its number, in the profile's lower-case name ("running");
// "sport 99" for one the profile does not name.
QString fitSportName(int sport);

// A maker by its number ("garmin"); "maker 999" for one not listed.
QString fitMakerName(int maker);

}  // namespace kestrun::watch::detail
