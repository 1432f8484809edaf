/*
 * Draws one ChartSeries with a 3D look, using QPainter only. setSeries stores the series and the
 * value-axis range and schedules a repaint. paintEvent clears to white and calls render3D, which
 * draws the title and then, below it, a tilted pie when chartType is 2, a ribbon when it is 14 and
 * bars otherwise. Depth comes from copying each face along a fixed back vector up and to the
 * right. render3D uses only the painter and area it is given, not the widget's size.
 */
#include "charts/Chart3DView.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace kestrun {

// Adds full alpha to the colour chartColour gives.
QColor chartColor(int index, int count) {
    return QColor::fromRgb(QRgb(chartColour(index, count) | 0xFF000000u));
}

Chart3DView::Chart3DView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// A max not above min becomes min + 1, so y() in paintBars never divides by zero; e.g. 5 and 5
// become 5 and 6.
void Chart3DView::setSeries(const ChartSeries& series, double axisMin, double axisMax) {
    series_ = series;
    min_ = axisMin;
    max_ = axisMax > axisMin ? axisMax : axisMin + 1;
    update();
}

void Chart3DView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    render3D(p, QRectF(rect()));
}

namespace {
// Fonts sized in pixels (as for printing) stay in pixels.
QFont resized(QFont font, qreal factor) {
    // A 10-pixel font scaled by 0.9 becomes 9 pixels, and a result is never below 1.
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}
}  // namespace

// The title takes a band 1.6 lines of its font tall, and the chart gets the rest of the area.
void Chart3DView::render3D(QPainter& p, const QRectF& area) const {
    const QFont base = p.font();
    QFont titleFont = resized(base, 1.3);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    const qreal titleHeight = QFontMetricsF(titleFont).height() * 1.6;
    p.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignCenter,
               series_.title);
    QFont font = resized(base, 0.9);
    font.setBold(false);
    p.setFont(font);
    const QRectF body = area.adjusted(0, titleHeight, 0, 0);
    if (series_.chartType == 2)
        paintPie(p, body);
    else
        paintBars(p, body, series_.chartType == 14);
}

