/*
 * Draws a recorded run's profiles as bands stacked over one x axis, with the bands, lap shading
 * and axes painted into a cached pixmap and the hover line, marker and dragged selection drawn
 * over it on each paint. setSeries turns the series into per-band values and axis ranges and marks
 * layout and picture stale. layoutBands then works out the ticks, a left margin shared by all
 * bands and each band's rectangle, and renderCache paints from that layout. The mouse handlers map
 * widget x positions to point indices through indexAt; they emit pointHovered while the mouse
 * moves, and stretchSelected after a drag or when a click clears a selection.
 */
#include "recorded/ProfilePlot.h"

#include "logbook/Quantities.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrun {

namespace {

// Spacing between stacked bands, and the margins right of and above them, in logical pixels.
constexpr int kBandGap = 8;
constexpr int kRightMargin = 14;
constexpr int kTopMargin = 2;
// The shade, grid and selection colours carry alpha, so whatever lies under them shows through;
// the marker colour is opaque.
const QColor kLapShade(96, 128, 176, 26);
const QColor kGrid(0, 0, 0, 22);
const QColor kSelection(255, 196, 0, 60);
const QColor kMarker(230, 110, 0);

// Layout stacks the shown bands top to bottom in this order, and the caption check and the paint
// loops walk the same list.
constexpr std::array kQuantities{ProfileQuantity::Pace, ProfileQuantity::HeartRate,
                                 ProfileQuantity::Elevation, ProfileQuantity::Cadence};

// A missing value is NaN (pace uses it where speed is not positive), so the hover drawing tests
// this before it uses a value.
bool finite(double v) {
    return std::isfinite(v);
}

// The axis range of a band: the middle of the values (outliers would squash
// the line), a little room above and below, never a flat one.
profile::Range axisRange(const std::vector<double>& values, double lower, double upper,
                         double least) {
    // A band for which the percentile call gives no range falls back to 0..1. Example for pace
    // (least 20): values spread over 300..400 s give pad max(6, 10) = 10 and an axis of 290..410;
    // a flat 330 s still gets pad 10, so 320..340.
    profile::Range r =
        profile::percentileRange(values, lower, upper).value_or(profile::Range{0, 1});
    const double pad = std::max((r.max - r.min) * 0.06, least / 2);
    return {r.min - pad, r.max + pad};
}

}  // namespace

ProfilePlot::ProfilePlot(QWidget* parent) : QWidget(parent) {
    // Mouse tracking delivers move events with no button held, which drives the hover line.
    setMouseTracking(true);
    // paintEvent covers the whole widget with the cached pixmap, which is filled with the window
    // colour, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ProfilePlot::setSeries(const RecordedSeries* series, values::Unit unit) {
    // A track is drawn from its distances and moving times; a series without
    // both for every point is shown as no track rather than read out of range.
    series_ = series && series->size() >= 2 && series->movingSeconds.size() == series->size()
                  ? series
                  : nullptr;
    // Hover, marker and selection hold indices into the old series, so they are cleared; every
    // band is reset so that a quantity the new series lacks stays unavailable.
    unit_ = unit;
    hovered_ = marker_ = selFrom_ = selTo_ = -1;
    distance_.clear();
    for (Band& b : bands_) b = Band{};
    if (series_) {
        // Distances are stored in the logbook's unit for the x axis: with 1000 metres per unit,
        // 5000 m becomes 5.
        const double perUnit = Distance::metresPer(unit);
        distance_.reserve(series_->size());
        for (double m : series_->meters) distance_.push_back(m / perUnit);

        Band& pace = band(ProfileQuantity::Pace);
        // Pace is seconds per unit, perUnit / speed: at 1000 metres per unit and 4 m/s that is 250
        // s. A zero, negative or non-finite speed becomes NaN instead of an infinite pace.
        pace.available = series_->hasSpeed && series_->speed.size() == series_->size();
        if (pace.available) {
            pace.values.reserve(series_->size());
            for (double s : series_->speed)
                pace.values.push_back(finite(s) && s > 0 ? perUnit / s : std::nan(""));
            pace.range = axisRange(pace.values, 0.02, 0.98, 20);
            // Inverted so that the smaller pace, the faster running, sits at the top of its band.
            pace.inverted = true;
        }
        // Copies a recorded vector as a band's values only when its flag is set and it holds one
        // value per point. Heart rate and cadence trim their outer 1 % and 2 % before the range is
        // taken; elevation keeps the full range (0 to 1).
        const auto take = [&](ProfileQuantity q, bool has, const std::vector<double>& v,
                              double lower, double upper, double least) {
            Band& b = band(q);
            b.available = has && v.size() == series_->size();
            if (!b.available) return;
            b.values = v;
            b.range = axisRange(b.values, lower, upper, least);
        };
        take(ProfileQuantity::HeartRate, series_->hasHeartRate, series_->heartRate, 0.01, 0.99, 10);
        take(ProfileQuantity::Elevation, series_->hasElevation, series_->elevation, 0, 1, 10);
        take(ProfileQuantity::Cadence, series_->hasCadence, series_->cadence, 0.02, 0.98, 10);
    }
    // The new data needs both a new layout (ticks, label margin) and a new cached picture.
    invalidate();
}

