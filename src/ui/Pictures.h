// The calendar pictures: one set of small colour pictures numbered 1-47,
// shared by the run entry screen, the type editor and the month calendar,
// so a run shows the same picture everywhere. Number 0 is "no picture".
#pragma once

#include <QPixmap>
#include <QString>

namespace kestrun::pictures {

inline constexpr int kPictureCount = 47;

// The picture as a square pixmap of size x size pixels (device-independent);
// a null pixmap for 0 or a number outside 1-47. Drawn from glyphs of the
// "Noto Color Emoji" font and cached, so repeated calls are cheap.
QPixmap calendarPicture(int number, int size);

// The glyph behind a picture (for tooltips and tests); empty outside 1-47.
QString pictureGlyph(int number);

}  // namespace kestrun::pictures
