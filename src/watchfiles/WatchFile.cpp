/*
 * Routes the bytes of a file on disk or in memory to the right reader and hands each resulting
 * watch file to a callback as soon as it is done. readWatchFiles opens only regular files and
 * refuses oversize ones before reading. It passes the bytes to readWatchBytes, which sends a zip
 * to readArchive and anything else to readOne. readOne expands a .gz and calls decodeWatchFile,
 * which picks the FIT or XML decoder from the content. Inside an archive, one budget spent by
 * every member and every expansion caps all layers together, and a run count caps the activities.
 */
#include "watchfiles/WatchFile.h"

#include "watchfiles/FitDecoder.h"
#include "watchfiles/WatchArchive.h"
#include "watchfiles/WatchTrack.h"
#include "watchfiles/WatchXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    // The wall-clock reading at the start, held with its fixed offset: as a
    // time of this machine's zone it could fall into a daylight-saving gap.
    return startUtc.toOffsetFromUtc(utcOffsetSeconds);
}

QString byteCountText(qint64 bytes) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    // With the number options cleared, group separators are kept, so 18432 prints as "18,432"
    // whatever this machine's locale.
    english.setNumberOptions({});
    return english.toString(bytes);
}

namespace {

Format formatFromName(const QString& name) {
    QString lower = name.toLower();
    if (lower.endsWith(u".gz")) lower.chop(3);
    if (lower.endsWith(u".tcx")) return Format::Tcx;
    if (lower.endsWith(u".gpx")) return Format::Gpx;
    // Any name not ending in .tcx or .gpx, after one .gz is cut off, is taken as FIT.
    // decodeWatchFile sets FIT again when the content is FIT.
    return Format::Fit;
}

}  // namespace

WatchFile decodeWatchFile(const QString& name, const QByteArray& bytes, const QTimeZone& zone,
                          const std::atomic_bool* cancel, const ReadLimits& limits) {
    WatchFile file;
    file.name = name;
    file.format = formatFromName(name);
    if (bytes.size() > limits.fileBytes) {
        // Neither kept nor summed: the runner only needs to hear why.
        file.error = detail::tooBigText(limits.fileBytes);
        return file;
    }
    if (detail::looksLikeFit(bytes)) {
        file.format = Format::Fit;
        detail::readFit(bytes, file, zone, cancel, limits);
    } else if (detail::looksLikeXml(bytes)) {
        detail::readWatchXml(bytes, file, zone, cancel, limits);
    } else if (bytes.isEmpty()) {
        // This test comes before the short-header case, which reads bytes[0]. In that case, for a
        // file of at most 8 bytes, mid(8) is empty and so a prefix of ".FIT": a 5-byte file
        // starting with 14 reports "cut short at byte 5".
        file.error = QStringLiteral("empty file");
    } else if (bytes.size() < 12 && (bytes[0] == 12 || bytes[0] == 14) &&
               QByteArray(".FIT").startsWith(bytes.mid(8))) {
        // The start of a FIT header, and no more.
        file.error = detail::cutShortText(bytes.size());
    } else {
        file.error = QStringLiteral("not a FIT, TCX or GPX file");
    }
    // Only a file that was read is kept: a refused one is not imported.
    if (file.error.isEmpty()) {
        file.content = bytes;
        // The hash and the copy are of the bytes passed in, which for a .gz are the expanded
        // content.
        file.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    } else {
        // Any activities a decoder filled before failing are dropped, so a file with an error
        // carries none.
        file.activities.clear();
    }
    return file;
}

WatchFile decodeWatchFile(const QString& name, const QByteArray& bytes) {
    return decodeWatchFile(name, bytes, QTimeZone::systemTimeZone());
}

QString cancelledText() {
    return QStringLiteral("not read: cancelled");
}

bool isWatchFileName(const QString& name) {
    QString lower = name.toLower();
    if (lower.endsWith(u".gz")) lower.chop(3);
    return lower.endsWith(u".fit") || lower.endsWith(u".tcx") || lower.endsWith(u".gpx");
}

