#include "ui/Pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

using namespace kestrun;

// Every number 1-47 draws its own colourful picture; other numbers none.
TEST(CalendarPictures, FortySevenDistinctColourPictures) {
    QSet<QByteArray> seen;
    int colourful = 0;
    for (int n = 1; n <= kCalendarPictures; ++n) {
        const QImage image =
            calendarPicture(n, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32)) << n;
        int opaque = 0;
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 128) continue;
                ++opaque;
                if (c.hsvSaturation() > 60) ++coloured;
            }
        }
        EXPECT_GT(opaque, 40) << "picture " << n << " is empty";
        if (coloured > 10) ++colourful;
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), kCalendarPictures);
    // A few are black and white by nature (the finish flag); a fallback font
    // without colour would leave them all so.
    EXPECT_GE(colourful, 40);
    EXPECT_TRUE(calendarPicture(0, 32).isNull());
    EXPECT_TRUE(calendarPicture(48, 32).isNull());
}
