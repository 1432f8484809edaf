// One writer per logbook across processes. Every program that has a
// logbook open holds a shared lock on a side file in the logbook's folder
// ("locks/<logbook>.open"); the first one also holds the writer's lock
// ("locks/<logbook>.writer") and the others open the logbook read-only.
// A program that replaces the file (a snapshot put back, an upgrade over
// the logbook) holds it alone meanwhile. The system drops the locks of a
// process that ends, however it ends, so a killed program never blocks the
// next one.
#pragma once

#include <QString>

#include <memory>

namespace kestrun {

class LogbookLock {
  public:
    enum class Role { Writer, Reader };

    // Takes the locks for the logbook at path. Throws DbError when the lock
    // files cannot be made (a folder that cannot be written), or when the
    // logbook stays held alone by another program for three seconds.
    explicit LogbookLock(const QString& logbookPath);
    LogbookLock(const LogbookLock&) = delete;
    LogbookLock& operator=(const LogbookLock&) = delete;
    ~LogbookLock();

    const QString& logbookPath() const { return path_; }
    Role role() const { return role_; }
    bool isWriter() const { return role_ == Role::Writer; }

    // For replacing the file: true when no other program has the logbook
    // open; this one then holds it alone until release is called.
    bool holdAlone();
    // Back to an ordinary holder after holdAlone.
    void releaseAlone();

  private:
    QString path_;
    int openFd_ = -1;
    int writerFd_ = -1;
    Role role_ = Role::Reader;
};

// The text a read-only window gives for every command that would write.
QString readOnlyReason();

}  // namespace kestrun
