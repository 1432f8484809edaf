#include "ui/Pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

using namespace kestrun::pictures;

namespace {

// True when some visible pixel is clearly coloured, not grey: a font
// fallback draws black-and-white glyphs.
bool hasColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread > 60) return true;
        }
    }
    return false;
}

}  // namespace

TEST(CalendarPictures, EveryNumberIsADistinctColourPicture) {
    QSet<QByteArray> seen;
    for (int n = 1; n <= kPictureCount; ++n) {
        const QPixmap picture = calendarPicture(n, 32);
        ASSERT_FALSE(picture.isNull()) << n;
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(32, 32)) << n;
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(hasColour(image)) << "picture " << n << " is not in colour";
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                               image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << "picture " << n << " repeats another";
        seen.insert(bytes);
    }
}

TEST(CalendarPictures, NumbersOutsideTheSetHaveNoPicture) {
    for (int n : {0, -1, kPictureCount + 1}) {
        EXPECT_TRUE(calendarPicture(n, 32).isNull()) << n;
        EXPECT_TRUE(pictureGlyph(n).isEmpty()) << n;
    }
    EXPECT_TRUE(calendarPicture(3, 0).isNull());
}

TEST(CalendarPictures, SameNumberAndSizeDrawTheSamePicture) {
    const QImage a = calendarPicture(12, 24).toImage();
    const QImage b = calendarPicture(12, 24).toImage();
    EXPECT_EQ(a, b);
    EXPECT_NE(calendarPicture(12, 24).toImage(), calendarPicture(13, 24).toImage());
}
