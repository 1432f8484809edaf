// Readers of the XML watch files: TCX (activities with laps) and GPX (tracks).
#pragma once

#include "watchfiles/WatchFile.h"

namespace kestrun::watch::detail {

// True when the bytes look like XML (after a byte-order mark and blanks).
bool looksLikeXml(const QByteArray& bytes);

// Reads a TCX or GPX document into `file` (format, activities or error),
// never keeping more than `limits` allow, and stopping when `cancel` is set.
void readWatchXml(const QByteArray& bytes, WatchFile& file, const QTimeZone& zone,
                  const std::atomic_bool* cancel, const ReadLimits& limits);

}  // namespace kestrun::watch::detail
