/*
 * Draws the product picture (a sky with a rising sun, three wavy hills, a road and a running
 * figure, optionally with the name, version and maker on top) into any rectangle. Every shape is
 * placed as a fraction of that rectangle's size. paintProductPicture runs the layers back to
 * front, each over the last, on a saved and clipped painter. productIcon renders the same scene
 * into square pixmaps of four sizes. ProductPictureWidget paints it over its whole rect and
 * repaints when the text is switched on or off.
 */
#include "help/ProductPicture.h"

#include "ui/Product.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace kestrun {

namespace {

// The gradient runs top to bottom from deep blue through violet and orange to pale yellow, so the
// lightest band sits where the hills and the sun are drawn.
void paintSky(QPainter& p, const QRectF& r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(28, 44, 92));
    sky.setColorAt(0.45, QColor(122, 86, 140));
    sky.setColorAt(0.75, QColor(244, 150, 82));
    sky.setColorAt(1.0, QColor(255, 214, 130));
    p.fillRect(r, sky);
    // The rising sun, low on the right.
    const QPointF sun(r.left() + r.width() * 0.72, r.top() + r.height() * 0.70);
    // The glow is a translucent disc 3.2 times the sun's radius that fades to fully transparent at
    // its rim. For a height of 180 the sun's radius is 28.8 and the glow's is about 92.
    const qreal radius = r.height() * 0.16;
    QRadialGradient glow(sun, radius * 3.2);
    glow.setColorAt(0.0, QColor(255, 236, 170, 200));
    glow.setColorAt(1.0, QColor(255, 236, 170, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, radius * 3.2, radius * 3.2);
    p.setBrush(QColor(255, 244, 200));
    p.drawEllipse(sun, radius, radius);
}

// Each later hill has a lower base and a darker colour and is filled over the earlier ones, so the
// nearest ridge is the darkest and covers the others' feet.
void paintHills(QPainter& p, const QRectF& r) {
    auto hill = [&](qreal base, qreal amp, qreal phase, const QColor& color) {
        QPainterPath path(QPointF(r.left(), r.bottom()));
        const int steps = 48;
        for (int i = 0; i <= steps; ++i) {
            const qreal t = qreal(i) / steps;
            // The wave is a product of a sine and a cosine, so the ridge stays within amp of base.
            // With base 0.70 and amp 0.05 it stays between 65% and 75% of the height.
            const qreal y = base + amp * std::sin(t * 6.0 + phase) * std::cos(t * 2.3 + phase);
            path.lineTo(r.left() + t * r.width(), r.top() + y * r.height());
        }
        // Closing through the bottom-right corner back to the starting bottom-left corner fills
        // everything below the ridge line.
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, color);
    };
    hill(0.70, 0.05, 0.4, QColor(92, 62, 96));
    hill(0.78, 0.04, 2.1, QColor(58, 48, 78));
    hill(0.86, 0.03, 4.0, QColor(34, 34, 52));
}

// The road is wide at the bottom (30% to 70% of the width) and narrows to a strip from 62% to 64%
// at 86% of the height, so it reads as going into the distance.
void paintRoad(QPainter& p, const QRectF& r) {
    QPainterPath road;
    road.moveTo(r.left() + r.width() * 0.30, r.bottom());
    road.cubicTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.93,
                 r.left() + r.width() * 0.55, r.top() + r.height() * 0.90,
                 r.left() + r.width() * 0.62, r.top() + r.height() * 0.86);
    road.lineTo(r.left() + r.width() * 0.64, r.top() + r.height() * 0.86);
    road.cubicTo(r.left() + r.width() * 0.60, r.top() + r.height() * 0.91,
                 r.left() + r.width() * 0.62, r.top() + r.height() * 0.96,
                 r.left() + r.width() * 0.70, r.bottom());
    road.closeSubpath();
    p.fillPath(road, QColor(120, 96, 110));
}

