/*
 * Draws a recorded track over optional web map tiles with panning, wheel and button zoom, and a
 * fit-to-track view. Track points are kept in world pixels at zoom 0 (world0_, NaN where a point
 * has no position) and scaled by 2^zoom_ when drawn; centre_ is the view centre in world pixels at
 * the current zoom. Tiles, track, lap marks and scale bar go into the cached pixmap base_, redrawn
 * only after viewChanged() marks it dirty, while the hover marker and highlighted stretch are
 * painted over it on every paint. Simplified paths are cached per zoom in paths_, with -1 entries
 * marking breaks, and tiles are fetched only once tiles are turned on.
 */
#include "recorded/RouteMap.h"

#include "logbook/RecordedRun.h"
#include "recorded/TileFetcher.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kestrun {

using maptiles::TileId;

const QColor RouteMap::kTrackColour(0x1a, 0x5f, 0xd0);
const QColor RouteMap::kHighlightColour(0xff, 0x8a, 0x00);

namespace {

// A line through points, broken where the track breaks.
struct BrokenLine {
    // Each add() after a break starts a new subpath with moveTo, so gaps in the track are not
    // bridged by a straight line.
    QPainterPath path;
    bool open = false;
    void add(const QPointF& p) {
        if (open)
            path.lineTo(p);
        else
            path.moveTo(p);
        open = true;
    }
    void breakHere() { open = false; }
};

const QColor kBackground(0xee, 0xec, 0xe6);  // a plain land colour
const QColor kStartColour(0x2e, 0x9d, 0x3a);
const QColor kFinishColour(0xd1, 0x2f, 0x2f);
const QColor kInk(0x33, 0x33, 0x33);
constexpr double kFitMargin = 28;  // pixels around the fitted track
constexpr int kOverlayGap = 8;

QToolButton* mapButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::ArrowCursor);
    button->setFixedSize(30, 30);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: white; color: #333; border: 1px solid #9a9a9a;"
                       " border-radius: 4px; }"
                       "QToolButton:hover { background: #f0f4fb; }"
                       "QToolButton:disabled { color: #b0b0b0; }"));
    return button;
}

}  // namespace

// The fetcher is created before anything else so the tile signals can be connected here.
RouteMap::RouteMap(QWidget* parent) : QWidget(parent), fetcher_(new TileFetcher(this)) {
    setObjectName(QStringLiteral("RouteMap"));
    // With mouse tracking off, move events arrive only while a button is held, which is all
    // dragging needs.
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::WheelFocus);
    fetcher_->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                QStringLiteral("/tiles"));
    connect(fetcher_, &TileFetcher::tileArrived, this, [this](const TileId& tile) {
        // A tile one zoom coarser also triggers a redraw, because drawTiles shows it enlarged in
        // place of a missing tile at the current zoom.
        if (tile.zoom == zoom_ || tile.zoom == zoom_ - 1) viewChanged();
    });
    connect(fetcher_, &TileFetcher::tileFailed, this,
            [this](const TileId&, const QString& reason) { tileFailed(reason); });

    zoomIn_ = mapButton(this, "cmdZoomIn", QStringLiteral("+"), tr("Zoom in"));
    zoomOut_ = mapButton(this, "cmdZoomOut", QStringLiteral("\u2212"), tr("Zoom out"));
    fit_ = mapButton(this, "cmdFitTrack", QStringLiteral("\u2922"), tr("Show the whole track"));
    connect(zoomIn_, &QToolButton::clicked, this, [this] { zoomAt(rect().center(), 1); });
    connect(zoomOut_, &QToolButton::clicked, this, [this] { zoomAt(rect().center(), -1); });
    connect(fit_, &QToolButton::clicked, this, &RouteMap::fitTrack);

    // Until the runner agrees, no tile is asked for: the server would learn
    // where the run was.
    offer_ = new QFrame(this);
    offer_->setObjectName(QStringLiteral("tilesOffer"));
    offer_->setCursor(Qt::ArrowCursor);
    offer_->setStyleSheet(
        QStringLiteral("#tilesOffer { background: rgba(255,255,255,235); border: 1px solid #b8b8b8;"
                       " border-radius: 6px; }"));
    auto* offerLayout = new QVBoxLayout(offer_);
    offerLayout->setContentsMargins(12, 8, 12, 10);
    offerLayout->setSpacing(6);
    auto* offerText = new QLabel(
        tr("Map tiles are fetched from a tile server on the Internet, which then sees the "
           "area of this run."),
        offer_);
    offerText->setObjectName(QStringLiteral("lblTilesPrivacy"));
    offerText->setWordWrap(true);
    showTiles_ = new QPushButton(tr("Show map tiles from OpenStreetMap"), offer_);
    showTiles_->setObjectName(QStringLiteral("cmdShowTiles"));
    offerLayout->addWidget(offerText);
    offerLayout->addWidget(showTiles_, 0, Qt::AlignHCenter);
    connect(showTiles_, &QPushButton::clicked, this, &RouteMap::turnTilesOn);

    attribution_ = new QLabel(this);
    attribution_->setObjectName(QStringLiteral("lblAttribution"));
    attribution_->setTextFormat(Qt::PlainText);
    attribution_->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(255,255,255,200); color: #333; padding: 1px 4px; }"));
    QFont small = attribution_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    attribution_->setFont(small);

    tilesNote_ = new QLabel(this);
    tilesNote_->setObjectName(QStringLiteral("lblTilesNote"));
    tilesNote_->setWordWrap(true);
    tilesNote_->setFont(small);
    tilesNote_->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(255,248,225,230); color: #5a4300; border: 1px solid #e0c36a;"
        " border-radius: 4px; padding: 2px 6px; }"));
    tilesNote_->hide();

    updateOverlays();
}

