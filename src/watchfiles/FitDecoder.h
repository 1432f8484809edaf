// Decoder of FIT activity files, over the published protocol: file header
// and checksums, definition and data messages in either byte order,
// compressed-timestamp headers, developer fields (skipped), invalid values.
#pragma once

#include "watchfiles/WatchFile.h"

namespace kestrun::watch::detail {

// True when the bytes begin with a FIT file header.
bool looksLikeFit(const QByteArray& bytes);

// Reads a FIT file into `file` (activities or error). Never reads past `bytes`,
// never keeps more than `limits` allow, and stops when `cancel` is set.
void readFit(const QByteArray& bytes, WatchFile& file, const QTimeZone& zone,
             const std::atomic_bool* cancel, const ReadLimits& limits);

}  // namespace kestrun::watch::detail
