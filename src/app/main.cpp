#include "app/DeskTop.h"
#include "app/Startup.h"
#include "help/ProductPicture.h"
#include "logbook/DataFolder.h"
#include "ui/AppState.h"
#include "ui/CommandLine.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace {

// Where the files live: beside the program, or in the per-user folder of a
// read-only install, filled on its first start. False after saying why.
bool setFolders(kestrun::AppState& state) {
    QString problem;
    const kestrun::DataFolders folders =
        kestrun::dataFoldersAtStart(QCoreApplication::applicationDirPath(), &problem);
    if (!problem.isEmpty()) {
        kestrun::MessageBox::critical(nullptr, kestrun::product::kName,
                                      problem + QStringLiteral("\n\nKestrun cannot start."));
        return false;
    }
    state.ProgramDir = folders.data;
    state.ResourceDir = folders.resources;
    state.ExecutableDir = folders.programs;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer without a window, even without a display.
    if (kestrun::answerCommandLine(argc, argv, QStringLiteral("kestrun"))) return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kestrun::product::kName);
    QApplication::setWindowIcon(kestrun::productIcon());

    // Read before start-up changes the working folder.
    const QStringList importFiles = kestrun::importArguments(QCoreApplication::arguments());

    kestrun::AppState state;
    if (!setFolders(state)) return 1;
    kestrun::DeskTop desk(state);
    desk.setRequestedLogbook(kestrun::logbookOnCommandLine(QCoreApplication::arguments()));
    if (!desk.start()) return 1;
    if (!importFiles.isEmpty()) {
        QTimer::singleShot(0, &desk, [&desk, importFiles] { desk.openImport(importFiles); });
    }

    // Machines without a display: save what the window shows, then end.
    const QString screenshot = qEnvironmentVariable("KESTRUN_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(2000, &desk, [&desk, screenshot] {
            const bool saved = desk.grab().save(screenshot, "PNG");
            QCoreApplication::exit(saved ? 0 : 2);
        });
    }
    // Start-up timing: end once the window is painted and the loop has
    // nothing left to do.
    if (qEnvironmentVariableIsSet("KESTRUN_QUIT_WHEN_IDLE")) {
        QTimer::singleShot(0, &desk, [] {
            QCoreApplication::processEvents();
            QCoreApplication::exit(0);
        });
    }
    return app.exec();
}
