// The route of a recorded run on a map: the track over map tiles (once the
// runner has agreed to them), its start, finish and lap ends, pauses as
// gaps, a scale bar in the logbook's unit. Zoom with the wheel or buttons,
// pan by dragging. Without tiles, offline or when the server fails, the
// track is drawn on a plain background; nothing ever waits for the network.
//
// The map, tiles and track are drawn into a pixmap per view; the marker and
// the highlighted stretch (which follow the mouse over the profiles) are
// drawn over it, so moving them never redraws the track.
#pragma once

#include "logbook/MapTiles.h"
#include "logbook/Values.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

namespace kestrun {

struct RecordedSeries;
class TileFetcher;

class RouteMap : public QWidget {
    Q_OBJECT
  public:
    // The track's colours, for those who look at the drawing.
    static const QColor kTrackColour;
    static const QColor kHighlightColour;

    explicit RouteMap(QWidget* parent = nullptr);
    ~RouteMap() override;

    // The caller keeps the series alive while it is shown; the map fits the
    // whole track.
    void setTrack(const RecordedSeries* series, values::Unit unit);
    void setTileSettings(const MapTileSettings& settings);
    // Default: the program's cache location, "tiles" in it.
    void setCacheDirectory(const QString& dir);
    // A point to mark (hover in the profiles); -1 for none.
    void setMarker(int index);
    // A stretch of points to highlight, inclusive; -1, -1 for none.
    void setHighlight(int from, int to);
    void fitTrack();

    int zoom() const { return zoom_; }

    QSize sizeHint() const override { return {480, 360}; }
    QSize minimumSizeHint() const override { return {200, 160}; }

  signals:
    // The runner agreed to map tiles; the window keeps tilesOn in the settings.
    void tilesTurnedOn();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool hasPositions() const;
    QPointF topLeft() const;  // world pixels at the top left corner
    QPointF toScreen(int index) const;
    int positionedPoint(int index) const;
    const std::vector<int>& pathAt(int zoom);
    void zoomAt(QPointF screenPoint, int steps);
    void viewChanged();
    void turnTilesOn();
    void tileFailed(const QString& reason);
    void placeOverlays();
    void updateOverlays();

    void renderBase();
    void drawTiles(QPainter& painter);
    void drawTrack(QPainter& painter);
    void drawMarks(QPainter& painter);
    void drawScaleBar(QPainter& painter);
    void drawStretch(QPainter& painter, int from, int to);

    const RecordedSeries* series_ = nullptr;
    values::Unit unit_ = values::Unit::Kilometres;
    MapTileSettings settings_;
    TileFetcher* fetcher_;

    std::vector<QPointF> world0_;  // track positions at zoom 0
    maptiles::GeoBox box_;
    QHash<int, std::vector<int>> paths_;  // simplified track per zoom

    int zoom_ = 2;
    QPointF centre_;         // world pixels at zoom_
    bool followFit_ = true;  // refit on resize until the runner moves the map
    bool dragging_ = false;
    QPointF dragFrom_;
    int wheelDelta_ = 0;

    int marker_ = -1;
    int highlightFrom_ = -1;
    int highlightTo_ = -1;

    QPixmap base_;
    bool baseDirty_ = true;

    QToolButton* zoomIn_;
    QToolButton* zoomOut_;
    QToolButton* fit_;
    QFrame* offer_;
    QPushButton* showTiles_;
    QLabel* attribution_;
    QLabel* tilesNote_;
};

}  // namespace kestrun
