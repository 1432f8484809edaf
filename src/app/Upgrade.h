// "Upgrade from Kestrun v2": starts the upgrade tool of the program folder
// and ends this program, so the two never work on the same files at once.
#pragma once

#include <QString>

class QWidget;

namespace kestrun {

inline const QString kUpgradeProgram = QStringLiteral("ferrox3");

// The lines shown when the upgrade tool is not in the program folder.
QString upgradeMissingMessage();

// True when the tool was started (and the program asked to end).
bool startUpgradeTool(const QString& programDir, QWidget* parent);

}  // namespace kestrun
