// The Recorded Run window on a ten-hour run (36,000 records) imported into a
// logbook: from the click to the first complete picture (the kept file read,
// decoded and worked out, the window built, laid out and painted: map without
// tiles, profiles, tables), a repaint while the mouse moves over the profiles
// (the profiles' hover and the map's marker), and the memory after windows
// were opened and closed many times.
#include "WatchRun.h"
#include "logbook/HeartRateZones.h"
#include "logbook/ImportRuns.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "recorded/ProfilePlot.h"
#include "recorded/Profiles.h"
#include "recorded/RecordedRunWindow.h"
#include "recorded/RouteMap.h"
#include "ui/AppState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

using namespace kestrun;

namespace {

// The logbook in kilometres with the run imported, and a runner whose
// heart-rate zones are set.
struct TenHourLogbook {
    QTemporaryDir dir;
    AppState state;
    RunId run;

    TenHourLogbook() {
        const QString fit = dir.filePath(QStringLiteral("ultra.fit"));
        QFile file(fit);
        file.open(QIODevice::WriteOnly);
        file.write(bench::runOfRecords(10 * 3600));
        file.close();
        const QString logPath = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(logPath);
        state.LogDb = std::make_unique<Logbook>(logPath);
        const QString runnersPath = dir.filePath(QStringLiteral("preferences.mdb"));
        RunnersFile::create(runnersPath);
        state.RunnersDb = std::make_unique<RunnersFile>(runnersPath);
        Runner r;
        r.runner = QStringLiteral("Pat");
        state.CurrentRunnerId = state.RunnersDb->insertRunner(r);
        HeartRateSettings hr;
        hr.maxHeartRate = 190;
        hr.restingHeartRate = 50;
        writeHeartRateSettings(state.RunnersDb->db(), state.CurrentRunnerId, hr);
        state.UseKilometres = true;
        const auto settings =
            importing::readSettings(*state.LogDb, values::Unit::Kilometres, Runner());
        std::vector<importing::ImportRow> rows = importing::readRows(fit, settings);
        rows.at(0).run.course = QStringLiteral("Ultra Loop");  // made by the import
        const auto outcome = importing::importRows(*state.LogDb, {&rows.at(0)}, {});
        run = RunId(outcome.runs.at(0));
    }
};

long residentKilobytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

}  // namespace

static void BM_Recorded_FirstCompletePicture(benchmark::State& state) {
    TenHourLogbook book;
    for (auto _ : state) {
        std::unique_ptr<RecordedRunWindow> window(
            RecordedRunWindow::open(book.state, book.run, nullptr));
        if (!window) {
            state.SkipWithError("the window did not open");
            break;
        }
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Laid out and painted whole, as the first frame on the screen.
        const QPixmap picture = window->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_Recorded_FirstCompletePicture)->Unit(benchmark::kMillisecond);

static void BM_Recorded_HoverRepaint(benchmark::State& state) {
    TenHourLogbook book;
    std::unique_ptr<RecordedRunWindow> window(
        RecordedRunWindow::open(book.state, book.run, nullptr));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->grab();
    auto* profiles = window->findChild<Profiles*>(QStringLiteral("Profiles"));
    auto* map = window->findChild<RouteMap*>(QStringLiteral("RouteMap"));
    ProfilePlot* plot = profiles->plot();
    const QRect area = plot->plotArea();
    QPixmap plotPicture(plot->size());
    QPixmap mapPicture(map->size());
    int step = 0;
    for (auto _ : state) {
        const QPointF at(area.left() + (step++ * 37) % area.width(), area.center().y());
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        // What the move redraws: the profiles' overlay and the map's marker.
        plot->render(&plotPicture);
        map->render(&mapPicture);
    }
}
BENCHMARK(BM_Recorded_HoverRepaint)->Unit(benchmark::kMillisecond);

// Memory after 50 windows were opened, hovered and closed, beside the memory
// after the first: it stays flat when nothing is left behind.
static void BM_Recorded_OpenCloseMemory(benchmark::State& state) {
    TenHourLogbook book;
    const auto cycle = [&] {
        auto* window = RecordedRunWindow::open(book.state, book.run, nullptr);
        window->grab();
        window->close();  // deleted on close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    cycle();
    const long afterFirst = residentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) cycle();
    }
    state.counters["first_kB"] = double(afterFirst);
    state.counters["after_kB"] = double(residentKilobytes());
}
BENCHMARK(BM_Recorded_OpenCloseMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
