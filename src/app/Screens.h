// The screens the desktop can open, by kind. A screen that is not listed
// here is not part of the program yet: the commands that would open it are
// disabled.
#pragma once

#include "ui/DesktopApi.h"

#include <functional>
#include <map>

class QWidget;

namespace kestrun {

struct AppState;

// Opens one screen for the request already in AppState; modal screens
// return when they close.
using ScreenOpener = std::function<void(AppState& state, DesktopApi& desktop, QWidget* parent)>;
using ScreenOpeners = std::map<Screen, ScreenOpener>;

// Every screen of the program except the desktop's own (About, help).
ScreenOpeners programScreens();

}  // namespace kestrun
