// A length limit on a box restricts what the runner types, never what the
// program puts there: names read from files, results and paths stay whole.
// QLineEdit::maxLength cuts both, so the limit is kept here instead.
#pragma once

class QLineEdit;
class QWidget;

namespace kestrun {

// Typing (and pasting) may not make the box's text longer than `limit`
// characters; text set by the program is never cut, and a text that is
// already longer can still be shortened.
void limitTyping(QLineEdit* edit, int limit);

// Moves the maxLength of every line edit under `form` (as a .ui file or the
// screen's code set it) into a typing limit. Call once the form is built.
void limitTypingOfAll(QWidget* form);

}  // namespace kestrun
