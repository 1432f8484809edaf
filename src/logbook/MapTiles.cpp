/*
 * Converts latitude and longitude to Web Mercator pixel positions and back, and builds on that to
 * pick the tiles a view needs, the zoom that fits a track, a thinned track to draw and a scale
 * bar. A track is projected once at zoom 0 by trackToWorld; simplifiedPath then scales its
 * distance threshold by 2^zoom instead of projecting again. The scale steps are built once into
 * static tables. The tile settings live as name and value rows in the runners file's Settings
 * table.
 */
#include "logbook/MapTiles.h"

#include "logbook/Database.h"
#include "logbook/Quantities.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrun {
namespace maptiles {

double worldSize(int zoom) {
    // ldexp scales by a power of two exactly: zoom 0 gives 256 pixels, zoom 2 gives 1024.
    return std::ldexp(double(kTileSize), zoom);
}

QPointF toWorld(double latitude, double longitude, int zoom) {
    const double size = worldSize(zoom);
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (longitude + 180.0) / 360.0 * size;
    // asinh(tan(lat)) is the Mercator ordinate, running from about -π to π over the clamped
    // latitudes, so latitude 0 lands at size/2 and kMaxLatitude near 0; longitude 0 at zoom 0
    // gives x = 128.
    const double y = (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

LatLon fromWorld(QPointF world, int zoom) {
    const double size = worldSize(zoom);
    // Inverts toWorld's y; nothing is clamped, so a y outside 0..size gives a latitude past
    // kMaxLatitude.
    const double n = std::numbers::pi * (1.0 - 2.0 * world.y() / size);
    return {std::atan(std::sinh(n)) * 180 / std::numbers::pi, world.x() / size * 360.0 - 180.0};
}

size_t qHash(const TileId& tile, size_t seed) {
    // Hashes the same three fields that operator== compares.
    return ::qHashMulti(seed, tile.zoom, tile.x, tile.y);
}

std::vector<TileId> tilesCovering(const QRectF& worldRect, int zoom) {
    std::vector<TileId> tiles;
    const int last = (1 << zoom) - 1;
    // floor rather than truncation, so a pixel left of or above the world gives tile -1, which max
    // then lifts to 0.
    const auto tileOf = [](double pixel) { return int(std::floor(pixel / kTileSize)); };
    const int x0 = std::max(0, tileOf(worldRect.left()));
    const int y0 = std::max(0, tileOf(worldRect.top()));
    // A rectangle ending exactly on a tile's edge does not reach into it.
    const int x1 = std::min(last, tileOf(std::nextafter(worldRect.right(), -INFINITY)));
    const int y1 = std::min(last, tileOf(std::nextafter(worldRect.bottom(), -INFINITY)));
    // For the rectangle (0,0)-(512,256) at zoom 2: x runs 0..1 and y 0..0, two tiles; a rectangle
    // wholly outside the world gives x0 > x1 or y0 > y1 and no tiles.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) tiles.push_back({zoom, x, y});
    return tiles;
}

QString tileUrl(const QString& urlTemplate, const TileId& tile) {
    QString url = urlTemplate;
    // Every occurrence is replaced; a template lacking a placeholder keeps the rest unchanged.
    url.replace(QLatin1String("{z}"), QString::number(tile.zoom));
    url.replace(QLatin1String("{x}"), QString::number(tile.x));
    url.replace(QLatin1String("{y}"), QString::number(tile.y));
    return url;
}

GeoBox boundingBox(const std::vector<double>& latitude, const std::vector<double>& longitude) {
    GeoBox box;
    // Positions past the shorter vector are ignored.
    const size_t n = std::min(latitude.size(), longitude.size());
    for (size_t i = 0; i < n; ++i) {
        const double lat = latitude[i];
        const double lon = longitude[i];
        if (std::isnan(lat) || std::isnan(lon)) continue;
        if (box.empty) {
            // The first valid point seeds all four sides, so the zero defaults never take part in
            // min and max.
            box = {lat, lon, lat, lon, false};
            continue;
        }
        box.south = std::min(box.south, lat);
        box.north = std::max(box.north, lat);
        box.west = std::min(box.west, lon);
        box.east = std::max(box.east, lon);
    }
    return box;
}

int zoomToFit(const GeoBox& box, QSizeF size, double margin) {
    if (box.empty) return kMinZoom;
    const double width = size.width() - 2 * margin;
    const double height = size.height() - 2 * margin;
    // Works from the deepest zoom outward and returns the first whose projected box fits the view
    // less its margins; the loop stops above kMinZoom, which is the fallback.
    for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
        const QPointF nw = toWorld(box.north, box.west, zoom);
        const QPointF se = toWorld(box.south, box.east, zoom);
        // World y grows southward, so se.y() - nw.y() is the box's height in pixels.
        if (se.x() - nw.x() <= width && se.y() - nw.y() <= height) return zoom;
    }
    return kMinZoom;
}

std::vector<QPointF> trackToWorld(const std::vector<double>& latitude,
                                  const std::vector<double>& longitude) {
    const size_t n = std::min(latitude.size(), longitude.size());
    // One output per input index, so the indices simplifiedPath returns refer to the same samples
    // as the latitude and longitude vectors.
    std::vector<QPointF> world(n);
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(latitude[i]) || std::isnan(longitude[i]))
            world[i] = QPointF(NAN, NAN);
        else
            world[i] = toWorld(latitude[i], longitude[i], 0);
    }
    return world;
}

