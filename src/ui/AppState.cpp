#include "ui/AppState.h"

#include <QDir>

namespace kestrun {

QString AppState::filePath(const QString& name) const {
    return QDir(ProgramDir).filePath(name);
}

}  // namespace kestrun
