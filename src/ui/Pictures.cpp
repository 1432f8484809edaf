#include "ui/Pictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

namespace kestrun::pictures {

namespace {

// Running, weather, places, seasons, feelings: pictures a runner puts on a
// day. The order is the numbering; never reorder (runs store the number).
constexpr char32_t kGlyphs[kPictureCount] = {
    U'\U0001F3C3', U'\U0001F45F', U'\U00002600', U'\U000026C5', U'\U0001F327', U'\U00002744',
    U'\U0001F308', U'\U000026F0', U'\U0001F332', U'\U0001F3D6', U'\U0001F3BD', U'\U0001F3C6',
    U'\U0001F947', U'\U0001F948', U'\U0001F949', U'\U00002764', U'\U00002B50', U'\U0001F389',
    U'\U0001F382', U'\U0001F384', U'\U0001F383', U'\U0001F319', U'\U000026A1', U'\U0001F32C',
    U'\U0001F30A', U'\U0001F6B4', U'\U0001F3CA', U'\U0001F9D8', U'\U0001F3CB', U'\U0001F9E2',
    U'\U0001F415', U'\U0001F338', U'\U0001F342', U'\U0001F33B', U'\U0001F34E', U'\U0001F4A7',
    U'\U0001F525', U'\U0001F600', U'\U0001F613', U'\U0001F915', U'\U0001F4AA', U'\U0001F34C',
    U'\U0001F3D9', U'\U0001F309', U'\U0001F6A9', U'\U0001F4CD', U'\U00002615'};

}  // namespace

QString pictureGlyph(int number) {
    if (number < 1 || number > kPictureCount) return {};
    const char32_t code = kGlyphs[number - 1];
    QString glyph = QString::fromUcs4(&code, 1);
    // Asks for the colour form of symbols that also have a text form.
    glyph += QChar(0xFE0F);
    return glyph;
}

QPixmap calendarPicture(int number, int size) {
    if (number < 1 || number > kPictureCount || size <= 0) return {};
    static QHash<quint64, QPixmap> cache;
    const quint64 key = (quint64(number) << 32) | quint32(size);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;

    // Drawn at a fixed ratio of 2 so the pictures look the same offscreen,
    // in tests and on any screen.
    const qreal ratio = 2.0;
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(qMax(1, size * 4 / 5));
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, pictureGlyph(number));
    painter.end();
    cache.insert(key, picture);
    return picture;
}

}  // namespace kestrun::pictures