std::vector<int> simplifiedPath(const std::vector<QPointF>& world0,
                                const std::vector<bool>& afterPause, int zoom, double minPixels) {
    std::vector<int> path;
    const double scale = std::ldexp(1.0, zoom);
    // At zoom 3 with minPixels 1, scale is 8 and minSquared is 1/64, an eighth of a zoom-0 pixel
    // squared.
    const double minSquared = minPixels * minPixels / (scale * scale);  // at zoom 0
    int lastKept = -1;     // the last point kept of the current stretch
    int lastSkipped = -1;  // a point skipped since, kept if it ends the stretch
    // Adds the last skipped point so a stretch ends on its final sample, then one -1 only if the
    // stretch kept a point; repeated breaks therefore give no doubled or leading -1.
    const auto endStretch = [&] {
        if (lastSkipped >= 0) path.push_back(lastSkipped);
        if (lastKept >= 0) path.push_back(-1);
        lastKept = lastSkipped = -1;
    };
    for (size_t i = 0; i < world0.size(); ++i) {
        const QPointF p = world0[i];
        if (std::isnan(p.x())) {
            endStretch();
            continue;
        }
        // A pause ends the stretch before this point, so it opens a new stretch and is kept; an
        // afterPause shorter than the track counts as no pause.
        if (i < afterPause.size() && afterPause[i]) endStretch();
        if (lastKept >= 0) {
            const QPointF d = p - world0[size_t(lastKept)];
            // Squared distances avoid a square root; the distance is from the last kept point, so
            // slow drift adds up until it passes the threshold.
            if (d.x() * d.x() + d.y() * d.y() < minSquared) {
                lastSkipped = int(i);
                continue;
            }
        }
        path.push_back(int(i));
        lastKept = int(i);
        lastSkipped = -1;
    }
    // Closes the last stretch, so a path with any kept point ends in -1.
    endStretch();
    return path;
}

double metersPerPixel(double latitude, int zoom) {
    // The equator's length over the world's width, shrunk by Mercator's stretch.
    constexpr double kEquatorMeters = 40075016.686;
    // At latitude 60 and zoom 0: 40075016.686 × 0.5 / 256 ≈ 78272 m per pixel.
    return kEquatorMeters * std::cos(latitude * std::numbers::pi / 180) / worldSize(zoom);
}

