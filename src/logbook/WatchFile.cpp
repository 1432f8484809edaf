/*
 * Reads watch recordings from disk or from memory and turns each into a WatchFile carrying its
 * bytes, SHA-256 and decoded activity, or an error text. readWatchFiles checks the size before
 * reading and hands the bytes to readWatchBytes. readWatchBytes splits a zip into members, readOne
 * expands a gzip, and decodeWatchFile picks the FIT or XML reader by the content itself. Each
 * failure becomes a WatchFile with only a name, a guessed format and an error, so the caller gets
 * one entry per file found and nothing is thrown.
 */
#include "logbook/WatchFile.h"

#include "logbook/FitDecoder.h"
#include "logbook/WatchArchive.h"
#include "logbook/WatchTrack.h"
#include "logbook/WatchXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace kestrun::watch {

QString formatName(Format format) {
    switch (format) {
        case Format::Fit:
            return QStringLiteral("FIT");
        case Format::Tcx:
            return QStringLiteral("TCX");
        case Format::Gpx:
            return QStringLiteral("GPX");
    }
    return {};
}

QDateTime WatchActivity::localStart() const {
    if (!startUtc.isValid()) return {};
    // The offset is added to the UTC instant and the zone is then dropped: 06:00 UTC with an
    // offset of 7200 reads as 08:00.
    const QDateTime local = startUtc.addSecs(utcOffsetSeconds);
    // The wall-clock reading, without a zone of its own.
    return QDateTime(local.date(), local.time(), Qt::LocalTime);
}

QString byteCountText(qint64 bytes) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    // Clearing the options keeps group separators on, so 1234567 prints as "1,234,567" whatever
    // the system locale is.
    english.setNumberOptions({});
    return english.toString(bytes);
}

namespace {

Format formatFromName(const QString& name) {
    QString lower = name.toLower();
    // A .gz suffix is stripped first, so "Run.TCX.gz" gives Tcx; any other name falls back to Fit.
    if (lower.endsWith(u".gz")) lower.chop(3);
    if (lower.endsWith(u".tcx")) return Format::Tcx;
    if (lower.endsWith(u".gpx")) return Format::Gpx;
    return Format::Fit;
}

}  // namespace

WatchFile decodeWatchFile(const QString& name, const QByteArray& bytes, const QTimeZone& zone) {
    WatchFile file;
    file.name = name;
    file.format = formatFromName(name);
    // The shift turns bytes into whole megabytes: 67,108,864 bytes shows as 64.
    if (bytes.size() > kMaxFileBytes) {
        // Neither kept nor summed: the runner only needs to hear why.
        file.error = QStringLiteral("too big to read (over %1 MB)").arg(kMaxFileBytes >> 20);
        return file;
    }
    file.content = bytes;
    // The hash is taken over the decoded input bytes, which for a gzip are the expanded ones
    // passed in by readOne.
    file.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    // The FIT test runs before the XML test, and the empty case is only reached when neither
    // matches.
    if (detail::looksLikeFit(bytes)) {
        file.format = Format::Fit;
        detail::readFit(bytes, file, zone);
    } else if (detail::looksLikeXml(bytes)) {
        detail::readWatchXml(bytes, file, zone);
    } else if (bytes.isEmpty()) {
        file.error = QStringLiteral("empty file");
    } else if (bytes.size() < 12 && (bytes[0] == 12 || bytes[0] == 14) &&
               QByteArray(".FIT").startsWith(bytes.mid(8))) {
        // The start of a FIT header, and no more.
        file.error = detail::cutShortText(bytes.size());
    } else {
        file.error = QStringLiteral("not a FIT, TCX or GPX file");
    }
    return file;
}

WatchFile decodeWatchFile(const QString& name, const QByteArray& bytes) {
    return decodeWatchFile(name, bytes, QTimeZone::systemTimeZone());
}

namespace {

WatchFile failedFile(const QString& name, const QString& why) {
    WatchFile file;
    file.name = name;
    file.format = formatFromName(name);
    file.error = why;
    return file;
}

QString tooBig(qint64 limit) {
    return QStringLiteral("too big to read (over %1 MB)").arg(limit >> 20);
}

// A plain watch file or a .gz of one.
WatchFile readOne(const QString& name, const QByteArray& bytes, const QTimeZone& zone) {
    if (!detail::isGzip(bytes)) return decodeWatchFile(name, bytes, zone);
    // Expansion stops at the single-file limit, and the name keeps its .gz so formatFromName still
    // finds the inner suffix.
    const detail::Expanded content = detail::gunzip(bytes, kMaxFileBytes);
    if (!content.error.isEmpty()) return failedFile(name, content.error);
    return decodeWatchFile(name, content.bytes, zone);
}

}  // namespace

std::vector<WatchFile> readWatchBytes(const QString& name, const QByteArray& bytes,
                                      const std::atomic_bool* cancel, const QTimeZone& zone) {
    if (!detail::isZip(bytes)) {
        // A plain or gzip input is held to the single-file limit; only a zip may reach
        // kMaxExpandedBytes.
        if (bytes.size() > kMaxFileBytes) return {failedFile(name, tooBig(kMaxFileBytes))};
        return {readOne(name, bytes, zone)};
    }
    if (bytes.size() > kMaxExpandedBytes) return {failedFile(name, tooBig(kMaxExpandedBytes))};
    const detail::ZipContents zip = detail::unzip(bytes, kMaxFileBytes, kMaxExpandedBytes, cancel);
    std::vector<WatchFile> files;
    for (const auto& member : zip.members) {
        if (cancel && cancel->load()) break;
        // Members are named under the archive, for example "week.zip/a/run.fit".
        const QString shown = name + u'/' + member.path;
        if (!member.content.error.isEmpty())
            files.push_back(failedFile(shown, member.content.error));
        else
            files.push_back(readOne(shown, member.content.bytes, zone));
    }
    // An archive error is added after the members read before it. The "no file" note is left out
    // when the run was cancelled, so a cancelled read can return an empty vector.
    if (!zip.error.isEmpty())
        files.push_back(failedFile(name, zip.error));
    else if (files.empty() && !(cancel && cancel->load()))
        files.push_back(failedFile(name, QStringLiteral("no FIT, TCX or GPX file in the archive")));
    return files;
}

std::vector<WatchFile> readWatchFiles(const QString& path, const std::atomic_bool* cancel,
                                      const QTimeZone& zone) {
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {failedFile(name, QStringLiteral("cannot be read: %1").arg(f.errorString()))};
    // Only an archive may be larger than one watch file; nothing too big is read.
    const QByteArray magic = f.peek(4);
    const qint64 limit = detail::isZip(magic) ? kMaxExpandedBytes : kMaxFileBytes;
    if (f.size() > limit) return {failedFile(name, tooBig(limit))};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {failedFile(name, QStringLiteral("cannot be read: %1").arg(f.errorString()))};
    return readWatchBytes(name, bytes, cancel, zone);
}

std::vector<WatchFile> readWatchFiles(const QString& path, const std::atomic_bool* cancel) {
    return readWatchFiles(path, cancel, QTimeZone::systemTimeZone());
}

}  // namespace kestrun::watch
