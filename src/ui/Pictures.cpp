/*
 * Draws the numbered calendar pictures as emoji glyphs in transparent square pixmaps, and caches
 * each combination of device size, logical size and number so it is painted once.
 */
#include "ui/Pictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QtMath>

namespace kestrun {

namespace {

// Glyphs of the colour emoji font: running, weather, places, moods, awards.
const char32_t kGlyphs[kCalendarPictures] = {
    0x1F3C3, 0x1F45F, 0x2600,  0x1F324, 0x26C5,  0x1F327, 0x26C8,  0x2744,  0x1F32C, 0x1F321,
    0x1F332, 0x26F0,  0x1F3D6, 0x1F3D9, 0x1F309, 0x1F6E4, 0x1F3C1, 0x1F3C6, 0x1F947, 0x1F948,
    0x1F949, 0x1F3C5, 0x23F1,  0x1F4AA, 0x1F60A, 0x1F613, 0x1F634, 0x1F922, 0x1F915, 0x2764,
    0x1F382, 0x1F384, 0x1F383, 0x1F389, 0x2B50,  0x1F525, 0x1F4A7, 0x1F415, 0x1F6B4, 0x1F3CA,
    0x1F3CB, 0x1F9D8, 0x26BD,  0x1F3BE, 0x1F6B6, 0x1F697, 0x2708,
};

}  // namespace

QPixmap calendarPicture(int number, int size, qreal ratio) {
    // Numbers are 1-based into kGlyphs; a zero or negative size also gives the null pixmap.
    if (number < 1 || number > kCalendarPictures || size <= 0) return {};
    if (ratio <= 0) ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Ratios are held to 1-16, so a ratio of 0.5 is drawn at 1.
    ratio = qBound(1.0, ratio, 16.0);
    // Rounded up to whole device pixels: a size of 10 at ratio 1.25 gives 13 pixels.
    const int pixels = qCeil(size * ratio);
    static QHash<quint64, QPixmap> cache;
    // Packs device pixels, logical size and number into one key, so a picture drawn for another
    // screen ratio is cached apart; for example 48 pixels, size 32, number 5.
    const quint64 key = (quint64(pixels) << 24) | (quint64(size) << 8) | quint64(number);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    QPixmap pixmap(pixels, pixels);
    // The ratio actually used after rounding: 13 pixels for size 10 gives 1.3, so the painter
    // below works in logical units.
    pixmap.setDevicePixelRatio(pixels / double(size));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The family is named: font fallback would pick black-and-white glyphs.
    QFont font(QStringLiteral("Noto Color Emoji"));
    // Three quarters of the square leaves room around the glyph: size 32 gives a 24-pixel font,
    // and no size drops below 4.
    font.setPixelSize(qMax(4, size * 3 / 4));
    painter.setFont(font);
    const char32_t glyph = kGlyphs[number - 1];
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

}  // namespace kestrun
