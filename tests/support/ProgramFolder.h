// A temporary program folder with its own copy of freshly made data files,
// report templates and help files, so each test works on files nobody else
// has used and leaves the build untouched. The programs are not copied.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kestrun::test {

class ProgramFolder {
  public:
    // Copies the freshly made program files.
    ProgramFolder();
    // An empty folder.
    struct Empty {};
    explicit ProgramFolder(Empty);

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;

    // The program files as the build makes them afresh for the tests; never
    // the program folder a runner uses, whose files that use changes.
    static QString freshProgramDir();
    // The shared fixtures folder beside the project (or the one the
    // environment variable KESTRUN_SHARED_DIR names), or empty when absent.
    static QString sharedDir();

  private:
    QTemporaryDir dir_;
};

}  // namespace kestrun::test
