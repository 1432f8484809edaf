#include "logbook/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrun {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A folder's entry for a renamed file is durable only once the folder is flushed.
void syncFolderOf(const QByteArray& file) {
    QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Permission bits and owner of the file being replaced; for a new file the
// usual mode a program's new files get.
void takeAttributes(int fd, const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
        // Only root may give a file away; anyone may keep their own group.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, -1, st.st_gid) != 0) {
            // The copy keeps the caller as owner: nothing better is allowed.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
}

}  // namespace

QString replaceTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    if (info.isSymLink()) return info.symLinkTarget();  // a link to a file not made yet
    return path;
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(replaceTarget(path));
    QByteArray pattern = target + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return systemError(errno);
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(pattern.constData());
        return systemError(error);
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += n;
    }
    takeAttributes(fd, target);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return systemError(error);
    }
    if (::rename(pattern.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return systemError(error);
    }
    syncFolderOf(target);
    return {};
}

QString replaceFileWith(const QString& targetPath, const QString& temporary) {
    const QByteArray target = QFile::encodeName(targetPath);
    const QByteArray tmp = QFile::encodeName(temporary);
    const int fd = ::open(tmp.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ::unlink(tmp.constData());
        return systemError(error);
    }
    takeAttributes(fd, target);
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced) {
        ::unlink(tmp.constData());
        return systemError(syncError);
    }
    if (::rename(tmp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(tmp.constData());
        return systemError(error);
    }
    syncFolderOf(target);
    return {};
}

}  // namespace kestrun
