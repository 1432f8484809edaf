// The controls of the run entry screen, by their names.
#pragma once

#include "runentry/CatalogPicker.h"
#include "runentry/LapGrid.h"
#include "runentry/RunLog.h"
#include "ui_LapGrid.h"
#include "ui_RunLog.h"

#include <functional>

namespace kestrun {

// Calls the handlers when a widget gets or loses the keyboard focus (a lost
// focus to the widget's own drop-down list does not count).
void onFocus(QWidget* widget, std::function<void()> gotFocus, std::function<void()> lostFocus);
// Removes them all: a screen that is closing answers no focus changes.
void dropFocusHandlers(QWidget* screen);

// The buttons of the picture chooser, by picture number (0 is "None").
std::array<QPushButton*, 48> pictureButtons(const Ui::RunLog& form);

}  // namespace kestrun
