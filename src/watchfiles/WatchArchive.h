// Compressed watch files: a .gz of one file (zlib), a .zip of several
// (libarchive). Both stop at a size limit instead of filling the memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace kestrun::watch::detail {

bool isGzip(const QByteArray& bytes);
bool isZip(const QByteArray& bytes);

struct Expanded {
    QByteArray bytes;
    QString error;           // empty when read whole
    bool overLimit = false;  // stopped at the limit
};

// The content of a gzip stream (several members follow one another), at
// most `limit` bytes. `cancel` is polled as it expands.
Expanded gunzip(const QByteArray& bytes, qint64 limit, const std::atomic_bool* cancel = nullptr);

struct ZipMember {
    QString path;  // inside the archive
    Expanded content;
};

// Reads the regular files of a zip archive whose names say they are watch
// files (.fit, .tcx, .gpx, and those with .gz) one at a time, each at most
// `memberLimit` bytes: each is handed to `use` and dropped before the next
// is read; `use` returns false to stop there. `cancel` is polled as the
// members are read. Gives what went wrong with the archive as a whole;
// empty when it was read to its end or stopped.
QString unzip(const QByteArray& bytes, qint64 memberLimit, const std::atomic_bool* cancel,
              const std::function<bool(ZipMember&&)>& use);

}  // namespace kestrun::watch::detail
