// "Upgrade from Kestrun v2": starts the upgrade tool of the program folder
// and ends this program, so the two never work on the same files at once.
#pragma once

#include <QString>

class QWidget;

namespace kestrun {

inline const QString kUpgradeProgram = QStringLiteral("ferrox3");

// The lines shown when the upgrade tool is not beside this program.
QString upgradeMissingMessage();

// Starts the tool of programsDir in the data folder. True when it was
// started (and the program asked to end).
bool startUpgradeTool(const QString& programsDir, const QString& dataDir, QWidget* parent);

}  // namespace kestrun