void ProfilePlot::setXAxis(ProfileX axis) {
    // Returning early for an unchanged axis spares a relayout and a repaint of the cache.
    if (axis_ == axis) return;
    axis_ = axis;
    invalidate();
}

void ProfilePlot::setShown(ProfileQuantity quantity, bool shown) {
    // The flag is kept even for a quantity the series lacks; isShown also requires availability,
    // so ticking such a quantity draws nothing.
    band(quantity).shown = shown;
    invalidate();
}

bool ProfilePlot::isShown(ProfileQuantity quantity) const {
    const Band& b = band(quantity);
    return b.available && b.shown;
}

void ProfilePlot::setMarker(int index) {
    // An index out of range, or no series, clears the marker. Only update() follows, because the
    // marker is drawn over the cache.
    marker_ = series_ && index >= 0 && size_t(index) < series_->size() ? index : -1;
    update();
}

QRect ProfilePlot::plotArea() const {
    // Layout runs lazily here, so a caller asking for geometry before the next paint still gets
    // rectangles for the current size and bands.
    if (dirty_) const_cast<ProfilePlot*>(this)->layoutBands();
    return area_;
}

QRect ProfilePlot::bandRect(ProfileQuantity quantity) const {
    if (dirty_) const_cast<ProfilePlot*>(this)->layoutBands();
    return isShown(quantity) ? band(quantity).rect : QRect();
}

QColor ProfilePlot::lineColor(ProfileQuantity quantity) {
    switch (quantity) {
        case ProfileQuantity::Pace:
            return {28, 96, 176};
        case ProfileQuantity::HeartRate:
            return {204, 36, 52};
        case ProfileQuantity::Elevation:
            return {70, 128, 40};
        case ProfileQuantity::Cadence:
            return {124, 72, 168};
    }
    // Reached only for a value outside the listed enumerators.
    return Qt::black;
}

QString ProfilePlot::caption() const {
    // Checked in this order: no track, then no quantity recorded, then none ticked. An empty
    // result means the bands are drawn, and layout, painting and the mouse handlers all test for
    // it.
    if (!series_) return tr("This run has no recorded track to draw.");
    if (std::none_of(bands_.begin(), bands_.end(), [](const Band& b) { return b.available; }))
        return tr("The file recorded no pace, heart rate, elevation or cadence.");
    if (std::none_of(kQuantities.begin(), kQuantities.end(),
                     [this](ProfileQuantity q) { return isShown(q); }))
        return tr("Tick Pace, Heart Rate, Elevation or Cadence above to draw its profile.");
    return {};
}

const std::vector<double>& ProfilePlot::xValues() const {
    return axis_ == ProfileX::Distance ? distance_ : series_->movingSeconds;
}

