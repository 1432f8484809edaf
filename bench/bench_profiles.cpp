// The recorded run's profiles on a 10-hour run of 36,000 points made here:
// the first full paint (envelopes and the cached bands) and a repaint while
// the mouse moves, which draws only the hover over the cached bands.
#include "logbook/RecordedRun.h"
#include "recorded/ProfilePlot.h"
#include "recorded/Profiles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

using namespace kestrun;

namespace {

constexpr int kPoints = 36000;  // a point a second for ten hours

RecordedSeries tenHourRun() {
    RecordedSeries s;
    double meters = 0, moving = 0;
    for (int i = 0; i < kPoints; ++i) {
        const bool paused = i % 4000 == 3999;
        const double speed = 2.8 + 0.4 * std::sin(i / 300.0) + 0.1 * std::sin(i * 1.7);
        meters += paused ? 50 : speed;
        moving += 1;
        s.meters.push_back(meters);
        s.movingSeconds.push_back(moving);
        s.elapsedSeconds.push_back(i + (i / 4000) * 60.0);
        s.speed.push_back(paused ? std::nan("") : speed);
        s.heartRate.push_back(145 + 12 * std::sin(i / 500.0) + 2 * std::sin(i * 0.9));
        s.elevation.push_back(200 + 80 * std::sin(i / 2000.0));
        s.cadence.push_back(172 + 3 * std::sin(i * 1.3));
        s.afterPause.push_back(paused);
        s.lap.push_back(i / 3600);
    }
    s.hasSpeed = s.hasHeartRate = s.hasElevation = s.hasCadence = true;
    return s;
}

// Painted as the screen would: into a picture of the widget's size.
void paint(QWidget& widget, QPixmap& target) {
    widget.render(&target);
}

}  // namespace

static void BM_ProfilesFirstPaint(benchmark::State& state) {
    const RecordedSeries series = tenHourRun();
    Profiles widget;
    widget.resize(1366, 420);
    QPixmap target(widget.size());
    for (auto _ : state) {
        // A new series: the envelopes and the cached bands are made again.
        widget.setSeries(&series, values::Unit::Kilometres);
        paint(widget, target);
    }
}
BENCHMARK(BM_ProfilesFirstPaint)->Unit(benchmark::kMillisecond);

static void BM_ProfilesHoverRepaint(benchmark::State& state) {
    const RecordedSeries series = tenHourRun();
    Profiles widget;
    widget.resize(1366, 420);
    widget.setSeries(&series, values::Unit::Kilometres);
    QPixmap target(widget.size());
    paint(widget, target);
    ProfilePlot* plot = widget.plot();
    const QRect area = plot->plotArea();
    int step = 0;
    for (auto _ : state) {
        const QPointF at(area.left() + (step++ * 37) % area.width(), area.center().y());
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        plot->render(&target);
    }
}
BENCHMARK(BM_ProfilesHoverRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
