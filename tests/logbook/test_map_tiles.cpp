#include "logbook/MapTiles.h"
#include "logbook/Runners.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

using namespace kestrun;
using namespace kestrun::maptiles;
using kestrun::values::Unit;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Expected pixels and tiles worked out by hand from the Web Mercator formulas.
TEST(MapTiles, PositionsBecomeWorldPixelsAndTiles) {
    struct Case {
        double lat, lon;
        int zoom;
        double x, y;
        int tileX, tileY;
    };
    const Case cases[] = {
        {0, 0, 0, 128.0, 128.0, 0, 0},
        {51.5, -0.1, 14, 2095986.9156, 1394851.6376, 8187, 5448},
        {-33.86, 151.21, 12, 964719.0471, 629211.4642, 3768, 2457},
        {40.7128, -74.006, 16, 4939678.4242, 6307911.0642, 19295, 24640},
        // Beyond the tiled world's edge the latitude is held at it.
        {89.9, -180, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const QPointF p = toWorld(c.lat, c.lon, c.zoom);
        EXPECT_NEAR(p.x(), c.x, 1e-3) << c.lat << "," << c.lon;
        EXPECT_NEAR(p.y(), c.y, 1e-3) << c.lat << "," << c.lon;
        const auto tiles = tilesCovering(QRectF(p, QSizeF(1, 1)), c.zoom);
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0], (TileId{c.zoom, c.tileX, c.tileY}));
        if (std::abs(c.lat) < kMaxLatitude) {
            const LatLon back = fromWorld(p, c.zoom);
            EXPECT_NEAR(back.latitude, c.lat, 1e-9);
            EXPECT_NEAR(back.longitude, c.lon, 1e-9);
        }
    }
}

TEST(MapTiles, TilesCoveringARectangleStayInTheWorld) {
    // Two by two tiles, the rectangle ending exactly on the edges of the next ones.
    auto tiles = tilesCovering(QRectF(256, 512, 512, 512), 4);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles.front(), (TileId{4, 1, 2}));
    EXPECT_EQ(tiles.back(), (TileId{4, 2, 3}));
    // A view wider than the world at zoom 1 asks for its four tiles only.
    tiles = tilesCovering(QRectF(-300, -300, 1200, 1200), 1);
    EXPECT_EQ(tiles.size(), 4u);
    EXPECT_TRUE(tilesCovering(QRectF(600, 0, 100, 100), 1).empty());
    EXPECT_EQ(tileUrl(QStringLiteral("http://h/{z}/{x}/{y}.png?k={z}"), {7, 12, 34}),
              QStringLiteral("http://h/7/12/34.png?k=7"));
}

TEST(MapTiles, ZoomFitsTheTrackWithoutItsMissingPositions) {
    // About 2 km by 1 km at latitude 51.5, with points that have no position.
    const std::vector<double> lat{kNaN, 51.5, 51.509, 51.505, kNaN};
    const std::vector<double> lon{-0.2, -0.1, -0.0712, kNaN, 5.0};
    const GeoBox box = boundingBox(lat, lon);
    ASSERT_FALSE(box.empty);
    EXPECT_DOUBLE_EQ(box.south, 51.5);
    EXPECT_DOUBLE_EQ(box.north, 51.509);
    EXPECT_DOUBLE_EQ(box.west, -0.1);
    EXPECT_DOUBLE_EQ(box.east, -0.0712);
    // 2000 m is 336 px at zoom 14 and 672 px at 15 (3 m and 6 m a pixel).
    EXPECT_EQ(zoomToFit(box, QSizeF(600, 400), 20), 14);
    EXPECT_EQ(zoomToFit(box, QSizeF(1000, 800), 20), 15);
    EXPECT_EQ(zoomToFit(box, QSizeF(300, 400), 20), 13);
    // One point alone: the deepest zoom.
    EXPECT_EQ(zoomToFit(boundingBox({51.5}, {-0.1}), QSizeF(600, 400), 20), kMaxZoom);
    EXPECT_TRUE(boundingBox({kNaN}, {kNaN}).empty);
    EXPECT_NEAR(metersPerPixel(51.5, 14), 5.9479, 1e-4);
}

