// The arithmetic of a slippy map of square tiles in the Web Mercator
// projection (the layout every common tile server uses), the round distance
// its scale bar shows, and where the map's tiles come from. No widgets: the
// route map of the Recorded Run window draws what these compute.
#pragma once

#include "logbook/Values.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace kestrun {

class Database;

namespace maptiles {

inline constexpr int kTileSize = 256;  // pixels
inline constexpr int kMinZoom = 0;
inline constexpr int kMaxZoom = 18;  // the deepest level the common servers render
// Mercator runs to infinity at the poles; the tiled world stops here, where
// the map becomes square.
inline constexpr double kMaxLatitude = 85.0511287798066;

// The world's width (and height) in pixels at a zoom.
double worldSize(int zoom);

// A position on the world map at a zoom, in pixels from the top left
// (north-west) corner; latitude is clamped to the tiled world.
QPointF toWorld(double latitude, double longitude, int zoom);
struct LatLon {
    double latitude = 0;
    double longitude = 0;
};
LatLon fromWorld(QPointF world, int zoom);

struct TileId {
    int zoom = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId&, const TileId&) = default;
};
size_t qHash(const TileId& tile, size_t seed = 0);

// The tiles that cover a rectangle of world pixels at a zoom, row by row;
// those outside the world are left out.
std::vector<TileId> tilesCovering(const QRectF& worldRect, int zoom);

// The tile's address: {z}, {x} and {y} of the template replaced.
QString tileUrl(const QString& urlTemplate, const TileId& tile);

// The box a track's positions span; empty when no point has a position
// (NaN in either coordinate).
struct GeoBox {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    bool empty = true;
};
GeoBox boundingBox(const std::vector<double>& latitude, const std::vector<double>& longitude);

// The deepest zoom at which the box, with `margin` pixels on every side,
// fits a view of `size`; kMinZoom when even that is too big.
int zoomToFit(const GeoBox& box, QSizeF size, double margin);

// A track's positions on the world map at zoom 0 (a point at zoom z is this
// times 2^z); points without a position are NaN.
std::vector<QPointF> trackToWorld(const std::vector<double>& latitude,
                                  const std::vector<double>& longitude);

// The points of a track worth drawing at a zoom: indices of points at least
// `minPixels` from the one kept before, with the first and last point of
// every stretch kept; -1 between stretches, which a pause (the point after
// it) or points without a position end. The line is drawn from this, so its
// length follows the view, not the recording's.
std::vector<int> simplifiedPath(const std::vector<QPointF>& world0,
                                const std::vector<bool>& afterPause, int zoom,
                                double minPixels = 1.0);

// Ground metres one pixel spans at a latitude and zoom.
double metersPerPixel(double latitude, int zoom);

// A scale bar: a round distance in the logbook's unit ("500 m", "2 km",
// "500 ft", "0.2 mi", "5 mi") and its length on screen.
struct ScaleBar {
    double meters = 0;
    double pixels = 0;
    QString label;
};
// The longest round distance that is at most maxPixels long.
ScaleBar scaleBar(double metersPerPixel, values::Unit unit, double maxPixels);

}  // namespace maptiles

// Where the route map's tiles come from, and whether the runner has agreed
// that the tile server sees the area of a run. Kept in the runners file.
struct MapTileSettings {
    QString urlTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    QString attribution = QStringLiteral("© OpenStreetMap contributors");
    bool tilesOn = false;
    friend bool operator==(const MapTileSettings&, const MapTileSettings&) = default;
};

// Read from the runners file's Settings table; the defaults where the table
// or a value is missing (nothing is written then).
MapTileSettings readMapTileSettings(const Database& runnersDb);
// Written in one transaction; the table is made when missing. Throws DbError.
void writeMapTileSettings(const Database& runnersDb, const MapTileSettings& settings);

}  // namespace kestrun
