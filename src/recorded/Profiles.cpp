/*
 * Builds the profile panel: an axis choice and one check box per quantity above a ProfilePlot,
 * forwarding the runner's choices to the plot and re-emitting its hover and selection signals.
 * setSeries hands the series to the plot, then sets each box's enabled state, tick and tooltip
 * from whether the plot found that quantity. The constructor ends with an empty series, so every
 * box starts disabled and unticked.
 */
#include "recorded/Profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrun {

namespace {

// One row per quantity: the check box's object name and text, plus the two tooltips. The strings
// are only marked for translation here and are translated where they are used with tr.
struct QuantityControl {
    ProfileQuantity quantity;
    const char* name;
    const char* text;
    const char* shown;    // tooltip when the file has the data
    const char* missing;  // tooltip when it has not
};

constexpr std::array<QuantityControl, kProfileQuantities> kControls{{
    {ProfileQuantity::Pace, "chkPace", QT_TRANSLATE_NOOP("Profiles", "&Pace"),
     QT_TRANSLATE_NOOP("Profiles", "Show the pace profile"),
     QT_TRANSLATE_NOOP("Profiles", "The file has no pace data")},
    {ProfileQuantity::HeartRate, "chkHeartRate", QT_TRANSLATE_NOOP("Profiles", "&Heart Rate"),
     QT_TRANSLATE_NOOP("Profiles", "Show the heart rate profile"),
     QT_TRANSLATE_NOOP("Profiles", "The file has no heart rate data")},
    {ProfileQuantity::Elevation, "chkElevation", QT_TRANSLATE_NOOP("Profiles", "&Elevation"),
     QT_TRANSLATE_NOOP("Profiles", "Show the elevation profile"),
     QT_TRANSLATE_NOOP("Profiles", "The file has no elevation data")},
    {ProfileQuantity::Cadence, "chkCadence", QT_TRANSLATE_NOOP("Profiles", "&Cadence"),
     QT_TRANSLATE_NOOP("Profiles", "Show the cadence profile"),
     QT_TRANSLATE_NOOP("Profiles", "The file has no cadence data")},
}};

}  // namespace

Profiles::Profiles(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Profiles"));
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 4, 8, 0);
    axis_ = new QComboBox(this);
    axis_->setObjectName(QStringLiteral("cmbProfileX"));
    axis_->addItem(tr("Distance"));
    axis_->addItem(tr("Moving Time"));
    axis_->setToolTip(tr("Draw the profiles against distance or moving time"));
    controls->addWidget(axis_);
    controls->addSpacing(8);
    for (const QuantityControl& c : kControls) {
        auto* box = new QCheckBox(tr(c.text), this);
        box->setObjectName(QLatin1String(c.name));
        controls->addWidget(box);
        // Boxes are stored by the quantity's enum value, matching the plot's band order.
        checks_[size_t(c.quantity)] = box;
    }
    controls->addStretch(1);
    // The smoothing period is shown as a small note at the right of the controls.
    smoothing_ = new QLabel(
        tr("Pace smoothed over %1 s").arg(values::plainNumberText(kSmoothingSeconds)), this);
    smoothing_->setObjectName(QStringLiteral("lblSmoothing"));
    QFont small = smoothing_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    smoothing_->setFont(small);
    controls->addWidget(smoothing_);

    plot_ = new ProfilePlot(this);
    plot_->setObjectName(QStringLiteral("ProfilePlot"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(controls);
    // Stretch factor 1 gives the plot all spare height.
    layout->addWidget(plot_, 1);

    connect(axis_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 1 is "Moving Time", the second item added above; anything else means distance.
        plot_->setXAxis(index == 1 ? ProfileX::MovingTime : ProfileX::Distance);
    });
    for (const QuantityControl& c : kControls)
        connect(checks_[size_t(c.quantity)], &QCheckBox::toggled, this,
                [this, q = c.quantity](bool on) { plot_->setShown(q, on); });
    connect(plot_, &ProfilePlot::pointHovered, this, &Profiles::pointHovered);
    connect(plot_, &ProfilePlot::stretchSelected, this, &Profiles::stretchSelected);
    // With no series, every box starts disabled and unticked.
    setSeries(nullptr, values::Unit::Miles);
}

void Profiles::setSeries(const RecordedSeries* series, values::Unit unit) {
    plot_->setSeries(series, unit);
    const auto has = [this](ProfileQuantity q) { return plot_->isAvailable(q); };
    for (const QuantityControl& c : kControls) {
        QCheckBox* box = checks_[size_t(c.quantity)];
        const bool available = has(c.quantity);
        box->setEnabled(available);
        box->setChecked(available);
        box->setToolTip(tr(available ? c.shown : c.missing));
        // setChecked emits toggled only when the state changes, so the plot is told directly as
        // well, to match the box even when it was already in that state.
        plot_->setShown(c.quantity, available);
    }
    // The smoothing note shows only when the series has pace.
    smoothing_->setVisible(has(ProfileQuantity::Pace));
}

void Profiles::setMarker(int index) {
    plot_->setMarker(index);
}

}  // namespace kestrun
