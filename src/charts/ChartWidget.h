// The chart of the Chart tab: one series drawn as bars, lines or a pie, in
// two dimensions with Qt Charts or in three with a depth-shaded painting of
// our own; a title, a bottom title, per-point labels, a legend for pies, the
// value-axis range the series asks for and the statistic lines.
#pragma once

#include "logbook/ChartSeries.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPainter;
class QPrinter;
class QStackedWidget;

class QAbstractAxis;
class QChart;
class QChartView;

namespace kestrun {

class Chart3DView;

class ChartWidget : public QWidget {
    Q_OBJECT
  public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Draws the series; an empty one shows its no-data caption.
    void setSeries(const ChartSeries& series);
    const ChartSeries& series() const { return series_; }
    // The statistic lines (0 none; 1 mean, 2 min/max, 12 deviation, 16 best
    // fit, added together), redrawn over the series held.
    void setStatLines(int setting);
    int statLines() const { return statLines_; }
    // A value-axis range; a backwards one is turned round.
    void setValueRange(double min, double max);

    bool isThreeDimensional() const;
    QString caption() const;  // the no-data caption shown, or empty

    // Prints on one landscape page on a white background.
    bool print(QPrinter* printer);
    // The chart as the clipboard gets it.
    QImage picture(const QSize& size = {});
    void copyToClipboard();

  private:
    // The chart as the picture and the printed page show it, in size units.
    void paintPicture(QPainter& p, const QSize& size);

    void rebuild2D();
    void addStatLines(QChart* chart, QAbstractAxis* x, QAbstractAxis* y);
    QAbstractAxis* crowdedAxis(QChart* chart, const QStringList& categories);

    ChartSeries series_;
    int statLines_ = 0;
    QStackedWidget* stack_;
    QChartView* view2D_;
    Chart3DView* view3D_;
    QLabel* empty_;
    QLabel* bottomTitle_;
};

}  // namespace kestrun
