// Importing from watch files: reading 1,000 files into the window's rows,
// and the one transaction that saves 1,000 runs, against a logbook of N runs.
#include "LargeLogbook.h"

#include "logbook/ImportRuns.h"
#include "logbook/Logbook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrun;
using namespace kestrun::importing;

namespace {

constexpr int kFiles = 1000;

// A watch file of a 5 km run with five laps, different for each number.
watch::WatchFile runFile(int i) {
    // Content and sha256 both depend on i, so each file differs. For i=42, sha256 is 62 zeros
    // followed by "42".
    watch::WatchFile f;
    f.name = QStringLiteral("run%1.fit").arg(i);
    f.content = QByteArray(20000, char(i % 251)) + QByteArray::number(i);
    f.sha256 = QByteArray::number(i).rightJustified(64, '0');
    watch::WatchActivity a;
    a.sport = QStringLiteral("running");
    a.startUtc = QDateTime(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC).addDays(i);
    a.meters = 5000 + i % 300;
    a.timerSeconds = 1500 + i % 200;
    a.elapsedSeconds = a.timerSeconds;
    for (int l = 0; l < 5; ++l) a.laps.push_back({a.meters / 5, a.timerSeconds / 5, 0});
    f.activities.push_back(a);
    return f;
}

}  // namespace

// Rows are read once from the cached logbook opened read-only, and each row is given the first
// course.
static void BM_ImportTransaction1000Runs(benchmark::State& state) {
    const QString source = bench::largeLogbook(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.mdb"));
    std::vector<ImportRow> rows;
    {
        Logbook book(source, Database::Mode::ReadOnly);
        const ImportSettings settings = readSettings(book, values::Unit::Miles, Runner());
        for (int i = 0; i < kFiles; ++i) {
            for (ImportRow& r : rowsOfFile(runFile(i), settings)) {
                r.run.course = book.catalogItems(CatalogKind::Course).front().name;
                rows.push_back(r);
            }
        }
    }
    std::vector<const ImportRow*> ticked;
    // ticked points into rows, which must not grow or move after this line, or the pointers would
    // dangle.
    for (const ImportRow& r : rows) ticked.push_back(&r);
    for (auto _ : state) {
        // Refreshing the file is left out of the timing, so every iteration imports into the same
        // starting logbook and only importRows is measured. QFile::copy does not overwrite, hence
        // the remove.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(source, path);
        Logbook book(path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(importRows(book, ticked, {}));
    }
}
BENCHMARK(BM_ImportTransaction1000Runs)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading and converting 1,000 FIT files from disk, then checking them
// against the logbook, as the window does.
static void BM_Read1000FilesIntoRows(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    QTemporaryDir dir;
    // One fixture file is written under a thousand names. Each iteration reads them all from disk
    // and then runs checkRows against the logbook.
    QFile fixture(QStringLiteral(KESTRUN_BENCH_WATCH "/laps.fit"));
    fixture.open(QIODevice::ReadOnly);
    const QByteArray bytes = fixture.readAll();
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        const QString p = dir.filePath(QStringLiteral("run%1.fit").arg(i));
        QFile out(p);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        paths << p;
    }
    const ImportSettings settings = readSettings(book, values::Unit::Miles, Runner());
    for (auto _ : state) {
        std::vector<ImportRow> rows;
        for (const QString& p : paths) {
            for (ImportRow& r : readRows(p, settings)) rows.push_back(std::move(r));
        }
        checkRows(book, rows);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_Read1000FilesIntoRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
