// The route map against a real tile server: a small Python server started
// per test that serves one plain picture for every tile and writes down
// each request it gets.
#include "logbook/RecordedRun.h"
#include "recorded/RouteMap.h"
#include "ui/Product.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace {

using namespace kestrun;

const char* const kServerScript = R"PY(
import http.server, os, struct, sys, threading, time, zlib

log_path, port_path, mode, hold = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])

def png(width, height, rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw))
            + chunk(b'IEND', b''))

TILE = png(256, 256, (200, 230, 201))
lock = threading.Lock()
active = 0
peak = 0

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global active, peak
        with lock:
            active += 1
            peak = max(peak, active)
            with open(log_path, 'a') as log:
                log.write('%s\t%s\t%d\n' % (self.path, self.headers.get('User-Agent', ''), peak))
        try:
            time.sleep(hold)
            if mode == 'fail':
                self.send_response(500)
                self.send_header('Content-Length', '0')
                self.end_headers()
                return
            self.send_response(200)
            self.send_header('Content-Type', 'image/png')
            self.send_header('Content-Length', str(len(TILE)))
            if mode == 'fresh':
                self.send_header('Cache-Control', 'public, max-age=86400')
            elif mode == 'expired':
                self.send_header('Cache-Control', 'max-age=0')
            self.end_headers()
            self.wfile.write(TILE)
            self.wfile.flush()
        finally:
            with lock:
                active -= 1

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
with open(port_path + '.part', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(port_path + '.part', port_path)
server.serve_forever()
)PY";

const QColor kTileColour(200, 230, 201);

struct Request {
    QString path;
    QString userAgent;
    int peak = 0;  // requests the server held at once, up to this one
};

class TileServer {
  public:
    // mode: "fresh" (an expiry a day ahead), "expired", "none" (no expiry
    // given) or "fail" (500 for every tile); each request held `hold` seconds.
    explicit TileServer(const char* mode = "fresh", double hold = 0) {
        const QString script = dir_.filePath(QStringLiteral("tiles.py"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) file.write(kServerScript);
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("python3"),
                       {script, log(), dir_.filePath(QStringLiteral("port")),
                        QString::fromLatin1(mode), QString::number(hold)});
        QDeadlineTimer deadline(20000);
        QFile portFile(dir_.filePath(QStringLiteral("port")));
        while (!deadline.hasExpired() && !portFile.exists()) QTest::qWait(20);
        if (portFile.open(QIODevice::ReadOnly)) port_ = portFile.readAll().toInt();
    }
    ~TileServer() {
        process_.kill();
        process_.waitForFinished();
    }
    int port() const { return port_; }
    QString urlTemplate() const {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port_);
    }
    std::vector<Request> requests() const {
        std::vector<Request> list;
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly)) return list;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 3)
                list.push_back(
                    {QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].toInt()});
        }
        return list;
    }
    QStringList paths() const {
        QStringList list;
        for (const Request& r : requests()) list << r.path;
        return list;
    }
    QSet<QString> pathSet() const {
        const QStringList list = paths();
        return QSet<QString>(list.begin(), list.end());
    }

  private:
    QString log() const { return dir_.filePath(QStringLiteral("requests.log")); }
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// A run around a 2 km by 1 km block at latitude 51.5 in four laps, with a
// few points that have no position.
constexpr double kSouth = 51.5, kNorth = 51.509, kWest = -0.1, kEast = -0.0712;

RecordedSeries blockRun() {
    RecordedSeries s;
    constexpr int kSide = 100;
    const double corners[5][2] = {
        {kSouth, kWest}, {kSouth, kEast}, {kNorth, kEast}, {kNorth, kWest}, {kSouth, kWest}};
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < kSide; ++i) {
            const double t = double(i) / kSide;
            const bool lost = side == 2 && i > 40 && i < 44;
            s.latitude.push_back(
                lost ? NAN : corners[side][0] + t * (corners[side + 1][0] - corners[side][0]));
            s.longitude.push_back(
                lost ? NAN : corners[side][1] + t * (corners[side + 1][1] - corners[side][1]));
            s.meters.push_back(s.meters.empty() ? 0 : s.meters.back() + 15);
            s.afterPause.push_back(false);
            s.lap.push_back(side);
        }
    s.hasPositions = true;
    return s;
}

// Tile numbers from the Web Mercator formulas, worked out here on their own.
double worldX(double lon, int zoom) {
    return (lon + 180) / 360 * 256 * std::pow(2, zoom);
}
double worldY(double lat, int zoom) {
    const double r = lat * std::numbers::pi / 180;
    return (1 - std::log(std::tan(r) + 1 / std::cos(r)) / std::numbers::pi) / 2 * 256 *
           std::pow(2, zoom);
}

