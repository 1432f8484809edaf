// A temporary copy of the built program folder, so each test works on its
// own data files and leaves the build untouched.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kestrun::test {

class ProgramFolder {
  public:
    // Copies the data files of the built program folder (not the programs).
    ProgramFolder();
    // An empty folder.
    struct Empty {};
    explicit ProgramFolder(Empty);

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;

    // The folder the build assembled.
    static QString builtProgramDir();
    // The shared fixtures folder beside the project, or empty when absent.
    static QString sharedDir();

  private:
    QTemporaryDir dir_;
};

}  // namespace kestrun::test
