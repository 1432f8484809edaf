#pragma once

#include <QString>

namespace kestrun::generator {

// Writes runlog.mdb, sample.mdb, preferences.mdb, defaults.zpx and map.bmp
// into the folder, replacing what is there.
void makeProgramData(const QString& folder);

// The demonstration logbook's contents, written into an empty logbook file.
void fillSampleLogbook(const QString& path);

// The sample runner's name (runner 1 of the runners file).
QString sampleRunnerName();

}  // namespace kestrun::generator
