// Map tiles from a tile server, kept on disk. A tile on disk is served
// without asking the server while it is fresh: until the expiry the server
// gave, or kDefaultFreshDays when it gave none. At most kMaxRequests go out
// at once; the rest wait, and a waiting tile the view no longer needs is
// dropped. A tile that failed is not asked for again by this fetcher.
#pragma once

#include "logbook/MapTiles.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>

#include <deque>

class QNetworkReply;

namespace kestrun {

class TileFetcher : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxRequests = 2;
    static constexpr int kDefaultFreshDays = 7;

    explicit TileFetcher(QObject* parent = nullptr);
    ~TileFetcher() override;

    // Where tiles come from ({z}/{x}/{y} in the address); forgets what was
    // waiting and what failed.
    void setSource(const QString& urlTemplate);
    void setCacheDirectory(const QString& dir);

    // The tile as last received (from memory or disk), stale or fresh; a
    // null image when there is none yet.
    QImage tile(const maptiles::TileId& tile);
    // The tiles the view shows now, most wanted first: those not fresh are
    // asked for, and waiting ones not among them are dropped.
    void want(const std::vector<maptiles::TileId>& tiles);

    // How the program names itself to the tile server.
    static QByteArray userAgent();

  signals:
    void tileArrived(const maptiles::TileId& tile);
    // The server could not be reached or sent no picture; reason in plain words.
    void tileFailed(const maptiles::TileId& tile, const QString& reason);

  private:
    struct Entry {
        QImage image;
        QDateTime freshUntil;
        bool failed = false;
        bool received = false;  // asked for since this fetcher began: not asked again
    };
    Entry* entry(const maptiles::TileId& tile);
    QString cachePath(const maptiles::TileId& tile) const;
    void startRequests();
    void finished(QNetworkReply* reply, const maptiles::TileId& tile);
    static QDateTime freshUntil(const QNetworkReply& reply);

    QNetworkAccessManager network_;
    QString urlTemplate_;
    QString cacheDir_;
    QString sourceFolder_;  // tiles of different servers are kept apart
    QHash<maptiles::TileId, Entry> entries_;
    std::deque<maptiles::TileId> waiting_;
    QHash<QNetworkReply*, maptiles::TileId> running_;
};

}  // namespace kestrun
