#pragma once

#include <QString>

namespace kestrun::generator {

// Writes runlog.mdb, sample.mdb, preferences.mdb, defaults.zpx and map.bmp
// into the folder where they are missing; with `replace`, over what is there.
// Each file is made under a temporary name and renamed into place.
void makeProgramData(const QString& folder, bool replace = false);

// The demonstration logbook's contents, written into an empty logbook file.
void fillSampleLogbook(const QString& path);

// The sample runner's name (runner 1 of the runners file).
QString sampleRunnerName();

}  // namespace kestrun::generator
