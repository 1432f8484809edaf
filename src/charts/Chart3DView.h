// The three-dimensional chart styles: bars as shaded boxes, lines as a
// ribbon with depth and the pie as a tilted, extruded disc, painted with
// QPainter in the same frame as the two-dimensional chart.
#pragma once

#include "logbook/ChartSeries.h"

#include <QWidget>

namespace kestrun {

class Chart3DView : public QWidget {
    Q_OBJECT
  public:
    explicit Chart3DView(QWidget* parent = nullptr);
    void setSeries(const ChartSeries& series, double axisMin, double axisMax);
    // Paints the chart into any rectangle (screen, printer or image).
    void render3D(QPainter& painter, const QRectF& area) const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void paintBars(QPainter& p, const QRectF& plot, bool ribbon) const;
    void paintPie(QPainter& p, const QRectF& area) const;

    ChartSeries series_;
    double min_ = 0;
    double max_ = 1;
};

// Colours of the series and its slices of `count`, shared by both styles.
QColor chartColor(int index, int count = 1);

}  // namespace kestrun