namespace {

struct ScaleStep {
    double meters;
    QString label;
};

std::vector<ScaleStep> metricScaleSteps() {
    std::vector<ScaleStep> steps;
    // Ascending from 5 m to 5000 km, an order scaleBar relies on.
    for (const double m : {5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0})
        steps.push_back({m, QStringLiteral("%1 m").arg(m)});
    for (double decade = 1; decade <= 1000; decade *= 10)
        for (const double k : {1.0, 2.0, 5.0})
            steps.push_back({k * decade * 1000, QStringLiteral("%1 km").arg(k * decade)});
    return steps;
}

std::vector<ScaleStep> imperialScaleSteps() {
    // Feet below a tenth of a mile, as the runner reads a short stretch.
    constexpr double kMetersPerFoot = 0.3048;
    std::vector<ScaleStep> steps;
    for (const double ft : {20.0, 50.0, 100.0, 200.0, 500.0})
        steps.push_back({ft * kMetersPerFoot, QStringLiteral("%1 ft").arg(ft)});
    for (double decade = 0.1; decade <= 1000; decade *= 10)
        for (const double k : {1.0, 2.0, 5.0}) {
            // Rounding to a tenth of a mile keeps the labels at 0.1, 0.2, 0.5 mi and up, ascending
            // after the feet steps.
            const double miles = std::round(k * decade * 10) / 10;
            steps.push_back({miles * kMetresPerMile, QStringLiteral("%1 mi").arg(miles)});
        }
    return steps;
}

}  // namespace

ScaleBar scaleBar(double metersPerPixel, values::Unit unit, double maxPixels) {
    static const std::vector<ScaleStep> metric = metricScaleSteps();
    static const std::vector<ScaleStep> imperial = imperialScaleSteps();
    // Any unit other than Kilometres uses the imperial steps.
    const std::vector<ScaleStep>& steps = unit == values::Unit::Kilometres ? metric : imperial;
    const ScaleStep* chosen = &steps.front();
    for (const ScaleStep& step : steps)
        if (step.meters / metersPerPixel <= maxPixels) chosen = &step;
    return {chosen->meters, chosen->meters / metersPerPixel, chosen->label};
}

}  // namespace maptiles

namespace {

const QString kMapSettingsTable = QStringLiteral("Settings");
const QString kMapUrlKey = QStringLiteral("MapTileUrl");
const QString kMapAttributionKey = QStringLiteral("MapTileAttribution");
const QString kMapTilesOnKey = QStringLiteral("MapTilesOn");

}  // namespace

MapTileSettings readMapTileSettings(const Database& runnersDb) {
    MapTileSettings settings;
    if (!runnersDb.hasTable(kMapSettingsTable)) return settings;
    Statement st = runnersDb.prepare(QStringLiteral("SELECT Name, Value FROM Settings"));
    while (st.step()) {
        const QString name = st.text(0);
        // A NULL value leaves the default; an empty URL is also ignored, while an empty
        // attribution is taken.
        if (st.isNull(1)) continue;
        const QString value = st.text(1);
        if (name.compare(kMapUrlKey, Qt::CaseInsensitive) == 0 && !value.isEmpty())
            settings.urlTemplate = value;
        else if (name.compare(kMapAttributionKey, Qt::CaseInsensitive) == 0)
            settings.attribution = value;
        else if (name.compare(kMapTilesOnKey, Qt::CaseInsensitive) == 0)
            settings.tilesOn = value == QLatin1String("1");
    }
    return settings;
}

void writeMapTileSettings(const Database& runnersDb, const MapTileSettings& settings) {
    // All three rows are written inside one transaction, committed only after every row has run.
    Transaction tx(runnersDb);
    runnersDb.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS Settings ("
                       "Name TEXT COLLATE NOCASE PRIMARY KEY, Value TEXT)"));
    Statement st = runnersDb.prepare(
        QStringLiteral("INSERT INTO Settings (Name, Value) VALUES (?1, ?2) "
                       "ON CONFLICT (Name) DO UPDATE SET Value = excluded.Value"));
    const std::pair<QString, QString> rows[] = {
        {kMapUrlKey, settings.urlTemplate},
        {kMapAttributionKey, settings.attribution},
        {kMapTilesOnKey, settings.tilesOn ? QStringLiteral("1") : QStringLiteral("0")},
    };
    for (const auto& [name, value] : rows) {
        st.bind(1, name).bind(2, value);
        st.run();
        // Reset lets the one prepared statement run again with the next row's values.
        st.reset();
    }
    tx.commit();
}

}  // namespace kestrun
