// Reading a watch file: a FIT file of a four-hour run, one record a second
// (14,400 records with position, distance, altitude, heart rate, speed and
// cadence; a lap each kilometre), decoded into an activity with its laps
// and track, as the import does for each file. And the Recorded Run window's
// figures of a ten-hour run (36,000 records) from the file the import kept:
// read, unpacked, decoded and worked out.
#include "WatchRun.h"
#include "logbook/ImportRecord.h"
#include "logbook/Logbook.h"
#include "logbook/RecordedRun.h"
#include "watchfiles/WatchFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace kestrun;
using bench::runOfRecords;

static void BM_Watch_DecodeFourHourFit(benchmark::State& state) {
    const QByteArray bytes = runOfRecords(4 * 3600);
    const QTimeZone zone("America/New_York");
    size_t points = 0;
    for (auto _ : state) {
        const auto file = watch::decodeWatchFile(QStringLiteral("run.fit"), bytes, zone);
        if (!file.error.isEmpty() || file.activities.size() != 1) {
            state.SkipWithError(file.error.toUtf8().constData());
            break;
        }
        points = file.activities[0].track.size();
        benchmark::DoNotOptimize(file.activities[0].movingSeconds);
    }
    state.counters["records"] = double(points);
    state.counters["bytes"] = double(bytes.size());
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_Watch_DecodeFourHourFit)->Unit(benchmark::kMillisecond);

static void BM_Watch_RecordedTenHourRun(benchmark::State& state) {
    QTemporaryDir dir;
    Logbook book = Logbook::create(dir.filePath(QStringLiteral("log.mdb")));
    ensureImportTable(book.db());
    ImportRecord record;
    record.run = 1;
    record.fileName = QStringLiteral("long.fit");
    record.format = QStringLiteral("FIT");
    record.compressedFile = qCompress(runOfRecords(10 * 3600));
    insertImportRecord(book.db(), record);
    const ZoneLimits limits{{130, 145, 160, 175}, QString()};
    size_t points = 0;
    for (auto _ : state) {
        const auto run = loadRecordedRun(book.db(), RunId(1), values::Unit::Kilometres, limits);
        points = run->series.size();
        benchmark::DoNotOptimize(run->total.movingSeconds);
    }
    state.counters["records"] = double(points);
}
BENCHMARK(BM_Watch_RecordedTenHourRun)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