double ProfilePlot::xMax() const {
    const std::vector<double>& x = xValues();
    const double last = x.empty() ? 0 : x.back();
    // The last x value sets the axis end. A missing, zero or negative end falls back to 1, so
    // xOfValue and indexAt never divide by zero.
    return finite(last) && last > 0 ? last : 1;
}

void ProfilePlot::invalidate() {
    // Sets both flags: a change here alters the layout and the picture alike.
    dirty_ = cacheStale_ = true;
    update();
}

// ---------------------------------------------------------------- layout

void ProfilePlot::layoutBands() {
    // Clearing comes first, so the early return below leaves plotArea and bandRect empty while a
    // caption is shown.
    dirty_ = false;
    area_ = {};
    for (Band& b : bands_) b.rect = {}, b.ticks.clear();
    if (!caption().isEmpty()) return;

    const QFontMetrics fm(font());
    const int line = fm.height();
    int shown = 0;
    for (ProfileQuantity q : kQuantities) shown += isShown(q) ? 1 : 0;
    const int xAxisHeight = line + 8;
    const int titleHeight = line + 2;
    const int available = height() - kTopMargin - xAxisHeight - (shown - 1) * kBandGap;
    const int bandHeight = std::max(24, available / shown - titleHeight);

    // Ticks first: the widest of their labels sets the left margin of every band.
    labelWidth_ = fm.horizontalAdvance(QStringLiteral("h:mm"));
    // The tick count is capped so that each label gets line + 4 pixels: 155 / 20 gives at most 7
    // ticks.
    const int maxYTicks = std::max(2, bandHeight / (line + 4));
    for (ProfileQuantity q : kQuantities) {
        if (!isShown(q)) continue;
        Band& b = band(q);
        // Pace gets time ticks (labels in minutes and seconds); the other quantities get plain
        // numbers.
        b.ticks = q == ProfileQuantity::Pace
                      ? profile::timeTicks(b.range.min, b.range.max, maxYTicks)
                      : profile::numberTicks(b.range.min, b.range.max, maxYTicks);
        for (double t : b.ticks)
            labelWidth_ = std::max(labelWidth_, fm.horizontalAdvance(tickText(q, t)));
    }
    // The x axis's unit sits under the y labels, clear of the first x label.
    const int firstHalf = fm.horizontalAdvance(xTickText(0)) / 2;
    // Leaves room for the x unit to the left of half of the first x label, with 4 pixels to spare.
    labelWidth_ = std::max(labelWidth_, fm.horizontalAdvance(xUnit()) + firstHalf + 4);
    const int left = labelWidth_ + 12;
    const int width = std::max(10, this->width() - left - kRightMargin);
    int y = kTopMargin;
    for (ProfileQuantity q : kQuantities) {
        if (!isShown(q)) continue;
        // Each band sits below a title row of titleHeight, where drawBand writes its name.
        y += titleHeight;
        band(q).rect = QRect(left, y, width, bandHeight);
        y += bandHeight + kBandGap;
    }
    // The loop leaves one band gap too many in y, which is removed here. With two bands of 155: y
    // ends at 364, giving a height of 364 − 8 − 2 − 18 = 336 = 155 + 8 + 18 + 155.
    area_ = QRect(left, kTopMargin + titleHeight, width, y - kBandGap - kTopMargin - titleHeight);
}

// ---------------------------------------------------------------- mapping

double ProfilePlot::yOf(const Band& b, double value) const {
    // t is the value's fraction of the range, clamped so that values outside the percentile range
    // sit on the band's edge. It is flipped for ordinary bands because screen y grows downward.
    // Example: range 290..410 and value 350 give t = 0.5.
    const double span = b.range.max - b.range.min;
    double t = std::clamp((value - b.range.min) / span, 0.0, 1.0);
    if (!b.inverted) t = 1 - t;
    return b.rect.top() + t * (b.rect.height() - 1);
}

