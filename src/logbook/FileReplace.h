// Replacing a data file without ever leaving it half-written: the new
// contents go to a temporary file in the same folder, reach the disk, take
// over the old file's permission bits (and owner where allowed), and then
// replace it by one atomic rename. A symbolic link keeps pointing at the
// file it names, which is what gets replaced.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrun {

// The file a path names after following symbolic links; the path itself
// when nothing exists there yet.
QString replaceTarget(const QString& path);

// Writes the bytes as the new contents of path. Returns an empty string on
// success, otherwise what went wrong in plain words (the old file is then
// untouched).
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

// Moves the finished temporary file over target (both in one folder): gives
// it target's permission bits and owner, flushes it, renames it, flushes the
// folder. Empty on success, otherwise what went wrong; the temporary file is
// removed on failure.
QString replaceFileWith(const QString& target, const QString& temporary);

}  // namespace kestrun
