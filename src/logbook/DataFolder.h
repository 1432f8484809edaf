// Where the programs keep the runner's files. The program folder holds them
// while it can be written (a folder the runner unpacked or built). A
// read-only install (a program folder that cannot be written, or programs
// in a bin/ folder with share/kestrun/ beside it) keeps them in the
// per-user data folder instead, which its first start fills from the
// files shipped with the program. Nothing is ever written beside a
// read-only program.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrun {

struct DataFolders {
    QString programs;   // kestrun and ferrox3
    QString data;       // defaults, runners file, logbooks, snapshots, locks
    QString resources;  // shipped files only read: report templates, help, map
    bool perUser = false;
};

// The files a new per-user data folder receives: the runners file, the
// defaults file, the empty logbook and the sample logbook.
QStringList seededFiles();

// The standard per-user data folder, the same for both programs.
QString perUserDataFolder();

// True when a file can be made (and removed again) in the folder.
bool folderIsWritable(const QString& folder);

using WritableCheck = std::function<bool(const QString& folder)>;

// The decision alone, for a program in executableDir.
DataFolders chooseDataFolders(const QString& executableDir, const QString& perUserDir,
                              const WritableCheck& writable = folderIsWritable);

// Copies each seeded file that the data folder lacks from the resources,
// under a scratch name first and then by a rename that never replaces an
// existing file. Nothing to do when the data folder is the program folder.
// Returns what could not be done, in plain words; empty on success.
QString seedDataFolder(const DataFolders& folders);

// Both steps, as the programs start: the folders for the program in
// executableDir, with the per-user folder made and seeded when it is used.
// `problem` receives what went wrong while seeding (empty when nothing).
DataFolders dataFoldersAtStart(const QString& executableDir, QString* problem);

// A shipped file the runner may override: the data folder's copy when there
// is one, else the resources' file.
QString resourceFile(const DataFolders& folders, const QString& name);

}  // namespace kestrun
