/*
 * Keeps map tiles in memory and in a disk cache kept apart per server address, and fetches missing
 * or stale tiles over HTTP. want() takes the view's tiles and queues those not fresh, failed,
 * received or already running. startRequests() sends the queue in order while fewer than
 * kMaxRequests replies run. Each reply ends in finished(), which frees its slot, decodes the
 * picture, saves it with its expiry beside it, emits tileArrived or tileFailed and starts the next
 * request. entry() reads a tile from disk the first time it is looked at.
 */
#include "recorded/TileFetcher.h"

#include "ui/Product.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace kestrun {

using maptiles::TileId;

namespace {

// A slow server must not hold the two request slots for long.
constexpr int kTransferTimeoutMs = 20000;
// Beyond this many tiles in memory, those the view no longer needs go.
constexpr qsizetype kTilesInMemory = 400;

}  // namespace

TileFetcher::TileFetcher(QObject* parent) : QObject(parent) {}

// Each reply is disconnected before abort, so the finished signal that abort sends never calls
// finished() on a fetcher being destroyed.
TileFetcher::~TileFetcher() {
    // Replies still running end here without reaching the members already gone.
    for (QNetworkReply* reply : running_.keys()) {
        reply->disconnect(this);
        reply->abort();
    }
}

QByteArray TileFetcher::userAgent() {
    return (product::kName + QLatin1Char('/') + product::kVersion +
            QStringLiteral(" (desktop training logbook)"))
        .toUtf8();
}

void TileFetcher::setSource(const QString& urlTemplate) {
    // Setting the same address again keeps the entries, the queue and the failed marks.
    if (urlTemplate == urlTemplate_) return;
    urlTemplate_ = urlTemplate;
    // The folder is the first 16 hex digits of the SHA-1 of the address, so each server's tiles
    // sit apart on disk.
    sourceFolder_ = QString::fromLatin1(
        QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    // The entries go with their failed and received marks, so the new server is asked for every
    // tile afresh.
    entries_.clear();
    waiting_.clear();
    // Replies still running belong to the old server; their tiles are ignored.
    for (QNetworkReply* reply : running_.keys()) reply->setProperty("stale", true);
}

void TileFetcher::setCacheDirectory(const QString& dir) {
    cacheDir_ = dir;
    // Entries are dropped so the next look at each tile reads the new directory.
    entries_.clear();
}

QString TileFetcher::cachePath(const TileId& tile) const {
    // With no cache directory the path is empty, and nothing is read from or written to disk. For
    // example, tile 12/2100/1400 goes to <dir>/<folder>/12/2100/1400.png.
    if (cacheDir_.isEmpty()) return {};
    return QStringLiteral("%1/%2/%3/%4/%5.png")
        .arg(cacheDir_, sourceFolder_)
        .arg(tile.zoom)
        .arg(tile.x)
        .arg(tile.y);
}

TileFetcher::Entry* TileFetcher::entry(const TileId& tile) {
    auto it = entries_.find(tile);
    if (it != entries_.end()) return &it.value();
    // Not seen yet: what the disk holds, with the time it is fresh until
    // beside it. A damaged file counts as none.
    Entry e;
    const QString path = cachePath(tile);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        e.image.load(path);
        QFile expiry(path + QStringLiteral(".expires"));
        // With no expiry file or an unreadable date, freshUntil stays invalid, so the tile is
        // shown but counts as stale and is asked for again.
        if (!e.image.isNull() && expiry.open(QIODevice::ReadOnly))
            e.freshUntil =
                QDateTime::fromString(QString::fromLatin1(expiry.readAll()).trimmed(), Qt::ISODate);
    }
    // Every tile looked at gets an entry, even one with no image, so the disk is read at most once
    // per tile while the entry lasts.
    return &entries_.insert(tile, e).value();
}

QImage TileFetcher::tile(const TileId& tile) {
    // With no server set, nothing is shown, not even tiles on disk.
    if (urlTemplate_.isEmpty()) return {};
    return entry(tile)->image;
}

