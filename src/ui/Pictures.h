// The 47 calendar pictures a run can carry, numbered 1 to 47: the run entry
// screen, the type editor and the month calendar show the same set.
#pragma once

#include <QPixmap>

namespace kestrun {

constexpr int kCalendarPictures = 47;

// The picture drawn in a square of `size` pixels; a null pixmap for a
// number outside 1-47.
QPixmap calendarPicture(int number, int size);

}  // namespace kestrun