double ProfilePlot::xOfValue(double x) const {
    // Maps linearly from 0 to xMax across the plot area's width.
    return area_.left() + x / xMax() * area_.width();
}

int ProfilePlot::xOfIndex(int index) const {
    // Floored to whole pixels, so the hover line, marker and selection edges line up with pixel
    // columns.
    return int(std::floor(xOfValue(xValues()[size_t(index)])));
}

int ProfilePlot::indexAt(double widgetX) const {
    // Inverts xOfValue, then takes the nearest point. Callers clamp the widget x to the plot area
    // first.
    const double x = (widgetX - area_.left()) / area_.width() * xMax();
    return int(profile::nearestIndex(xValues(), x));
}

QString ProfilePlot::tickText(ProfileQuantity q, double value) const {
    if (q == ProfileQuantity::Pace) return values::lapPaceText(value);
    return values::plainNumberText(value);
}

QString ProfilePlot::xTickText(double value) const {
    return axis_ == ProfileX::Distance ? values::plainNumberText(value)
                                       : profile::hoursMinutesText(value);
}

QString ProfilePlot::xUnit() const {
    return axis_ == ProfileX::Distance ? profile::unitAbbreviation(unit_) : tr("h:mm");
}

QString ProfilePlot::title(ProfileQuantity q) const {
    switch (q) {
        case ProfileQuantity::Pace:
            return tr("Pace (min/%1)").arg(profile::unitAbbreviation(unit_));
        case ProfileQuantity::HeartRate:
            return tr("Heart rate (bpm)");
        case ProfileQuantity::Elevation:
            return tr("Elevation (m)");
        case ProfileQuantity::Cadence:
            return tr("Cadence (spm)");
    }
    return {};
}

// ---------------------------------------------------------------- the cached bands