void TileFetcher::want(const std::vector<TileId>& tiles) {
    if (urlTemplate_.isEmpty()) return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<TileId> wanted;
    std::deque<TileId> waiting;
    for (const TileId& tile : tiles) {
        wanted.insert(tile);
        const Entry* e = entry(tile);
        // A tile is fresh only with an image and a valid expiry still ahead of now.
        const bool fresh = !e->image.isNull() && e->freshUntil.isValid() && e->freshUntil > now;
        const bool running = std::find(running_.cbegin(), running_.cend(), tile) != running_.cend();
        // A tile is queued only when stale or missing and not failed, received or running; the
        // queue keeps the order of the list given.
        if (!fresh && !e->failed && !e->received && !running) waiting.push_back(tile);
    }
    // The old queue is replaced, so tiles that left the view are no longer fetched.
    waiting_ = std::move(waiting);
    // Past 400 entries, every entry not in this list is dropped; the wanted ones stay, however
    // many there are.
    if (entries_.size() > kTilesInMemory) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = wanted.contains(it.key()) ? std::next(it) : entries_.erase(it);
    }
    startRequests();
}

void TileFetcher::startRequests() {
    // First in, first out while a slot is free; finished() calls this again, so the queue drains
    // kMaxRequests at a time.
    while (running_.size() < kMaxRequests && !waiting_.empty()) {
        const TileId tile = waiting_.front();
        waiting_.pop_front();
        QNetworkRequest request(QUrl(maptiles::tileUrl(urlTemplate_, tile)));
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setTransferTimeout(kTransferTimeoutMs);
        QNetworkReply* reply = network_.get(request);
        running_.insert(reply, tile);
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, tile] { finished(reply, tile); });
    }
}

// Order of rules: max-age wins, then no-cache or no-store means stale at once, then Expires, then
// kDefaultFreshDays. For example, "public, max-age=3600" gives now plus one hour.
QDateTime TileFetcher::freshUntil(const QNetworkReply& reply) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Start, comma or space must come before max-age, so it is not matched inside a longer word.
    static const QRegularExpression maxAge(QStringLiteral("(?:^|[,\\s])max-age\\s*=\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString cacheControl = QString::fromLatin1(reply.rawHeader("Cache-Control"));
    const auto match = maxAge.match(cacheControl);
    if (match.hasMatch()) return now.addSecs(match.captured(1).toLongLong());
    if (cacheControl.contains(QLatin1String("no-cache"), Qt::CaseInsensitive) ||
        cacheControl.contains(QLatin1String("no-store"), Qt::CaseInsensitive))
        return now;
    const QByteArray expires = reply.rawHeader("Expires");
    if (!expires.isEmpty()) {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(expires), Qt::RFC2822Date);
        // An unreadable date ("0", "-1") means already expired.
        return at.isValid() ? at.toUTC() : now;
    }
    return now.addDays(kDefaultFreshDays);
}

void TileFetcher::finished(QNetworkReply* reply, const TileId& tile) {
    // The slot is freed first so startRequests() can fill it; the reply is deleted later because
    // its own signal is still being handled.
    running_.remove(reply);
    reply->deleteLater();
    // A reply sent before setSource() changed the server is thrown away without touching any
    // entry.
    if (reply->property("stale").toBool()) {
        startRequests();
        return;
    }
    const QByteArray bytes = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    // Only a 200 answer with no network error is decoded; anything else leaves the image null.
    if (reply->error() == QNetworkReply::NoError && status == 200) image.loadFromData(bytes);
    Entry* e = entry(tile);
    if (image.isNull()) {
        // Offline, refused or not a picture: the map goes on without this
        // tile (or with the stale copy it has), and does not ask again.
        e->failed = true;
        // The network's error text, unless it reported none; then an undecodable 200 says so and
        // any other status is named, e.g. "the server answered 204".
        QString reason = reply->errorString();
        if (reply->error() == QNetworkReply::NoError)
            reason = status == 200 ? QStringLiteral("the server sent no picture")
                                   : QStringLiteral("the server answered %1").arg(status);
        emit tileFailed(tile, reason);
        startRequests();
        return;
    }
    e->image = image;
    e->received = true;
    // The expiry comes from this reply's headers and is kept with the image.
    e->freshUntil = freshUntil(*reply);
    const QString path = cachePath(tile);
    // If the folders cannot be made, the tile is still kept in memory, only not on disk.
    if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).path())) {
        // Written whole under a scratch name, so a reader never sees half a tile.
        QSaveFile file(path);
        // The bytes as received are saved, not re-encoded; a short write skips commit and leaves
        // the old file.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
        // The expiry goes in a file beside the tile, so entry() can tell freshness after a
        // restart.
        QSaveFile expiry(path + QStringLiteral(".expires"));
        if (expiry.open(QIODevice::WriteOnly)) {
            expiry.write(e->freshUntil.toString(Qt::ISODate).toLatin1());
            expiry.commit();
        }
    }
    emit tileArrived(tile);
    startRequests();
}

}  // namespace kestrun
