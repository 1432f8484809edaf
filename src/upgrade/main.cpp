// ferrox3: converts the data of one version-2 runner into a new logbook.
#include "upgrade/JetReader.h"
#include "upgrade/UpgradeDesktop.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program folder is the folder of this program; it is also the
    // current folder, as the old files are looked for beside it at first.
    const QString programDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programDir);
    kestrun::upgrade::UpgradeDesktop desk(programDir, &kestrun::upgrade::JetDatabase::open);
    desk.showMaximized();
    return app.exec();
}
