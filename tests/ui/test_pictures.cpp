#include "ui/Pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QtMath>

#include <algorithm>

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

// On a screen at 1.5 or 2 times the scale, and scaled onto paper, a picture
// has as many device pixels as it covers: drawn anew, not blown up.
TEST(CalendarPictures, DrawnAtTheDevicePixelRatio) {
    for (const qreal ratio : {1.25, 1.5, 2.0}) {
        const QPixmap picture = calendarPicture(1, 32, ratio);
        EXPECT_EQ(picture.size(), QSize(qCeil(32 * ratio), qCeil(32 * ratio))) << ratio;
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32)) << ratio;
        // Edges as fine as the device pixels: a blown-up 32 picture would
        // repeat its rows.
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        int repeated = 0;
        for (int y = 1; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            if (std::none_of(row, row + image.width(), [](QRgb p) { return qAlpha(p) > 0; }))
                continue;
            ++drawn;
            if (std::equal(row, row + image.width(),
                           reinterpret_cast<const QRgb*>(image.constScanLine(y - 1))))
                ++repeated;
        }
        EXPECT_GT(drawn, 32 * ratio / 2) << ratio;
        EXPECT_LT(repeated, drawn / 4) << ratio;
    }
}
