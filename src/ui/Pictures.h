// The 47 calendar pictures a run can carry, numbered 1 to 47: the run entry
// screen, the type editor and the month calendar show the same set.
#pragma once

#include <QPixmap>

namespace kestrun {

constexpr int kCalendarPictures = 47;

// The picture drawn in a square of `size` logical pixels, with `ratio` device
// pixels to each (0: the screens' ratio), so it stays sharp on a scaled
// screen and on paper; a null pixmap for a number outside 1-47.
QPixmap calendarPicture(int number, int size, qreal ratio = 0);

}  // namespace kestrun
