// The plot of the recorded run's profiles: pace, heart rate, elevation and
// cadence as bands stacked over one x axis (distance or moving time), each
// with its own y axis. The bands are painted once into a cached picture when
// the size, the axis, the shown bands or the series change; hovering, the
// marker and a dragged stretch are drawn over it, so moving the mouse over a
// 10-hour run repaints only a few lines and a box.
#pragma once

#include "logbook/ProfileScale.h"
#include "logbook/RecordedRun.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace kestrun {

enum class ProfileQuantity { Pace, HeartRate, Elevation, Cadence };
inline constexpr int kProfileQuantities = 4;

enum class ProfileX { Distance, MovingTime };

class ProfilePlot : public QWidget {
    Q_OBJECT
  public:
    explicit ProfilePlot(QWidget* parent = nullptr);

    // The caller keeps the series alive while it is shown; null shows none.
    void setSeries(const RecordedSeries* series, values::Unit unit);
    void setXAxis(ProfileX axis);
    ProfileX xAxis() const { return axis_; }
    // Whether the series has the quantity (its flag set and a value per point).
    bool isAvailable(ProfileQuantity quantity) const { return band(quantity).available; }
    void setShown(ProfileQuantity quantity, bool shown);
    bool isShown(ProfileQuantity quantity) const;
    void setMarker(int index);
    int marker() const { return marker_; }

    // The data's horizontal extent and the bands' vertical one, in this
    // widget's coordinates; empty when nothing is drawn.
    QRect plotArea() const;
    // Where a quantity's line is drawn; empty when its band is not shown.
    QRect bandRect(ProfileQuantity quantity) const;
    // The colour of a quantity's line (drawn without blending).
    static QColor lineColor(ProfileQuantity quantity);
    // The text shown instead of the bands (no track, nothing ticked), or empty.
    QString caption() const;

    QSize sizeHint() const override { return {900, 380}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

  signals:
    void pointHovered(int index);
    void stretchSelected(int from, int to);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct Band {
        std::vector<double> values;  // pace in seconds per unit, else as recorded
        bool available = false;
        bool shown = true;
        profile::Range range;   // the axis's range before ticks
        bool inverted = false;  // smaller values at the top (pace)
        QRect rect;             // where the line is drawn
        std::vector<double> ticks;
    };

    Band& band(ProfileQuantity q) { return bands_[static_cast<std::size_t>(q)]; }
    const Band& band(ProfileQuantity q) const { return bands_[static_cast<std::size_t>(q)]; }
    const std::vector<double>& xValues() const;
    double xMax() const;

    void invalidate();
    void layoutBands();
    void renderCache();
    void drawBand(QPainter& p, ProfileQuantity q) const;
    void drawLaps(QPainter& p) const;
    void drawXAxis(QPainter& p) const;
    void drawHoverBox(QPainter& p, int index) const;

    double yOf(const Band& b, double value) const;  // logical y of a value in its band
    double xOfValue(double x) const;                // logical x of an x value
    int xOfIndex(int index) const;
    int indexAt(double widgetX) const;
    QString tickText(ProfileQuantity q, double value) const;
    QString xTickText(double value) const;
    QString xUnit() const;
    QString title(ProfileQuantity q) const;

    const RecordedSeries* series_ = nullptr;
    values::Unit unit_ = values::Unit::Miles;
    ProfileX axis_ = ProfileX::Distance;
    std::vector<double> distance_;  // in the logbook's unit
    std::array<Band, kProfileQuantities> bands_;
    QRect area_;
    int labelWidth_ = 0;

    QPixmap cache_;
    bool dirty_ = true;       // the bands must be laid out again
    bool cacheStale_ = true;  // the cached picture must be painted again

    int hovered_ = -1;
    int marker_ = -1;
    std::optional<double> pressX_;
    bool dragging_ = false;
    int selFrom_ = -1;
    int selTo_ = -1;
};

}  // namespace kestrun