RouteMap::~RouteMap() = default;

// The per-zoom path cache is cleared because it was built from the old world0_; marker and
// highlight are reset and the view refits to the new track.
void RouteMap::setTrack(const RecordedSeries* series, values::Unit unit) {
    series_ = series;
    unit_ = unit;
    paths_.clear();
    marker_ = highlightFrom_ = highlightTo_ = -1;
    if (series_) {
        world0_ = maptiles::trackToWorld(series_->latitude, series_->longitude);
        box_ = maptiles::boundingBox(series_->latitude, series_->longitude);
    } else {
        world0_.clear();
        box_ = {};
    }
    followFit_ = true;
    fitTrack();
    updateOverlays();
}

void RouteMap::setTileSettings(const MapTileSettings& settings) {
    settings_ = settings;
    // An empty template is passed to the fetcher while tiles are off.
    fetcher_->setSource(settings_.tilesOn ? settings_.urlTemplate : QString());
    tilesNote_->hide();
    updateOverlays();
    viewChanged();
}

void RouteMap::setCacheDirectory(const QString& dir) {
    fetcher_->setCacheDirectory(dir);
    viewChanged();
}

void RouteMap::setMarker(int index) {
    if (index == marker_) return;
    // Only update() is called, without marking the base dirty: the marker is painted over the
    // cached base on each paint.
    marker_ = index;
    update();
}

void RouteMap::setHighlight(int from, int to) {
    if (from == highlightFrom_ && to == highlightTo_) return;
    highlightFrom_ = from;
    highlightTo_ = to;
    update();
}

// With no positions the view falls back to zoom 2 centred on the world; otherwise the zoom fits
// the bounding box within kFitMargin and the centre is the midpoint of its north-west and
// south-east corners in world pixels.
void RouteMap::fitTrack() {
    if (box_.empty) {
        zoom_ = 2;
        centre_ = QPointF(maptiles::worldSize(zoom_) / 2, maptiles::worldSize(zoom_) / 2);
    } else {
        zoom_ = maptiles::zoomToFit(box_, size(), kFitMargin);
        const QPointF nw = maptiles::toWorld(box_.north, box_.west, zoom_);
        const QPointF se = maptiles::toWorld(box_.south, box_.east, zoom_);
        centre_ = (nw + se) / 2;
    }
    followFit_ = true;
    viewChanged();
}

bool RouteMap::hasPositions() const {
    return !box_.empty;
}

QPointF RouteMap::topLeft() const {
    // The world pixel at the widget's top-left corner: a centre of (1000, 600) in a 400 × 300
    // widget gives (800, 450).
    return centre_ - QPointF(width() / 2.0, height() / 2.0);
}

QPointF RouteMap::toScreen(int index) const {
    // Example: a zoom-0 x of 100.5 at zoom 3 becomes 804 world pixels, minus topLeft().x().
    return world0_[size_t(index)] * std::ldexp(1.0, zoom_) - topLeft();
}

// The point itself, or the nearest one before it that has a position.
int RouteMap::positionedPoint(int index) const {
    // An index past the end is clamped to the last point before scanning back; -1 comes back when
    // nothing at or before it has a position.
    if (index < 0 || world0_.empty()) return -1;
    for (int i = std::min(index, int(world0_.size()) - 1); i >= 0; --i)
        if (!std::isnan(world0_[size_t(i)].x())) return i;
    return -1;
}

