#include "logbook/LogbookLock.h"

#include "logbook/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace kestrun {

namespace {

int openLockFile(const QString& path, const QString& logbookPath) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw DbError(QStringLiteral("lock the logbook"), logbookPath,
                      QString::fromLocal8Bit(std::strerror(errno)));
    }
    return fd;
}

// flock, retried when a signal cuts it short; false when another holds it.
bool lock(int fd, int how) {
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

LogbookLock::LogbookLock(const QString& logbookPath) : path_(logbookPath) {
    const QFileInfo info(logbookPath);
    // Keyed by the file the path names, so two spellings of one path meet.
    const QString canonical = info.canonicalFilePath();
    const QFileInfo file(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    QDir folder(file.dir().filePath(QStringLiteral("locks")));
    if (!folder.mkpath(QStringLiteral("."))) {
        throw DbError(QStringLiteral("lock the logbook"), logbookPath,
                      QStringLiteral("the folder \"%1\" could not be made").arg(folder.path()));
    }
    openFd_ = openLockFile(folder.filePath(file.fileName() + QStringLiteral(".open")), path_);
    try {
        writerFd_ =
            openLockFile(folder.filePath(file.fileName() + QStringLiteral(".writer")), path_);
    } catch (...) {
        ::close(openFd_);
        throw;
    }
    // Held alone only while the logbook is replaced, which is soon over.
    bool open = lock(openFd_, LOCK_SH);
    for (int i = 0; !open && i < 30; ++i) {
        ::usleep(100 * 1000);
        open = lock(openFd_, LOCK_SH);
    }
    if (!open) {
        ::close(writerFd_);
        ::close(openFd_);
        throw DbError(QStringLiteral("open the logbook"), logbookPath,
                      QStringLiteral("it is being replaced in another window of Kestrun or by "
                                     "the upgrade"));
    }
    role_ = lock(writerFd_, LOCK_EX) ? Role::Writer : Role::Reader;
}

LogbookLock::~LogbookLock() {
    // Closing drops the locks.
    ::close(writerFd_);
    ::close(openFd_);
}

bool LogbookLock::holdAlone() {
    if (lock(openFd_, LOCK_EX)) return true;
    // A refused conversion may have dropped the shared lock: take it again.
    lock(openFd_, LOCK_SH);
    return false;
}

void LogbookLock::releaseAlone() {
    lock(openFd_, LOCK_SH);
}

QString readOnlyReason() {
    return QStringLiteral(
        "The logbook is open in another window of Kestrun, so it is read-only "
        "here.");
}

}  // namespace kestrun
