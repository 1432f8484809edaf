/*
 * Starts the upgrade tool found in the programs folder, with the data folder as its argument, and
 * asks this program to quit once the tool is running. When the tool is absent or cannot be
 * started, a critical message names the problem and the program stays open.
 */
#include "app/LaunchUpgradeTool.h"

#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/SystemActions.h"

#include <QDir>
#include <QFileInfo>

namespace kestrun {

QString upgradeMissingMessage() {
    return QStringLiteral(
               "    The Upgrade system is not installed!\n"
               "\n"
               "If you need to upgrade Kestrun v2.x files\n"
               "download 'ferrox3' from '") +
           product::kWebSite + QStringLiteral("'.");
}

bool startUpgradeTool(const QString& programsDir, const QString& dataDir, QWidget* parent) {
    const QString program = QDir(programsDir).filePath(kUpgradeProgram);
    // A missing path and a folder of that name both fail this test.
    if (!QFileInfo(program).isFile()) {
        MessageBox::critical(parent, product::kName, upgradeMissingMessage());
        return false;
    }
    if (!SystemActions::current().startDetached(program, dataDir)) {
        // Ending now would leave the user with neither program.
        MessageBox::critical(parent, product::kName,
                             QStringLiteral("The Upgrade system \"%1\" could not be started.")
                                 .arg(QDir::toNativeSeparators(program)));
        return false;
    }
    SystemActions::current().quit();
    return true;
}

}  // namespace kestrun
