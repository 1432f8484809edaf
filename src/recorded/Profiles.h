// The profiles of a recorded run: which quantities to draw and against what,
// over the plot that draws them. The Recorded Run window links it with the
// route map through the hovered point and the dragged stretch.
#pragma once

#include "logbook/RecordedRun.h"
#include "recorded/ProfilePlot.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;

namespace kestrun {

class Profiles : public QWidget {
    Q_OBJECT
  public:
    explicit Profiles(QWidget* parent = nullptr);

    // The caller keeps the series alive while it is shown; null shows none.
    // Quantities the series lacks are unticked and disabled, the others ticked.
    void setSeries(const RecordedSeries* series, values::Unit unit);
    // Shows a point (e.g. the one hovered on the map); -1 shows none.
    void setMarker(int index);

    ProfilePlot* plot() const { return plot_; }

  signals:
    void pointHovered(int index);            // -1 when the mouse leaves
    void stretchSelected(int from, int to);  // point indices, inclusive; -1, -1 when cleared

  private:
    QComboBox* axis_;
    std::array<QCheckBox*, kProfileQuantities> checks_{};
    QLabel* smoothing_;
    ProfilePlot* plot_;
};

}  // namespace kestrun
