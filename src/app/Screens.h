// The screens the desktop can open, by kind. A screen that is not listed
// here is not part of the program yet: the commands that would open it are
// disabled.
#pragma once

#include "ui/DesktopApi.h"

#include <functional>
#include <map>
#include <optional>
#include <variant>

class QWidget;

namespace kestrun {

struct AppState;

// Reset Totals with a list preselected.
struct ResetRequest {
    int ListKind = 1;
};

// One opening of a screen: what it is opened for, and what it answers.
struct ScreenCall {
    std::variant<std::monostate, RunRequest, CatalogRequest, EventRequest, LogbookMode,
                 ResetRequest>
        request;
    std::optional<qint64> saved;   // the id a modal editor saved
    bool changed = false;          // the search dialog changed the search
    std::function<void()> closed;  // after a screen that stays open has closed

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&request);
    }
};

// Opens one screen for its call; modal screens return when they close.
using ScreenOpener =
    std::function<void(AppState& state, DesktopApi& desktop, QWidget* parent, ScreenCall& call)>;
using ScreenOpeners = std::map<Screen, ScreenOpener>;

// Every screen of the program except the desktop's own (About, help).
ScreenOpeners programScreens();

}  // namespace kestrun