// The tiles a map of `size` centred on the block shows at a zoom.
QSet<QString> tilesOfView(QSize size, int zoom) {
    const double cx = (worldX(kWest, zoom) + worldX(kEast, zoom)) / 2;
    const double cy = (worldY(kNorth, zoom) + worldY(kSouth, zoom)) / 2;
    QSet<QString> paths;
    const int x0 = int(std::floor((cx - size.width() / 2.0) / 256));
    const int x1 = int(std::floor((cx + size.width() / 2.0 - 1e-9) / 256));
    const int y0 = int(std::floor((cy - size.height() / 2.0) / 256));
    const int y1 = int(std::floor((cy + size.height() / 2.0 - 1e-9) / 256));
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            paths.insert(QStringLiteral("/%1/%2/%3.png").arg(zoom).arg(x).arg(y));
    return paths;
}

int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 12) {
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                ++count;
    }
    return count;
}

const QSize kMapSize(600, 400);

class RouteMapTest : public ::testing::Test {
  protected:
    // A map of the block on its own window, its tiles kept in the test's folder.
    std::unique_ptr<RouteMap> openMap(const QString& urlTemplate, bool tilesOn) {
        auto map = std::make_unique<RouteMap>();
        map->resize(kMapSize);
        map->setCacheDirectory(cache_.path());
        MapTileSettings settings;
        settings.urlTemplate = urlTemplate;
        settings.attribution = QStringLiteral("© Test Tiles contributors");
        settings.tilesOn = tilesOn;
        map->setTileSettings(settings);
        map->setTrack(&run_, values::Unit::Kilometres);
        map->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(map.get()));
        return map;
    }
    static QLabel* attribution(RouteMap& map) {
        return map.findChild<QLabel*>(QStringLiteral("lblAttribution"));
    }

    RecordedSeries run_ = blockRun();
    QTemporaryDir cache_;
};

TEST_F(RouteMapTest, TilesOfTheTrackAreAskedOnlyOnceTheRunnerAgrees) {
    TileServer server("fresh", 0.15);  // held, so requests would pile up if let
    ASSERT_GT(server.port(), 0);
    auto map = openMap(server.urlTemplate(), false);

    // The block is 336 px wide at zoom 14 and 672 px at 15: 14 fits the map.
    const int zoom = 14;
    ASSERT_LT(worldX(kEast, zoom) - worldX(kWest, zoom), kMapSize.width() - 56);
    ASSERT_GT(worldX(kEast, zoom + 1) - worldX(kWest, zoom + 1), kMapSize.width());
    EXPECT_EQ(map->zoom(), zoom);

    map->grab();
    QTest::qWait(300);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(attribution(*map)->isVisible());
    auto* show = map->findChild<QPushButton*>(QStringLiteral("cmdShowTiles"));
    ASSERT_TRUE(show && show->isVisible());
    EXPECT_EQ(show->text(), QStringLiteral("Show map tiles from OpenStreetMap"));

    QSignalSpy turnedOn(map.get(), &RouteMap::tilesTurnedOn);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(turnedOn.count(), 1);
    EXPECT_FALSE(show->isVisible());

    const QSet<QString> expected = tilesOfView(kMapSize, zoom);
    ASSERT_GT(expected.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(server.pathSet(), expected, 20000);
    const QString agent =
        QStringLiteral("Kestrun/%1 (desktop training logbook)").arg(product::kVersion);
    for (const Request& r : server.requests()) {
        EXPECT_EQ(r.userAgent, agent);
        EXPECT_LE(r.peak, 2) << r.path.toStdString();
    }
    EXPECT_EQ(server.requests().size(), size_t(expected.size()));  // each once

    ASSERT_TRUE(attribution(*map)->isVisible());
    EXPECT_EQ(attribution(*map)->text(), QStringLiteral("© Test Tiles contributors"));
    QTRY_VERIFY_WITH_TIMEOUT(pixelsNear(map->grab().toImage(), kTileColour, 2) > 10000, 10000);
}

// A tile on disk is served without a request while the server's expiry
// (or a week, when it gave none) has not passed.
TEST_F(RouteMapTest, ASecondMapServesFreshTilesFromDisk) {
    struct Case {
        const char* mode;
        bool askedAgain;
    };
    for (const Case c : {Case{"fresh", false}, Case{"none", false}, Case{"expired", true}}) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir cache;
        cache_.swap(cache);
        TileServer server(c.mode);
        ASSERT_GT(server.port(), 0);
        const auto expected = tilesOfView(kMapSize, 14);
        {
            auto first = openMap(server.urlTemplate(), true);
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), size_t(expected.size()), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(pixelsNear(first->grab().toImage(), kTileColour, 2) > 10000,
                                     10000);
        }
        auto second = openMap(server.urlTemplate(), true);
        // Drawn from disk at once, stale or not.
        EXPECT_GT(pixelsNear(second->grab().toImage(), kTileColour, 2), 10000);
        const size_t asked = size_t(expected.size()) * (c.askedAgain ? 2 : 1);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), asked, 20000);
        // And asked once only, however often the map is drawn.
        second->update();
        second->grab();
        QTest::qWait(300);
        EXPECT_EQ(server.requests().size(), asked);
    }
}

