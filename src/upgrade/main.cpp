// ferrox3: converts the data of one version-2 runner into a new logbook.
#include "logbook/DataFolder.h"
#include "ui/CommandLine.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "upgrade/JetReader.h"
#include "upgrade/UpgradeDesktop.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    // --help and --version answer without a window, even without a display.
    if (kestrun::answerCommandLine(argc, argv, QStringLiteral("ferrox3"))) return 0;
    QApplication app(argc, argv);
    // The data folder is also the current folder, as the old files are
    // looked for there at first.
    QString problem;
    const kestrun::DataFolders folders =
        kestrun::dataFoldersAtStart(QCoreApplication::applicationDirPath(), &problem);
    if (!problem.isEmpty()) {
        kestrun::MessageBox::critical(nullptr, kestrun::product::kName,
                                      problem + QStringLiteral("\n\nThe upgrade cannot start."));
        return 1;
    }
    QDir::setCurrent(folders.data);
    kestrun::upgrade::UpgradeDesktop desk(folders.data, &kestrun::upgrade::JetDatabase::open);
    desk.state().ExecutableDir = folders.programs;
    desk.showMaximized();
    return app.exec();
}
