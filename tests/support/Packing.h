// Packs bytes as the watch's companions do, for tests: a .gz (zlib's gzip
// framing) and a .zip (libarchive), both in memory.
#pragma once

#include <QByteArray>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <utility>
#include <vector>

namespace kestrun::test {

// Compresses with zlib at level 9; the window bits 15 + 16 ask for gzip framing (header and
// trailer) instead of a bare zlib stream. The buffer is deflateBound's worst case plus 32 spare
// bytes, so one deflate call with Z_FINISH must reach Z_STREAM_END. A failed step is reported
// through EXPECT, and a value is still returned.
inline QByteArray gzip(const QByteArray& bytes) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&zs, uLong(bytes.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes deflate actually wrote.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Writes each member as a regular file with mode 0644 into a fixed 4 MiB buffer (4 << 20 =
// 4,194,304 bytes), so the whole archive must fit in that. `used` receives the count of bytes
// written.
inline QByteArray zip(const std::vector<std::pair<const char*, QByteArray>>& members) {
    std::vector<char> buffer(4 << 20);
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    EXPECT_EQ(archive_write_open_memory(a, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
    for (const auto& [name, bytes] : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name);
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, bytes.size());
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK);
        EXPECT_EQ(archive_write_data(a, bytes.constData(), size_t(bytes.size())), bytes.size());
        archive_entry_free(e);
    }
    // Closing writes the end of the archive, so it comes before `used` is read for the result.
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buffer.data(), qsizetype(used));
}

}  // namespace kestrun::test