// Paths are simplified lazily, once per zoom, and the cached vector is returned by reference;
// callers reach this only after hasPositions(), which needs a loaded series.
const std::vector<int>& RouteMap::pathAt(int zoom) {
    auto it = paths_.find(zoom);
    if (it == paths_.end())
        it = paths_.insert(zoom, maptiles::simplifiedPath(world0_, series_->afterPause, zoom));
    return it.value();
}

void RouteMap::zoomAt(QPointF screenPoint, int steps) {
    // At the zoom limit the clamp leaves zoom unchanged and nothing moves.
    const int zoom = std::clamp(zoom_ + steps, maptiles::kMinZoom, maptiles::kMaxZoom);
    if (zoom == zoom_) return;
    // The place under the pointer stays under it.
    const QPointF world = topLeft() + screenPoint;
    const double factor = std::ldexp(1.0, zoom - zoom_);
    // Example: zooming from 10 to 11 in a 400 × 300 view with topLeft (800, 450) and the pointer
    // at (100, 50): world (900, 500) doubles to (1800, 1000), the centre becomes (1900, 1100), the
    // new topLeft is (1700, 950), and the pointer still lies over world x 1800.
    centre_ = world * factor - screenPoint + QPointF(width() / 2.0, height() / 2.0);
    zoom_ = zoom;
    // A manual zoom stops later resizes from refitting the whole track.
    followFit_ = false;
    viewChanged();
}

void RouteMap::viewChanged() {
    // Every view change redraws the cached base and refreshes the zoom and fit buttons, which stay
    // disabled without positions.
    baseDirty_ = true;
    zoomIn_->setEnabled(hasPositions() && zoom_ < maptiles::kMaxZoom);
    zoomOut_->setEnabled(hasPositions() && zoom_ > maptiles::kMinZoom);
    fit_->setEnabled(hasPositions());
    update();
}

void RouteMap::turnTilesOn() {
    MapTileSettings settings = settings_;
    settings.tilesOn = true;
    setTileSettings(settings);
    // The signal is emitted after the map has applied the change, so a listener can store the
    // choice.
    emit tilesTurnedOn();
}

void RouteMap::tileFailed(const QString& reason) {
    tilesNote_->setText(tr("Some map tiles could not be loaded (%1); the track is shown without "
                           "them.")
                            .arg(reason));
    tilesNote_->show();
    // placeOverlays() is called so the note is sized for its new text.
    placeOverlays();
}

void RouteMap::updateOverlays() {
    const bool track = hasPositions();
    // The privacy offer shows only while there is a track to show and tiles are off; the
    // attribution only while tiles are on and there is text to show.
    offer_->setVisible(track && !settings_.tilesOn);
    attribution_->setText(settings_.attribution);
    attribution_->setVisible(track && settings_.tilesOn && !settings_.attribution.isEmpty());
    if (!settings_.tilesOn) tilesNote_->hide();
    placeOverlays();
}

void RouteMap::placeOverlays() {
    const int right = width() - kOverlayGap;
    int y = kOverlayGap;
    // The zoom-in, zoom-out and fit buttons stack down the right edge, 4 px apart.
    for (QToolButton* button : {zoomIn_, zoomOut_, fit_}) {
        button->move(right - button->width(), y);
        y += button->height() + 4;
    }
    // The offer takes half the width but at least 300 px, never overlapping the buttons, and never
    // under 160 px. At 600 px wide: min(546, 300) = 300; at 300 px wide: min(246, 300) = 246.
    const int offerWidth = std::min(width() - 2 * kOverlayGap - zoomIn_->width() - kOverlayGap,
                                    std::max(300, width() / 2));
    offer_->setFixedWidth(std::max(160, offerWidth));
    offer_->adjustSize();
    offer_->move(kOverlayGap, kOverlayGap);

    attribution_->adjustSize();
    attribution_->move(width() - attribution_->width(), height() - attribution_->height());

    tilesNote_->setFixedWidth(
        std::max(160, width() - 2 * kOverlayGap - zoomIn_->width() - kOverlayGap));
    tilesNote_->adjustSize();
    tilesNote_->move(kOverlayGap, kOverlayGap);
}

void RouteMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    // Until the runner zooms or pans, a resize refits the whole track; afterwards it keeps the
    // same centre.
    if (followFit_)
        fitTrack();
    else
        viewChanged();
}

