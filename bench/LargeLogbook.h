// A logbook of decades made in code: by default 20,000 runs with 100,000
// laps, 40 courses, 20 milestones, 12 types, 30 pairs of shoes and 500
// events, the same for the same seed. Made once per size and seed in the
// temporary folder and reused by the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace kestrun::bench {

// The sizes every scaling benchmark runs at: 1,000, 5,000, 20,000 and
// 100,000 runs, or those listed in KESTRUN_BENCH_SIZES ("1000,20000").
std::vector<int> benchSizes();
// Registers a benchmark once per size, as its argument.
void atEverySize(benchmark::internal::Benchmark* b);

// Makes the file when it does not exist yet; returns its path. Laps are five
// per run on average (one to nine).
QString largeLogbook(int runs = 20000, unsigned seed = 7);

// A private copy of the logbook, for benchmarks that write.
QString copyOfLargeLogbook(int runs, const QString& folder);

}  // namespace kestrun::bench
