// A logbook of decades: 20,000 runs with 100,000 laps, catalogs and events,
// made once per path and reused by the benchmarks.
#pragma once

#include <QString>

namespace kestrun::bench {

// Makes the file when it does not exist yet; returns its path.
QString largeLogbook(int runs = 20000, int lapsPerRun = 5);

}  // namespace kestrun::bench