void ProfilePlot::renderCache() {
    // The cache is painted from the band rectangles, so a stale layout is redone first.
    if (dirty_) layoutBands();
    cacheStale_ = false;
    const qreal dpr = devicePixelRatioF();
    // The pixmap has device-pixel size, so on a high-density screen the line can be drawn one
    // device column at a time.
    cache_ = QPixmap(size() * dpr);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(palette().color(QPalette::Window));
    QPainter p(&cache_);
    const QString text = caption();
    if (!text.isEmpty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    // Paint order matters: the band background, then the lap shading, then the lines on top, then
    // the x axis.
    for (ProfileQuantity q : kQuantities)
        if (isShown(q)) p.fillRect(band(q).rect, palette().color(QPalette::Base));
    drawLaps(p);
    for (ProfileQuantity q : kQuantities)
        if (isShown(q)) drawBand(p, q);
    drawXAxis(p);
}

void ProfilePlot::drawLaps(QPainter& p) const {
    const std::vector<double>& x = xValues();
    // Runs of equal lap numbers are scanned, and odd-numbered laps are shaded across every shown
    // band. Example: x 0..4 with laps 0,0,1,1,2 shades from x 2 to x 4.
    const std::vector<int>& lap = series_->lap;
    // Lap numbers that do not match the point count are ignored rather than indexed out of range.
    if (lap.size() != x.size()) return;
    size_t start = 0;
    // The loop goes one past the last index so that the final run is closed. The final run extends
    // to the area's right edge.
    for (size_t i = 1; i <= lap.size(); ++i) {
        if (i < lap.size() && lap[i] == lap[start]) continue;
        if (lap[start] % 2 == 1) {
            const double from = xOfValue(x[start]);
            const double to = i < lap.size() ? xOfValue(x[i]) : area_.right() + 1;
            for (ProfileQuantity q : kQuantities)
                if (isShown(q))
                    p.fillRect(QRectF(from, band(q).rect.top(), to - from, band(q).rect.height()),
                               kLapShade);
        }
        start = i;
    }
}

void ProfilePlot::drawBand(QPainter& p, ProfileQuantity q) const {
    const Band& b = band(q);
    const QFontMetrics fm(font());
    // Grid and labels of the y axis.
    for (double t : b.ticks) {
        const double y = yOf(b, t);
        p.setPen(kGrid);
        p.drawLine(QPointF(b.rect.left(), y), QPointF(b.rect.right(), y));
        p.setPen(palette().color(QPalette::WindowText));
        // Labels are right-aligned in the left margin, 6 pixels beyond labelWidth_, and centred on
        // their grid line.
        const QRectF label(0, y - fm.height() / 2.0, labelWidth_ + 6, fm.height());
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, tickText(q, t));
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(lineColor(q));
    // The title goes in the row layoutBands reserved above the band, in the line's colour.
    p.drawText(QRect(b.rect.left(), b.rect.top() - fm.height() - 2, b.rect.width(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, title(q));
    p.setFont(font());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(b.rect.adjusted(0, 0, -1, -1));

    // The line, from the envelope of the values per device pixel column:
    // each column's extent, and a join from the column before unless the
    // line breaks there (a pause or a missing value).
    const qreal dpr = p.device()->devicePixelRatioF();
    // One envelope column per device pixel: each column yields at most two segments, however many
    // points fall into it.
    const int columns = std::max(1, int(std::lround(b.rect.width() * dpr)));
    const std::vector<profile::Column> env =
        profile::envelope(xValues(), b.values, series_->afterPause, 0, xMax(), columns);
    std::vector<QLineF> lines;
    lines.reserve(env.size() * 2);
    const double left = b.rect.left() * dpr;
    const auto yDevice = [&](float v) { return std::round(yOf(b, v) * dpr); };
    int previous = -1;
    for (int c = 0; c < columns; ++c) {
        const profile::Column& col = env[size_t(c)];
        if (col.empty) continue;
        const double x = left + c;
        // A joined column is linked from the previous drawn column's last value to its own first;
        // its own extent is then a vertical segment from min to max.
        if (col.joined && previous >= 0)
            lines.emplace_back(left + previous, yDevice(env[size_t(previous)].last), x,
                               yDevice(col.first));
        lines.emplace_back(x, yDevice(col.min), x, yDevice(col.max));
        previous = c;
    }
    p.save();
    // Drawing in device pixels without antialiasing makes each vertical segment fill exactly one
    // device column.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(1 / dpr, 1 / dpr);
    p.setClipRect(QRectF(left, b.rect.top() * dpr, columns, b.rect.height() * dpr));
    // Pen width floor(dpr), at least 1: 2 at ratio 2, and 1 at 1.5. Flat caps keep segments from
    // running past their ends.
    QPen pen(lineColor(q), std::max(1.0, std::floor(dpr)));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLines(lines.data(), int(lines.size()));
    p.restore();
}

void ProfilePlot::drawXAxis(QPainter& p) const {
    const QFontMetrics fm(font());
    const int y = area_.bottom() + 4;
    const bool distance = axis_ == ProfileX::Distance;
    // Each x label is given the width of "00:00" plus 28 pixels: an 800-pixel area with 32-pixel
    // labels allows at most 13 ticks.
    const int labelRoom = fm.horizontalAdvance(QStringLiteral("00:00")) + 28;
    const int maxTicks = std::max(2, area_.width() / labelRoom);
    const std::vector<double> ticks = distance ? profile::numberTicks(0, xMax(), maxTicks)
                                               : profile::timeTicks(0, xMax(), maxTicks);
    p.setPen(palette().color(QPalette::WindowText));
    for (double t : ticks) {
        const double x = xOfValue(t);
        p.drawLine(QPointF(x, area_.bottom() + 1), QPointF(x, y));
        const QString text = xTickText(t);
        const int w = fm.horizontalAdvance(text);
        // The last label keeps inside the widget.
        const double at = std::min(x - w / 2.0, double(width() - w - 2));
        p.drawText(QPointF(at, y + fm.ascent() + 1), text);
    }
    // The axis's unit under the y labels, where nothing else is written.
    const int firstHalf = fm.horizontalAdvance(xTickText(0)) / 2;
    p.setPen(palette().color(QPalette::PlaceholderText));
    // Drawn at the labels' baseline, ending firstHalf + 6 pixels left of the plot area.
    p.drawText(
        QPointF(area_.left() - firstHalf - 6 - fm.horizontalAdvance(xUnit()), y + fm.ascent() + 1),
        xUnit());
}

// ---------------------------------------------------------------- painting

void ProfilePlot::paintEvent(QPaintEvent*) {
    // The cached picture is rebuilt only when it is stale or its pixel size or ratio no longer
    // matches the widget, for example after moving to a screen with another ratio.
    if (dirty_ || cacheStale_ || cache_.size() != size() * devicePixelRatioF() ||
        cache_.devicePixelRatio() != devicePixelRatioF())
        renderCache();
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
    // The overlays need band rectangles, which exist only while no caption is shown.
    if (!caption().isEmpty()) return;

    const auto across = [&](double x0, double x1, const QColor& fill) {
        for (ProfileQuantity q : kQuantities)
            if (isShown(q))
                p.fillRect(
                    QRectF(x0, band(q).rect.top(), std::max(1.0, x1 - x0), band(q).rect.height()),
                    fill);
    };
    // The + 1 gives a selection covering a single point a visible one-pixel width.
    if (selFrom_ >= 0) across(xOfIndex(selFrom_), xOfIndex(selTo_) + 1, kSelection);
    if (marker_ >= 0) {
        const int x = xOfIndex(marker_);
        // The marker is a 3-pixel strip around the point's column.
        across(x - 1, x + 2, kMarker);
    }
    if (hovered_ >= 0) {
        const int x = xOfIndex(hovered_);
        across(x, x + 1, QColor(0, 0, 0, 140));
        p.setRenderHint(QPainter::Antialiasing);
        for (ProfileQuantity q : kQuantities) {
            if (!isShown(q)) continue;
            // A shown band is available, so it holds one value per point and hovered_ indexes it
            // safely.
            const double v = band(q).values[size_t(hovered_)];
            if (!finite(v)) continue;
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(lineColor(q));
            p.drawEllipse(QPointF(x + 0.5, yOf(band(q), v)), 3.5, 3.5);
        }
        drawHoverBox(p, hovered_);
    }
}

void ProfilePlot::drawHoverBox(QPainter& p, int index) const {
    // The rows are distance and moving time, then each shown quantity. A missing value shows a
    // dash without its unit.
    const auto i = size_t(index);
    const QString none = QStringLiteral("\u2013");
    const QString unit = profile::unitAbbreviation(unit_);
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(tr("Distance"), values::formatMask(distance_[i], QStringLiteral("0.00")) +
                                          QLatin1Char(' ') + unit);
    rows.emplace_back(tr("Moving time"), values::chartTimeText(series_->movingSeconds[i]));
    const auto add = [&](ProfileQuantity q, const QString& label, const QString& suffix) {
        if (!isShown(q)) return;
        const double v = band(q).values[i];
        QString text = none;
        if (finite(v))
            text = q == ProfileQuantity::Pace ? values::lapPaceText(v)
                                              : QString::number(std::lround(v));
        rows.emplace_back(label, finite(v) ? text + suffix : text);
    };
    add(ProfileQuantity::Pace, tr("Pace"), QStringLiteral(" /") + unit);
    add(ProfileQuantity::HeartRate, tr("Heart rate"), tr(" bpm"));
    add(ProfileQuantity::Elevation, tr("Elevation"), tr(" m"));
    add(ProfileQuantity::Cadence, tr("Cadence"), tr(" spm"));

    const QFontMetrics fm(font());
    int labelW = 0, valueW = 0;
    for (const auto& [label, value] : rows) {
        labelW = std::max(labelW, fm.horizontalAdvance(label));
        valueW = std::max(valueW, fm.horizontalAdvance(value));
    }
    const int pad = 6;
    const int line = fm.height();
    const QSize box(pad * 2 + labelW + 12 + valueW, pad * 2 + line * int(rows.size()));
    const int x = xOfIndex(index);
    int left = x + 12;
    // The box sits right of the hover line, moves to its left if it would pass the plot's right
    // edge, and is then kept at x ≥ 0.
    if (left + box.width() > area_.right()) left = x - 12 - box.width();
    left = std::max(0, left);
    const QRect r(QPoint(left, area_.top() + 4), box);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(QColor(32, 32, 32));
    int y = r.top() + pad;
    for (const auto& [label, value] : rows) {
        p.drawText(QRect(r.left() + pad, y, labelW, line), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(QRect(r.right() - pad - valueW, y, valueW, line),
                   Qt::AlignRight | Qt::AlignVCenter, value);
        y += line;
    }
}

void ProfilePlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the flags are set: the paint that follows a resize lays out and rebuilds the picture.
    dirty_ = cacheStale_ = true;
}

void ProfilePlot::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Font, palette and style changes alter the metrics or colours baked into the cache.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange)
        invalidate();
}

// ---------------------------------------------------------------- the mouse

void ProfilePlot::mousePressEvent(QMouseEvent* event) {
    // Only records where the left button went down; whether it becomes a drag is decided once the
    // mouse moves.
    if (event->button() != Qt::LeftButton || !caption().isEmpty()) return;
    pressX_ = event->position().x();
    dragging_ = false;
}

void ProfilePlot::mouseMoveEvent(QMouseEvent* event) {
    if (!caption().isEmpty()) return;
    if (dirty_) layoutBands();
    const double x = event->position().x();
    // A drag begins once the mouse has moved the platform's drag distance. The selection then
    // tracks press and current x, both clamped to the plot area.
    if (pressX_ && (event->buttons() & Qt::LeftButton) &&
        std::abs(x - *pressX_) >= QApplication::startDragDistance()) {
        dragging_ = true;
        const int a = indexAt(std::clamp(*pressX_, double(area_.left()), double(area_.right())));
        const int b = indexAt(std::clamp(x, double(area_.left()), double(area_.right())));
        selFrom_ = std::min(a, b);
        selTo_ = std::max(a, b);
    }
    // One pixel of slack on the right and bottom edges. While dragging, the hover follows even
    // outside the area.
    const bool inside = x >= area_.left() && x <= area_.right() + 1 &&
                        event->position().y() >= area_.top() &&
                        event->position().y() <= area_.bottom() + 1;
    const int index = inside || dragging_
                          ? indexAt(std::clamp(x, double(area_.left()), double(area_.right())))
                          : -1;
    // The signal is emitted only when the hovered index changes.
    if (index != hovered_) {
        hovered_ = index;
        emit pointHovered(index);
    }
    update();
}

void ProfilePlot::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no recorded press (another button, or the press came while a caption showed)
    // is ignored.
    if (event->button() != Qt::LeftButton || !pressX_) return;
    const double pressX = *pressX_;
    pressX_.reset();
    const double x = event->position().x();
    // Distance is tested again, so a fast drag counts even if no move event marked it. Otherwise a
    // click clears an existing selection and reports −1, −1.
    if (dragging_ || std::abs(x - pressX) >= QApplication::startDragDistance()) {
        if (dirty_) layoutBands();
        const auto clamped = [&](double v) {
            return std::clamp(v, double(area_.left()), double(area_.right()));
        };
        const int a = indexAt(clamped(pressX));
        const int b = indexAt(clamped(x));
        selFrom_ = std::min(a, b);
        selTo_ = std::max(a, b);
        dragging_ = false;
        emit stretchSelected(selFrom_, selTo_);
    } else if (selFrom_ >= 0) {
        selFrom_ = selTo_ = -1;
        emit stretchSelected(-1, -1);
    }
    update();
}

void ProfilePlot::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Emits only if something was hovered, so leaving an idle plot sends no signal.
    if (hovered_ < 0) return;
    hovered_ = -1;
    emit pointHovered(-1);
    update();
}

}  // namespace kestrun