// Points closer than a pixel are skipped; a pause or a point without a
// position breaks the line, and each stretch keeps its last point.
TEST(MapTiles, PathIsSimplifiedPerZoomAndBrokenAtPauses) {
    const std::vector<double> xs{0, 0.5, 1.2, 1.4, 3, kNaN, 5, 5.2, 8, 9};
    std::vector<QPointF> world;
    for (const double x : xs) world.emplace_back(x, std::isnan(x) ? kNaN : 10.0);
    std::vector<bool> afterPause(xs.size(), false);
    afterPause[8] = true;
    struct Case {
        int zoom;
        std::vector<int> path;
    };
    const Case cases[] = {
        {0, {0, 2, 4, -1, 6, 7, -1, 8, 9, -1}},
        {1, {0, 1, 2, 4, -1, 6, 7, -1, 8, 9, -1}},
        {4, {0, 1, 2, 3, 4, -1, 6, 7, -1, 8, 9, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simplifiedPath(world, afterPause, c.zoom), c.path) << c.zoom;

    const auto projected = trackToWorld({0, kNaN}, {0, 1});
    EXPECT_EQ(projected[0], QPointF(128, 128));
    EXPECT_TRUE(std::isnan(projected[1].x()));
}

TEST(MapTiles, ScaleBarIsTheLongestRoundDistanceThatFits) {
    struct Case {
        double metersPerPixel;
        Unit unit;
        double maxPixels;
        const char* label;
        double pixels;
        double meters;
    };
    const Case cases[] = {
        {5.9479, Unit::Kilometres, 120, "500 m", 84.064, 500},
        {1, Unit::Kilometres, 100, "100 m", 100, 100},  // exactly the room there is
        {10, Unit::Kilometres, 150, "1 km", 100, 1000},
        {100, Unit::Kilometres, 100, "10 km", 100, 10000},
        {1, Unit::Miles, 100, "200 ft", 60.96, 60.96},
        {5, Unit::Miles, 100, "0.2 mi", 64.374, 321.8688},
        {10, Unit::Miles, 100, "0.5 mi", 80.467, 804.672},
        {20, Unit::Miles, 120, "1 mi", 80.467, 1609.344},
        {2000, Unit::Miles, 100, "100 mi", 80.467, 160934.4},
    };
    for (const Case& c : cases) {
        const ScaleBar bar = scaleBar(c.metersPerPixel, c.unit, c.maxPixels);
        EXPECT_EQ(bar.label, QString::fromUtf8(c.label)) << c.metersPerPixel;
        EXPECT_NEAR(bar.pixels, c.pixels, 1e-3) << c.label;
        EXPECT_NEAR(bar.meters, c.meters, 1e-6) << c.label;
    }
}

TEST(MapTiles, SettingsLiveInTheRunnersFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.mdb"));
    {
        RunnersFile runners = RunnersFile::create(path);
        // A file from before the settings: the defaults, and nothing written.
        EXPECT_EQ(readMapTileSettings(runners.db()), MapTileSettings{});
        EXPECT_FALSE(MapTileSettings{}.tilesOn);
        EXPECT_FALSE(runners.db().hasTable(QStringLiteral("Settings")));

        MapTileSettings changed;
        changed.urlTemplate = QStringLiteral("https://tiles.example/{z}/{x}/{y}.png");
        changed.attribution = QStringLiteral("Map © Example, it's ours");
        changed.tilesOn = true;
        writeMapTileSettings(runners.db(), changed);
        changed.tilesOn = false;  // written again: replaced, not added
        writeMapTileSettings(runners.db(), changed);
    }
    RunnersFile reopened(path);
    const MapTileSettings read = readMapTileSettings(reopened.db());
    EXPECT_EQ(read.urlTemplate, QStringLiteral("https://tiles.example/{z}/{x}/{y}.png"));
    EXPECT_EQ(read.attribution, QStringLiteral("Map © Example, it's ours"));
    EXPECT_FALSE(read.tilesOn);
    Statement count = reopened.db().prepare(QStringLiteral("SELECT COUNT(*) FROM Settings"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 3);
}

}  // namespace
