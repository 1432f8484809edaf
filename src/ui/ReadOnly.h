// A logbook open read-only (another window of Kestrun writes to it): every
// command that would change it says why it does nothing.
#pragma once

class QWidget;

namespace kestrun {

struct Session;

// True, after telling the user why, when the current logbook may not be
// changed here; false when it may.
bool writesRefused(const Session& state, QWidget* parent);

}  // namespace kestrun