// A runner in mid-stride, as round-capped strokes.
void paintRunner(QPainter& p, const QRectF& r) {
    // The figure is laid out in a 100-unit grid scaled to 85% of the height, so s turns grid units
    // into pixels. For a height of 180, s is 1.53 and the stroke is about 6.4 px wide. The origin
    // o is the point that grid coordinate (0, 0) maps to.
    const qreal s = r.height() * 0.85 / 100.0;
    const QPointF o(r.left() + r.width() * 0.34, r.top() + r.height() * 0.60);
    auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    QPen pen(QColor(20, 20, 32), 4.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF hip = at(0, 10), neck = at(4, -10);
    p.drawLine(hip, neck);                                              // torso
    p.drawPolyline(QList<QPointF>{hip, at(9, 20), at(6, 31)});          // front leg
    p.drawPolyline(QList<QPointF>{hip, at(-6, 19), at(-15, 22)});       // back leg
    p.drawPolyline(QList<QPointF>{at(3, -6), at(11, -1), at(15, -8)});  // front arm
    p.drawPolyline(QList<QPointF>{at(3, -6), at(-5, -1), at(-10, 4)});  // back arm
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 32));
    p.drawEllipse(at(6, -17), 4.6 * s, 4.6 * s);  // head
    // The swoosh of speed behind the runner.
    QPen trail(QColor(255, 236, 190, 150), 1.6 * s, Qt::SolidLine, Qt::RoundCap);
    p.setPen(trail);
    // The three lines step down and grow longer: the first runs from x -14 to -28 at y -4, and the
    // third from x -20 to -38 at y 10, in grid units.
    for (int i = 0; i < 3; ++i)
        p.drawLine(at(-14 - i * 3, -4 + i * 7), at(-28 - i * 5, -4 + i * 7));
}

void paintText(QPainter& p, const QRectF& r) {
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setBold(true);
    // Font sizes follow the height with a floor for small areas. A height of 257 gives a 43 px
    // title, and a height of 60 gets the 12 px minimum.
    title.setPixelSize(qMax(12, int(r.height() * 0.17)));
    p.setFont(title);
    const QRectF top(r.left(), r.top() + r.height() * 0.06, r.width(), r.height() * 0.24);
    // A translucent black copy offset by 2 px is drawn first so the light title has a shadow
    // behind it.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(top.translated(2, 2), Qt::AlignHCenter | Qt::AlignVCenter, product::kName);
    p.setPen(QColor(255, 246, 224));
    p.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, product::kName);
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(qMax(9, int(r.height() * 0.065)));
    p.setFont(sub);
    p.setPen(QColor(255, 236, 200));
    const QRectF line(r.left(), top.bottom(), r.width(), r.height() * 0.09);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("The runner's logbook  \u2022  version ") + product::kVersion);
    sub.setPixelSize(qMax(8, int(r.height() * 0.05)));
    p.setFont(sub);
    p.setPen(QColor(240, 240, 250));
    p.drawText(r.adjusted(8, 0, -8, -6), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("\u00a9 ") + product::kMaker);
}

}  // namespace

void paintProductPicture(QPainter& painter, const QRectF& area, bool withText) {
    // Saving and restoring means the caller's pen, brush, clip and hints are left unchanged.
    // Splash relies on this to draw its border afterwards with its own pen.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip keeps the large sun glow and the text shadow inside the area when the area is only
    // part of the device.
    painter.setClipRect(area);
    paintSky(painter, area);
    paintHills(painter, area);
    paintRoad(painter, area);
    paintRunner(painter, area);
    if (withText) paintText(painter, area);
    painter.restore();
}

QIcon productIcon() {
    QIcon icon;
    for (int size : {16, 32, 64, 128}) {  // 128 for screens at twice the scale
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // The square middle of the picture, where the runner is.
        const qreal w = size * 1.45;
        // The area is larger than the pixmap and shifted up and left, so only the part of the
        // scene around the runner falls inside the square. For size 32 the area starts at (-3.84,
        // -8) and is 46.4 by 38.4, which puts the runner's origin near (11.9, 15.0).
        paintProductPicture(p, QRectF(-size * 0.12, -size * 0.25, w, size * 1.2), false);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

ProductPictureWidget::ProductPictureWidget(QWidget* parent) : QWidget(parent) {}

void ProductPictureWidget::setWithText(bool on) {
    withText_ = on;
    // update only schedules a repaint, so several calls in a row still paint once.
    update();
}

void ProductPictureWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintProductPicture(p, rect(), withText_);
}

}  // namespace kestrun