void RouteMap::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Font and style changes alter button sizes and scale-bar text, so overlays are re-placed and
    // the base redrawn.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        placeOverlays();
        viewChanged();
    }
}

void RouteMap::wheelEvent(QWheelEvent* event) {
    if (!hasPositions()) return;
    // Wheel movement accumulates until a whole 120-unit notch: three touchpad events of 40 give
    // one step, and -130 gives -1 with -10 kept for the next event.
    wheelDelta_ += event->angleDelta().y();
    const int steps = wheelDelta_ / 120;
    if (steps != 0) {
        wheelDelta_ -= steps * 120;
        zoomAt(event->position(), steps);
    }
    event->accept();
}

void RouteMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !hasPositions()) return;
    dragging_ = true;
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void RouteMap::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // The centre moves against the pointer, so the map follows the hand; each move is measured
    // from the last one.
    centre_ -= event->position() - dragFrom_;
    dragFrom_ = event->position();
    followFit_ = false;
    viewChanged();
}

void RouteMap::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the left button always ends a drag, even one that never started.
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void RouteMap::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && hasPositions()) zoomAt(event->position(), 1);
}

// ------------------------------------------------------------------ drawing

void RouteMap::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The base is also redrawn when the widget size or device pixel ratio no longer match the
    // pixmap, such as after moving to a screen with another scale.
    if (baseDirty_ || base_.size() != size() * ratio || base_.devicePixelRatio() != ratio)
        renderBase();
    QPainter painter(this);
    painter.drawPixmap(0, 0, base_);
    if (!hasPositions()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    // A highlight is drawn only for a valid range; -1, -1 or to < from draws nothing.
    if (highlightFrom_ >= 0 && highlightTo_ >= highlightFrom_)
        drawStretch(painter, highlightFrom_, highlightTo_);
    const int marker = positionedPoint(marker_);
    if (marker >= 0) {
        painter.setPen(QPen(Qt::white, 2.5));
        painter.setBrush(kInk);
        painter.drawEllipse(toScreen(marker), 6.5, 6.5);
    }
}

void RouteMap::renderBase() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels with its ratio set, so painting on it uses the widget's
    // logical coordinates.
    base_ = QPixmap(size() * ratio);
    base_.setDevicePixelRatio(ratio);
    base_.fill(kBackground);
    baseDirty_ = false;
    QPainter painter(&base_);
    if (!hasPositions()) {
        painter.setPen(kInk);
        painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("The watch recorded no positions for this run, so there is no "
                            "route to show."));
        return;
    }
    if (settings_.tilesOn) drawTiles(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTrack(painter);
    drawMarks(painter);
    drawScaleBar(painter);
}

void RouteMap::drawTiles(QPainter& painter) {
    const QPointF origin = topLeft();
    const std::vector<TileId> tiles =
        maptiles::tilesCovering(QRectF(origin, QSizeF(size())), zoom_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TileId& tile : tiles) {
        // Tile positions in world pixels are tile index × kTileSize, shifted by the view origin.
        const QRectF target(tile.x * double(maptiles::kTileSize) - origin.x(),
                            tile.y * double(maptiles::kTileSize) - origin.y(), maptiles::kTileSize,
                            maptiles::kTileSize);
        const QImage image = fetcher_->tile(tile);
        if (!image.isNull()) {
            painter.drawImage(target, image);
            continue;
        }
        // While it loads, the quarter of the tile above it, enlarged.
        if (tile.zoom == 0) continue;
        // Tile (5, 6) at zoom z falls back to tile (2, 3) at z − 1, drawing its quarter at x
        // offset half and y offset 0.
        const QImage parent = fetcher_->tile({tile.zoom - 1, tile.x / 2, tile.y / 2});
        if (parent.isNull()) continue;
        const double half = parent.width() / 2.0;
        painter.drawImage(target, parent,
                          QRectF((tile.x % 2) * half, (tile.y % 2) * half, half, half));
    }
    // All covering tiles are requested after drawing, including those already shown.
    fetcher_->want(tiles);
}

