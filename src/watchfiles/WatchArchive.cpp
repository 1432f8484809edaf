/*
 * Recognises gzip and zip data by their first bytes and expands them in memory: gzip through zlib
 * into one byte array, zip through libarchive one member at a time, each wanted member handed to a
 * callback. Both read in 256 KiB chunks and check a byte limit and a cancel flag between chunks.
 * Any failure leaves the bytes empty and puts the reason in an error text built from the shared
 * too-big, cut-short and cancelled helpers.
 */
#include "watchfiles/WatchArchive.h"

#include "watchfiles/WatchTrack.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <memory>

namespace kestrun::watch::detail {

namespace {

// A watch file in the archive, not the resource copies a Mac adds beside it.
bool isWatchName(const QString& name) {
    const QString lower = name.toLower();
    // The name is lower-cased first, so both tests match in any case. Only the last path part is
    // tested for "._": "runs/._a.fit" is dropped, but "._runs/a.fit" is kept.
    if (lower.startsWith(u"__macosx/") || lower.section(u'/', -1).startsWith(u"._")) return false;
    return isWatchFileName(name);
}

}  // namespace

bool isGzip(const QByteArray& bytes) {
    return bytes.startsWith("\x1f\x8b");
}

bool isZip(const QByteArray& bytes) {
    // The second signature is the end-of-central-directory record, which is where an empty archive
    // begins.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

Expanded gunzip(const QByteArray& bytes, qint64 limit, const std::atomic_bool* cancel) {
    Expanded out;
    z_stream zs{};
    // 15 + 16: gzip wrapping only.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        out.error = QStringLiteral("cannot be read: out of memory");
        return out;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    constexpr qsizetype kChunk = 256 * 1024;
    int status = Z_OK;
    while (true) {
        // This test runs before each chunk, so the last chunk can take the output past `limit`.
        // The check after the loop catches a stream that ends just there.
        if (out.bytes.size() > limit) {
            out.error = tooBigText(limit);
            out.overLimit = true;
            break;
        }
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            out.error = cancelledText();
            break;
        }
        const qsizetype used = out.bytes.size();
        out.bytes.resize(used + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + used);
        zs.avail_out = uInt(kChunk);
        status = inflate(&zs, Z_NO_FLUSH);
        out.bytes.resize(used + kChunk - qsizetype(zs.avail_out));
        if (status == Z_STREAM_END) {
            // Another gzip member may follow; padding of zeros may too.
            while (zs.avail_in > 0 && *zs.next_in == 0) {
                ++zs.next_in;
                --zs.avail_in;
            }
            if (zs.avail_in == 0) break;
            if (inflateReset(&zs) != Z_OK) {
                out.error = QStringLiteral("damaged: the compressed data cannot be read");
                break;
            }
            continue;
        }
        // Z_BUF_ERROR with all input used means the stream stopped midway. The text names the
        // compressed length, e.g. "cut short at byte 1,024" for a 1,024-byte file.
        if (status == Z_BUF_ERROR && zs.avail_in == 0) {
            out.error = cutShortText(bytes.size());
            break;
        }
        if (status != Z_OK) {
            out.error = QStringLiteral("damaged: the compressed data cannot be read");
            break;
        }
    }
    if (out.bytes.size() > limit && out.error.isEmpty()) {
        out.error = tooBigText(limit);
        out.overLimit = true;
    }
    inflateEnd(&zs);
    // Partial output is never handed on: any error, including over-limit and cancel, leaves
    // `bytes` empty.
    if (!out.error.isEmpty()) out.bytes.clear();
    return out;
}

QString unzip(const QByteArray& bytes, qint64 memberLimit, const std::atomic_bool* cancel,
              const std::function<bool(ZipMember&&)>& use) {
    std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    auto failed = [&](const char* what) {
        const char* why = archive_error_string(a.get());
        return QStringLiteral("damaged: %1 (%2)")
            .arg(QLatin1String(what), QString::fromUtf8(why ? why : "unknown"));
    };
    if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        return failed("the archive cannot be read");
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    archive_entry* entry = nullptr;
    while (!cancelled()) {
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // Warnings are tolerated. Only codes below ARCHIVE_WARN end the whole archive.
        if (status < ARCHIVE_WARN) return failed("the archive cannot be read");
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        const QString path =
            utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(raw ? raw : "");
        // Folders, links and files not named as watch files are passed over unread; the next
        // header call moves past their data.
        if (archive_entry_filetype(entry) != AE_IFREG || !isWatchName(path)) continue;

        ZipMember member;
        member.path = path;
        constexpr qsizetype kChunk = 256 * 1024;
        while (true) {
            // Cancelling in the middle of a member drops that member without calling `use` and
            // reports no archive error.
            if (cancelled()) return {};
            const qsizetype used = member.content.bytes.size();
            member.content.bytes.resize(used + kChunk);
            const la_ssize_t n =
                archive_read_data(a.get(), member.content.bytes.data() + used, kChunk);
            if (n < 0) {
                const char* why = archive_error_string(a.get());
                member.content.error = QStringLiteral("damaged: %1")
                                           .arg(QString::fromUtf8(why ? why : "cannot be read"));
                break;
            }
            member.content.bytes.resize(used + n);
            // The size is checked after each chunk, so a member stops at most one chunk past
            // `memberLimit`. A member of exactly `memberLimit` bytes still ends normally on the
            // next zero-length read.
            if (member.content.bytes.size() > memberLimit) {
                member.content.error = tooBigText(memberLimit);
                member.content.overLimit = true;
                break;
            }
            if (n == 0) break;
        }
        if (!member.content.error.isEmpty()) member.content.bytes.clear();
        // A damaged or oversized member is still handed over with its error, so the caller can
        // report it. Only `use` returning false stops the walk.
        if (!use(std::move(member))) break;
    }
    return {};
}

}  // namespace kestrun::watch::detail