// depth is width/40 clamped to 6..18: 600 wide gives 15, and 200 wide gives 6. The plot leaves
// room on the left for value labels, at the top and right for the depth, and at the bottom for
// point labels and the bottom title.
void Chart3DView::paintBars(QPainter& p, const QRectF& area, bool ribbon) const {
    const QFontMetricsF fm(p.font());
    const qreal depth = std::clamp(area.width() / 40, 6.0, 18.0);
    const QRectF plot = area.adjusted(fm.horizontalAdvance(QStringLiteral("00000.0")) + 8,
                                      depth + 4, -depth - 10, -fm.height() * 2.5);
    // Values outside the range are clamped to its edges. With min 0, max 10, plot bottom 300 and
    // height 200, a value of 5 maps to y 200.
    const auto y = [&](double v) {
        return plot.bottom() - (std::clamp(v, min_, max_) - min_) / (max_ - min_) * plot.height();
    };
    const QPointF back(depth, -depth);

    // Back wall and floor with the value grid.
    p.setPen(QPen(QColor(200, 200, 200), 0));
    // Six grid levels at fifths of the range, labelled with 2 decimals when the range is under 5
    // and with 1 otherwise.
    for (int i = 0; i <= 5; ++i) {
        const double v = min_ + (max_ - min_) * i / 5;
        const qreal gy = y(v);
        p.drawLine(QPointF(plot.left(), gy), QPointF(plot.left(), gy) + back);
        p.drawLine(QPointF(plot.left(), gy) + back, QPointF(plot.right(), gy) + back);
        p.setPen(Qt::black);
        p.drawText(
            QRectF(area.left(), gy - fm.height() / 2, plot.left() - area.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', max_ - min_ < 5 ? 2 : 1));
        p.setPen(QPen(QColor(200, 200, 200), 0));
    }
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomRight(), plot.bottomRight() + back);

    const int n = int(series_.points.size());
    // An empty series leaves only the grid.
    if (n == 0) return;
    const qreal slot = plot.width() / n;
    const QColor base = chartColor(0);
    // If a label needs 50 px and a slot is 20 px, ceil(2.5) gives 3, so every third point is
    // labelled.
    const int labelEvery =
        std::max(1, int(std::ceil(fm.horizontalAdvance(QStringLiteral("00 Mmm ")) / slot)));

    // Each segment joins one point to the next with its back copy. A smaller y means a rise on
    // screen, and rising segments are drawn lighter, falling ones darker. A single point gets a
    // dot instead.
    if (ribbon) {
        for (int i = 0; i + 1 < n; ++i) {
            const QPointF a(plot.left() + slot * (i + 0.5), y(series_.points[i].value));
            const QPointF b(plot.left() + slot * (i + 1.5), y(series_.points[i + 1].value));
            QPolygonF top{a, b, b + back, a + back};
            p.setPen(QPen(base.darker(150), 0));
            p.setBrush(b.y() < a.y() ? base.lighter(130) : base.darker(120));
            p.drawPolygon(top);
        }
        if (n == 1) {
            const QPointF a(plot.left() + slot * 0.5, y(series_.points[0].value));
            p.setBrush(base);
            p.drawEllipse(a, 4, 4);
        }
    } else {
        // Each bar is 60% of its slot, centred. The front face is drawn last so it covers the top
        // and side edges.
        const qreal w = slot * 0.6;
        for (int i = 0; i < n; ++i) {
            const qreal x = plot.left() + slot * i + (slot - w) / 2;
            const QRectF front(QPointF(x, y(series_.points[i].value)),
                               QPointF(x + w, plot.bottom()));
            p.setPen(QPen(base.darker(160), 0));
            p.setBrush(base.lighter(140));
            p.drawPolygon(QPolygonF{front.topLeft(), front.topRight(), front.topRight() + back,
                                    front.topLeft() + back});
            p.setBrush(base.darker(130));
            p.drawPolygon(QPolygonF{front.topRight(), front.bottomRight(),
                                    front.bottomRight() + back, front.topRight() + back});
            p.setBrush(base);
            p.drawRect(front);
        }
    }
    p.setPen(Qt::black);
    for (int i = 0; i < n; ++i) {
        const qreal cx = plot.left() + slot * (i + 0.5);
        const double v = series_.points[i].value;
        // Value texts are drawn only for series of 40 points or fewer.
        if (n <= 40)
            p.drawText(QRectF(cx - slot, y(v) - depth - fm.height() - 2, slot * 2, fm.height()),
                       Qt::AlignCenter, series_.points[i].valueText);
        if (i % labelEvery == 0)
            p.drawText(QRectF(cx - slot * labelEvery / 2.0, plot.bottom() + 4, slot * labelEvery,
                              fm.height()),
                       Qt::AlignCenter, series_.points[i].label);
    }
    p.drawText(QRectF(area.left(), plot.bottom() + fm.height() * 1.3, area.width(), fm.height()),
               Qt::AlignCenter, series_.bottomTitle);
}

void Chart3DView::paintPie(QPainter& p, const QRectF& area) const {
    const QFontMetricsF fm(p.font());
    double total = 0;
    // Negative values count as zero, both in the total and in the slice spans.
    for (const ChartPoint& point : series_.points) total += std::max(0.0, point.value);
    const qreal legendWidth = fm.horizontalAdvance(QStringLiteral("00 Mmm 000")) + 30;
    // Width left after the legend, capped at 1.4 times the height; the disc is half as tall as it
    // is wide, which makes it look tilted.
    const qreal size = std::min(area.width() - legendWidth - 20, area.height() * 1.4);
    const qreal thickness = size * 0.08;
    const QRectF disc(area.left() + 10, area.center().y() - size * 0.35 / 2 * 1.4 - thickness / 2,
                      size, size * 0.5);
    if (total <= 0 || size <= 0) return;

    // The rim first, then the top.
    double angle = 90;
    const int n = int(series_.points.size());
    // Pass 0 draws every rim and pass 1 every top, so the tops cover the rims. Slices start at 90
    // degrees and go counter-clockwise; values 1 and 3 give spans of 90 and 270 degrees. drawPie
    // takes sixteenths of a degree.
    for (int pass = 0; pass < 2; ++pass) {
        angle = 90;
        for (int i = 0; i < n; ++i) {
            const double span = std::max(0.0, series_.points[i].value) / total * 360;
            const QColor c = chartColor(i, n);
            if (pass == 0) {
                QPainterPath rim;
                rim.arcMoveTo(disc.translated(0, thickness), angle);
                rim.arcTo(disc.translated(0, thickness), angle, span);
                rim.arcTo(disc, angle + span, -span);
                rim.closeSubpath();
                p.setPen(QPen(c.darker(170), 0));
                p.setBrush(c.darker(140));
                p.drawPath(rim);
            } else {
                p.setPen(QPen(c.darker(170), 0));
                p.setBrush(c);
                p.drawPie(disc, int(angle * 16), int(span * 16));
                // Each label sits at a third of the disc along the slice's middle angle. sin is
                // subtracted because screen y grows downward.
                const double mid = qDegreesToRadians(angle + span / 2);
                const QPointF at(disc.center().x() + std::cos(mid) * disc.width() * 0.33,
                                 disc.center().y() - std::sin(mid) * disc.height() * 0.33);
                p.setPen(Qt::black);
                p.drawText(QRectF(at.x() - 40, at.y() - fm.height() / 2, 80, fm.height()),
                           Qt::AlignCenter, series_.points[i].label);
            }
            angle += span;
        }
    }
    // Legend.
    qreal ly = area.top() + 10;
    const qreal lx = area.right() - legendWidth;
    // One legend row per point, down the right edge, each with its slice colour.
    for (int i = 0; i < n; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(chartColor(i, n));
        p.drawRect(QRectF(lx, ly + 2, fm.height() - 4, fm.height() - 4));
        p.setPen(Qt::black);
        p.drawText(QPointF(lx + fm.height() + 2, ly + fm.ascent()), series_.points[i].legend);
        ly += fm.height() + 2;
    }
    p.drawText(QRectF(area.left(), area.bottom() - fm.height() - 4, area.width(), fm.height()),
               Qt::AlignCenter, series_.bottomTitle);
}

}  // namespace kestrun