void RouteMap::drawTrack(QPainter& painter) {
    const std::vector<int>& path = pathAt(zoom_);
    BrokenLine broken;
    for (const int index : path) {
        if (index < 0)
            broken.breakHere();
        else
            broken.add(toScreen(index));
    }
    const QPainterPath& line = broken.path;
    // A pale casing keeps the line readable over any map.
    painter.setBrush(Qt::NoBrush);
    // The 7 px pale casing is drawn first so the 4 px track line sits centred on top of it.
    painter.setPen(QPen(QColor(255, 255, 255, 210), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.setPen(QPen(kTrackColour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
}

void RouteMap::drawMarks(QPainter& painter) {
    const auto& lap = series_->lap;
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.75);
    font.setBold(true);
    painter.setFont(font);
    // Lap circles are at least 8 px in radius, larger when the font makes two digits wider.
    const double radius =
        std::max(8.0, QFontMetricsF(font).horizontalAdvance(QStringLiteral("00")) * 0.62);
    // The end of each lap but the last, numbered with the lap it ends.
    for (size_t i = 1; i < lap.size() && i < world0_.size(); ++i) {
        // A lap ends where the lap value changes: for laps [0, 0, 1, 1] the change at point 2 puts
        // the mark on point 1, labelled "1"; if that point has no position, the nearest positioned
        // point before it is used.
        if (lap[i] == lap[i - 1]) continue;
        const int at = positionedPoint(int(i) - 1);
        if (at < 0) continue;
        const QPointF p = toScreen(at);
        painter.setPen(QPen(kInk, 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(p, radius, radius);
        painter.drawText(QRectF(p.x() - radius, p.y() - radius, 2 * radius, 2 * radius),
                         Qt::AlignCenter, QString::number(lap[i - 1] + 1));
    }
    int first = -1;
    // The start is the first positioned point and the finish the last, found by scanning from each
    // end.
    for (size_t i = 0; i < world0_.size() && first < 0; ++i)
        if (!std::isnan(world0_[i].x())) first = int(i);
    const int last = positionedPoint(int(world0_.size()) - 1);
    // The finish is the larger dot, so a run that ends where it began
    // shows both: a red ring around the green start.
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(kFinishColour);
    painter.drawEllipse(toScreen(last), 11, 11);
    painter.setBrush(kStartColour);
    painter.drawEllipse(toScreen(first), 6.5, 6.5);
}

void RouteMap::drawScaleBar(QPainter& painter) {
    const double latitude = maptiles::fromWorld(centre_, zoom_).latitude;
    // Metres per pixel are taken at the latitude of the view centre, as the projection's scale
    // changes with latitude; the bar is at most 140 px or a third of the width.
    const maptiles::ScaleBar bar = maptiles::scaleBar(maptiles::metersPerPixel(latitude, zoom_),
                                                      unit_, std::min(140.0, width() / 3.0));
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(bar.label);
    const double x = kOverlayGap + 6;
    const double baseline = height() - kOverlayGap - 6;
    // The backing panel is as wide as the longer of the bar and its label, plus 12 px.
    const QRectF panel(kOverlayGap, baseline - metrics.height() - 10,
                       std::max(bar.pixels, textWidth) + 12, metrics.height() + 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRoundedRect(panel, 3, 3);
    painter.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawPolyline(QPolygonF{{x, baseline - 6},
                                   {x, baseline},
                                   {x + bar.pixels, baseline},
                                   {x + bar.pixels, baseline - 6}});
    painter.drawText(QPointF(x, baseline - 6 - metrics.descent()), bar.label);
}

void RouteMap::drawStretch(QPainter& painter, int from, int to) {
    const int count = int(world0_.size());
    // Both ends are clamped into the track, so indices beyond it highlight up to the last point.
    from = std::clamp(from, 0, count - 1);
    to = std::clamp(to, 0, count - 1);
    BrokenLine broken;
    const auto add = [&](int index) { broken.add(toScreen(index)); };
    const auto afterPause = [this](int index) {
        return size_t(index) < series_->afterPause.size() && series_->afterPause[size_t(index)];
    };
    // The stretch begins exactly at `from` when it has a position, even if the simplified path
    // skips that point.
    if (!std::isnan(world0_[size_t(from)].x())) add(from);
    int previous = -1;
    for (const int index : pathAt(zoom_)) {
        if (index < 0) {
            // The end of a stretch at or after the highlight's start breaks it.
            if (previous >= from) broken.breakHere();
            continue;
        }
        previous = index;
        // Only simplified points strictly between the ends are added; the loop stops at the first
        // index at or past `to`.
        if (index <= from) continue;
        if (index >= to) break;
        // A point that follows a pause starts a new piece, so the pause is not bridged.
        if (afterPause(index)) broken.breakHere();
        add(index);
    }
    // `to` is added only when it differs from `from`, so a one-point stretch does not add the same
    // point twice.
    if (to > from && !std::isnan(world0_[size_t(to)].x())) {
        if (afterPause(to)) broken.breakHere();
        add(to);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kHighlightColour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(broken.path);
}

}  // namespace kestrun