// A closed port or a server that fails every tile: the track on the plain
// background with its scale bar, a note on the map, no box, no retries.
TEST_F(RouteMapTest, WithoutTilesTheTrackIsDrawnPlain) {
    for (const bool reachable : {false, true}) {
        SCOPED_TRACE(reachable ? "failing server" : "closed port");
        std::unique_ptr<TileServer> server;
        QString url;
        if (reachable) {
            server = std::make_unique<TileServer>("fail");
            url = server->urlTemplate();
        } else {
            // The port of a server that has ended: nothing listens there.
            url = TileServer().urlTemplate();
        }
        auto map = openMap(url, true);
        auto* note = map->findChild<QLabel*>(QStringLiteral("lblTilesNote"));
        QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 20000);
        if (server)
            QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(),
                                      size_t(tilesOfView(kMapSize, 14).size()), 20000);
        // Drawn again and panned a little: the failed tiles are not asked again.
        QTest::mouseMove(map.get(), QPoint(300, 200));
        QTest::mousePress(map.get(), Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(map.get(), QPoint(310, 205));
        QTest::mouseRelease(map.get(), Qt::LeftButton, {}, QPoint(310, 205));
        const QImage image = map->grab().toImage();
        QTest::qWait(300);
        if (server) {
            const QStringList paths = server->paths();
            EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
        }
        EXPECT_GT(pixelsNear(image, RouteMap::kTrackColour), 1500);
        EXPECT_EQ(pixelsNear(image, kTileColour, 2), 0);
        EXPECT_TRUE(attribution(*map)->isVisible());
    }
}

// A pause leaves a gap: no line across the stretch the runner did not run.
TEST_F(RouteMapTest, PausesAreGapsAndTheHighlightFollowsTheStretch) {
    // Along the bottom side the watch paused at a fifth of the way and
    // resumed at three fifths, where the runner stood a while.
    for (size_t i = 20; i < 60; ++i) {
        run_.latitude[i] = run_.latitude[60];
        run_.longitude[i] = run_.longitude[60];
    }
    run_.afterPause[20] = true;
    auto map = openMap(QString(), false);
    const double midLon = kWest + (kEast - kWest) * 0.4;
    const QPointF gap(worldX(midLon, 14), worldY(kSouth, 14));
    const QPointF centre((worldX(kWest, 14) + worldX(kEast, 14)) / 2,
                         (worldY(kNorth, 14) + worldY(kSouth, 14)) / 2);
    const QPoint at =
        (gap - centre + QPointF(kMapSize.width() / 2.0, kMapSize.height() / 2.0)).toPoint();
    const QImage plain = map->grab().toImage();
    EXPECT_EQ(pixelsNear(plain.copy(at.x() - 20, at.y() - 3, 40, 7), RouteMap::kTrackColour), 0);
    // The bottom side's first fifth is drawn.
    const QPoint drawn = (QPointF(worldX(kWest + (kEast - kWest) * 0.1, 14), worldY(kSouth, 14)) -
                          centre + QPointF(kMapSize.width() / 2.0, kMapSize.height() / 2.0))
                             .toPoint();
    EXPECT_GT(pixelsNear(plain.copy(drawn.x() - 5, drawn.y() - 3, 10, 7), RouteMap::kTrackColour),
              0);

    map->setHighlight(0, 99);
    const QImage highlighted = map->grab().toImage();
    EXPECT_GT(pixelsNear(highlighted.copy(drawn.x() - 5, drawn.y() - 3, 10, 7),
                         RouteMap::kHighlightColour),
              0);
    EXPECT_EQ(
        pixelsNear(highlighted.copy(at.x() - 20, at.y() - 3, 40, 7), RouteMap::kHighlightColour),
        0);
    map->setHighlight(-1, -1);
    EXPECT_EQ(pixelsNear(map->grab().toImage(), RouteMap::kHighlightColour), 0);
}

}  // namespace