bool isImportableName(const QString& name) {
    return isWatchFileName(name) || name.endsWith(u".zip", Qt::CaseInsensitive);
}

namespace {

WatchFile failedFile(const QString& name, const QString& why) {
    WatchFile file;
    file.name = name;
    file.format = formatFromName(name);
    file.error = why;
    return file;
}

QString archiveTooBig(qint64 limit) {
    // Shifting by 20 gives whole mebibytes rounded down, so the default 256 MiB reads "256 MB".
    return QStringLiteral("the archive expands past %1 MB").arg(limit >> 20);
}

bool isCancelled(const std::atomic_bool* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// A plain watch file or a .gz of one. What it expands to is taken from
// `budget`; a .gz that would overrun it is stopped there.
WatchFile readOne(const QString& name, const QByteArray& bytes, const QTimeZone& zone,
                  const std::atomic_bool* cancel, const ReadLimits& limits, qint64& budget) {
    if (!detail::isGzip(bytes)) return decodeWatchFile(name, bytes, zone, cancel, limits);
    // A .gz may expand no further than one file's limit or what is left of the budget, whichever
    // is smaller.
    const qint64 limit = std::min(limits.fileBytes, budget);
    const detail::Expanded content = detail::gunzip(bytes, limit, cancel);
    if (content.overLimit) {
        // Charging limit + 1 makes an overrun always show. Example: with 10 MiB of budget left and
        // a 64 MiB file limit, the limit is 10 MiB and the budget ends at -1, so readArchive
        // stops. The text still names the file limit.
        budget -= limit + 1;
        return failedFile(name, detail::tooBigText(limits.fileBytes));
    }
    budget -= content.bytes.size();
    if (!content.error.isEmpty()) return failedFile(name, content.error);
    return decodeWatchFile(name, content.bytes, zone, cancel, limits);
}

// The members of a zip archive, one at a time.
void readArchive(const QString& name, const QByteArray& bytes, const std::atomic_bool* cancel,
                 const QTimeZone& zone, const std::function<void(WatchFile&&)>& use,
                 const ReadLimits& limits) {
    qint64 budget = limits.archiveBytes;
    int runs = 0;
    bool any = false;
    QString stop;
    QString error = detail::unzip(bytes, limits.fileBytes, cancel, [&](detail::ZipMember&& m) {
        const QString shown = name + u'/' + m.path;
        // The zip's own layer counts, and then what a .gz member expands to.
        budget -= m.content.overLimit ? limits.fileBytes + 1 : m.content.bytes.size();
        WatchFile file = m.content.error.isEmpty()
                             ? readOne(shown, m.content.bytes, zone, cancel, limits, budget)
                             : failedFile(shown, m.content.error);
        m.content.bytes.clear();
        // The tests run in this order: budget, cancel, run count. A member that trips any of them
        // is dropped, not handed to `use`.
        if (budget < 0) {
            stop = archiveTooBig(limits.archiveBytes);
            return false;
        }
        if (isCancelled(cancel)) return false;
        // Each file counts as at least one run, so failed files and files without activities also
        // use up the limit. With a limit of 1,000 and 999 counted, a file of 3 runs makes 1,002
        // and stops the archive.
        runs += std::max<int>(1, int(file.activities.size()));
        if (runs > limits.activities) {
            stop = QStringLiteral("more than %1 runs in the archive: the rest were not read")
                       .arg(byteCountText(limits.activities));
            return false;
        }
        any = true;
        use(std::move(file));
        return true;
    });
    // An archive error from unzip wins over a stop set by the callback. Either one becomes a
    // single last failed entry under the archive's own name; a cancelled archive gets no closing
    // entry.
    if (error.isEmpty()) error = stop;
    if (!error.isEmpty())
        use(failedFile(name, error));
    else if (!any && !isCancelled(cancel))
        use(failedFile(name, QStringLiteral("no FIT, TCX or GPX file in the archive")));
}

}  // namespace

void readWatchBytes(const QString& name, const QByteArray& bytes, const std::atomic_bool* cancel,
                    const QTimeZone& zone, const std::function<void(WatchFile&&)>& use,
                    const ReadLimits& limits) {
    // A zip may be as large as the archive budget; anything else must fit one file's limit. A lone
    // .gz starts with a budget of that same limit, so it expands to at most `limits.fileBytes`.
    if (detail::isZip(bytes)) {
        if (bytes.size() > limits.archiveBytes)
            return use(failedFile(name, detail::tooBigText(limits.archiveBytes)));
        return readArchive(name, bytes, cancel, zone, use, limits);
    }
    if (bytes.size() > limits.fileBytes)
        return use(failedFile(name, detail::tooBigText(limits.fileBytes)));
    qint64 budget = limits.fileBytes;
    use(readOne(name, bytes, zone, cancel, limits, budget));
}

std::vector<WatchFile> readWatchBytes(const QString& name, const QByteArray& bytes,
                                      const std::atomic_bool* cancel, const QTimeZone& zone,
                                      const ReadLimits& limits) {
    std::vector<WatchFile> files;
    readWatchBytes(
        name, bytes, cancel, zone, [&files](WatchFile&& f) { files.push_back(std::move(f)); },
        limits);
    return files;
}

void readWatchFiles(const QString& path, const std::atomic_bool* cancel, const QTimeZone& zone,
                    const std::function<void(WatchFile&&)>& use, const ReadLimits& limits) {
    const QString name = QFileInfo(path).fileName();
    const auto cannotRead = [&](int error) {
        use(failedFile(name, QStringLiteral("cannot be read: %1").arg(qt_error_string(error))));
    };
    const QString notAFile =
        QStringLiteral("not an ordinary file: a folder, a device or a pipe is not read");
    // Opened without waiting, and looked at before anything is read: a pipe
    // would wait for a writer for ever, a device never ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return cannotRead(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved first because close may change it.
        const int error = errno;
        ::close(fd);
        return cannotRead(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return use(failedFile(name, notAFile));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking was restored just above, now that the file is known to be regular. QFile takes over
    // the descriptor and, with AutoCloseHandle, closes it itself.
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return use(failedFile(name, QStringLiteral("cannot be read: %1").arg(f.errorString())));
    }
    // Only an archive may be larger than one watch file; nothing too big is
    // read, even when the file grows while it is read.
    const QByteArray magic = f.peek(4);
    // peek leaves the four bytes unread, so the read below still starts at byte 0.
    const qint64 limit = detail::isZip(magic) ? limits.archiveBytes : limits.fileBytes;
    if (f.size() > limit) return use(failedFile(name, detail::tooBigText(limit)));
    // One byte past the limit is asked for, so a file that grew after the size check is caught by
    // the test below instead of being cut off silently.
    const QByteArray bytes = f.read(limit + 1);
    if (f.error() != QFileDevice::NoError)
        return use(failedFile(name, QStringLiteral("cannot be read: %1").arg(f.errorString())));
    if (bytes.size() > limit) return use(failedFile(name, detail::tooBigText(limit)));
    f.close();
    readWatchBytes(name, bytes, cancel, zone, use, limits);
}

std::vector<WatchFile> readWatchFiles(const QString& path, const std::atomic_bool* cancel,
                                      const QTimeZone& zone) {
    std::vector<WatchFile> files;
    readWatchFiles(path, cancel, zone, [&files](WatchFile&& f) { files.push_back(std::move(f)); });
    return files;
}

std::vector<WatchFile> readWatchFiles(const QString& path, const std::atomic_bool* cancel) {
    return readWatchFiles(path, cancel, QTimeZone::systemTimeZone());
}

}  // namespace kestrun::watch
