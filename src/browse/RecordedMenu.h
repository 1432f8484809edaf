// The context menu of a run imported from a watch file, on the calendars'
// days and the runs list: "Show Recorded Data...". Runs without recorded
// data get no menu.
#pragma once

#include "logbook/Ids.h"

#include <QPoint>

class QWidget;

namespace kestrun {

struct Session;
class DesktopApi;

// Pops the menu up at globalPos over `over` when the run has recorded data;
// false (and no menu) when it has none or it could not be read (told).
bool popUpRecordedMenu(Session& state, DesktopApi& desktop, QWidget* over, RunId run,
                       const QPoint& globalPos);

}  // namespace kestrun
