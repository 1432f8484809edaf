// Compressed watch files: a .gz of one file (zlib), a .zip of several
// (libarchive). Both stop at a size limit instead of filling the memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

namespace kestrun::watch::detail {

bool isGzip(const QByteArray& bytes);
bool isZip(const QByteArray& bytes);

struct Expanded {
    QByteArray bytes;
    QString error;  // empty when read whole
};

// The content of a gzip stream (several members follow one another), at
// most `limit` bytes.
Expanded gunzip(const QByteArray& bytes, qint64 limit);

struct ZipMember {
    QString path;  // inside the archive
    Expanded content;
};

struct ZipContents {
    std::vector<ZipMember> members;
    QString error;  // about the archive as a whole; members read before it are kept
};

// The regular files of a zip archive whose names say they are watch files
// (.fit, .tcx, .gpx, and those with .gz), each at most `memberLimit` bytes,
// all together at most `totalLimit`. `cancel` is polled between members.
ZipContents unzip(const QByteArray& bytes, qint64 memberLimit, qint64 totalLimit,
                  const std::atomic_bool* cancel);

}  // namespace kestrun::watch::detail
