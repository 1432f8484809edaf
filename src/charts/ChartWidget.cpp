/*
 * Shows a ChartSeries as one of three stacked pages: a Qt Charts view for 2D pie, bar and line
 * charts, the painted 3D view for the 3D chart types, or a caption label when the series has no
 * points. setSeries picks the page, and for 2D rebuild2D builds a fresh QChart with axes,
 * statistic lines and per-point value labels, which are placed again whenever the plot area
 * changes. paintPicture draws the page currently shown into any painter, so the clipboard image
 * and printing share one path.
 */
#include "charts/ChartWidget.h"

#include "charts/Chart3DView.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPrinter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtMath>

namespace kestrun {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Chart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    view2D_ = new QChartView(this);
    view2D_->setObjectName(QStringLiteral("Chart2D"));
    view2D_->setRenderHint(QPainter::Antialiasing);
    // The 3D view lives only in the stack; the pages are shown one at a time.
    view3D_ = new Chart3DView(this);
    view3D_->setObjectName(QStringLiteral("Chart3D"));
    // The page shown when a series has no points; it holds the core's reason as plain text.
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("ChartCaption"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAutoFillBackground(true);
    empty_->setBackgroundRole(QPalette::Base);
    stack_->addWidget(view2D_);
    stack_->addWidget(view3D_);
    stack_->addWidget(empty_);
    layout->addWidget(stack_, 1);
    bottomTitle_ = new QLabel(this);
    bottomTitle_->setObjectName(QStringLiteral("ChartBottomTitle"));
    bottomTitle_->setTextFormat(Qt::PlainText);  // the search caption holds typed names
    bottomTitle_->setAlignment(Qt::AlignCenter);
    layout->addWidget(bottomTitle_);
}

ChartWidget::~ChartWidget() = default;

bool ChartWidget::isThreeDimensional() const {
    // Only these chart types are drawn by the 3D view; every other type goes through rebuild2D.
    return series_.chartType == 2 || series_.chartType == 4 || series_.chartType == 14;
}

QString ChartWidget::caption() const {
    // Empty whenever a chart, not the caption, is on screen.
    return stack_->currentWidget() == empty_ ? empty_->text() : QString();
}

void ChartWidget::setSeries(const ChartSeries& series) {
    series_ = series;
    // The bottom title is shown only with data, never under a caption.
    bottomTitle_->setText(series_.points.empty() ? QString() : series_.bottomTitle);
    if (series_.points.empty()) {
        empty_->setText(series_.noDataCaption);
        stack_->setCurrentWidget(empty_);
        return;
    }
    if (isThreeDimensional()) {
        // A missing range falls back to 0 to 1.
        double min = series_.axisMin.value_or(0);
        // Bars grow from zero.
        if (series_.chartType == 4 && min > 0) min = 0;
        view3D_->setSeries(series_, min, series_.axisMax.value_or(1));
        stack_->setCurrentWidget(view3D_);
        // Cleared so that the title is not shown twice below the 3D view.
        bottomTitle_->clear();  // painted by the view
        return;
    }
    rebuild2D();
    stack_->setCurrentWidget(view2D_);
}

void ChartWidget::setStatLines(int setting) {
    statLines_ = setting;
    // The setting is kept while 3D or empty and is used by the next 2D rebuild.
    if (!series_.points.empty() && !isThreeDimensional()) rebuild2D();
}

void ChartWidget::setValueRange(double min, double max) {
    if (min > max) std::swap(min, max);
    series_.axisMin = min;
    series_.axisMax = max;
    // The whole series is set again, so the page is chosen again and the chart rebuilt with the
    // new axis.
    setSeries(series_);
}

void ChartWidget::rebuild2D() {
    // A new chart is built each time, so nothing from the previous series or its statistic lines
    // carries over.
    auto* chart = new QChart;
    // The chart draws its title as markup; the title holds a runner's field name.
    chart->setTitle(series_.title.toHtmlEscaped());
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);

    if (series_.chartType == 1) {
        auto* pie = new QPieSeries;
        for (std::size_t i = 0; i < series_.points.size(); ++i) {
            QPieSlice* slice =
                pie->append(series_.points[i].label, std::max(0.0, series_.points[i].value));
            slice->setColor(chartColor(int(i), int(series_.points.size())));
            // Slice labels are shown only up to 24 slices; more would overlap.
            slice->setLabelVisible(series_.points.size() <= 24);
        }
        chart->addSeries(pie);
        chart->legend()->setAlignment(Qt::AlignRight);
        const QList<QLegendMarker*> markers = chart->legend()->markers(pie);
        // The legend shows each point's legend text instead of the slice label.
        for (int i = 0; i < markers.size() && i < int(series_.points.size()); ++i)
            markers[i]->setLabel(series_.points[std::size_t(i)].legend);
    } else {
        QStringList categories;
        for (const ChartPoint& p : series_.points) categories << p.label;
        QAbstractAxis* x = nullptr;
        // Up to 16 categories fit as plain labels; more go to the thinned axis.
        if (categories.size() <= 16) {
            auto* axis = new QBarCategoryAxis;
            axis->append(categories);
            x = axis;
        } else {
            x = crowdedAxis(chart, categories);
        }
        auto* y = new QValueAxis;
        double min = series_.axisMin.value_or(0);
        double max = series_.axisMax.value_or(1);
        if (min > max) std::swap(min, max);
        // An equal minimum and maximum would leave the axis no span, so one unit is added.
        if (max == min) max = min + 1;
        // Bars grow from zero; a line may start higher.
        if (series_.chartType == 3 && min > 0) min = 0;
        // 8% headroom above the highest value leaves room for the value labels. Example: 0 to 10
        // becomes 0 to 10.8 before applyNiceNumbers rounds it.
        y->setRange(min, max + (max - min) * 0.08);
        y->applyNiceNumbers();
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // Value labels are drawn only up to 40 points.
        const bool labels = series_.points.size() <= 40;
        if (series_.chartType == 3) {
            auto* set = new QBarSet(series_.title);
            set->setColor(chartColor(0));
            for (const ChartPoint& p : series_.points) *set << p.value;
            auto* bars = new QBarSeries;
            bars->append(set);
            chart->addSeries(bars);
            bars->attachAxis(x);
            bars->attachAxis(y);
        } else {
            auto* line = new QLineSeries;
            line->setName(series_.title);
            line->setColor(chartColor(0));
            line->setPointsVisible(true);
            for (std::size_t i = 0; i < series_.points.size(); ++i)
                line->append(double(i), series_.points[i].value);
            chart->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
        }
        // Added after the main series, so that the main series stays the chart's first, which
        // place uses for the positions.
        addStatLines(chart, x, y);
        chart->legend()->setVisible(false);
        if (labels) {
            // Each point carries its own value text ("8:20", "1:05:09").
            auto* textLayer = new QGraphicsItemGroup(chart);
            textLayer->setZValue(20);
            const auto place = [this, chart, textLayer] {
                // The labels are built again each time, since their positions depend on the plot
                // area.
                for (QGraphicsItem* item : textLayer->childItems()) delete item;
                for (std::size_t i = 0; i < series_.points.size(); ++i) {
                    const QPointF at = chart->mapToPosition(
                        QPointF(double(i), series_.points[i].value), chart->series().first());
                    auto* text =
                        new QGraphicsSimpleTextItem(series_.points[i].valueText, textLayer);
                    QFont f = text->font();
                    f.setPointSizeF(f.pointSizeF() * 0.85);
                    text->setFont(f);
                    const QRectF r = text->boundingRect();
                    // Centred over the point, 2 pixels above it.
                    text->setPos(at.x() - r.width() / 2, at.y() - r.height() - 2);
                }
            };
            // The plot area changes with every resize, and the labels follow it.
            connect(chart, &QChart::plotAreaChanged, chart, place);
            place();
        }
    }
    // The view lets go of the previous chart without deleting it, so it is deleted here after the
    // swap.
    QChart* old = view2D_->chart();
    view2D_->setChart(chart);
    delete old;
}

QAbstractAxis* ChartWidget::crowdedAxis(QChart* chart, const QStringList& categories) {
    // Weeks of a year leave each point too little room for its label, which
    // the chart would cut to "...": only every few points are labelled, as
    // many as have room for a whole label across.
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsAngle(-90);
    axis->setGridLineVisible(false);
    const int n = int(categories.size());
    // Each point sits at a whole index, and the half-unit margins keep the first and last inside
    // the axis.
    axis->setRange(-0.5, n - 0.5);
    axis->setStartValue(-0.5);
    const auto label = [chart, axis, categories, n] {
        const qreal room = chart->plotArea().width() / n;
        // The labels run upright at -90 degrees, so the room each needs across is about its line
        // height. Example: a 14-pixel line needs 14 * 3 / 2 + 8 = 29 pixels.
        const int needed = QFontMetrics(axis->labelsFont()).height() * 3 / 2 + 8;
        // Example: 52 weeks across 520 pixels gives 10 pixels each, so step = ceil(29 / 10) = 3
        // and points 0, 3, 6 and so on are labelled. With no plot area yet, only the first point
        // is.
        const int step = room > 0 ? qMax(1, qCeil(needed / room)) : n;
        // The stored step lets an unchanged step skip rebuilding the labels.
        if (axis->property("step").toInt() == step) return;
        axis->setProperty("step", step);
        for (const QString& old : axis->categoriesLabels()) axis->remove(old);
        for (int i = 0; i < n; i += step) axis->append(categories[i], i);
    };
    connect(chart, &QChart::plotAreaChanged, axis, label);
    label();
    return axis;
}

void ChartWidget::addStatLines(QChart* chart, QAbstractAxis* x, QAbstractAxis* y) {
    if (statLines_ == 0 || series_.points.empty()) return;
    std::vector<double> values;
    for (const ChartPoint& p : series_.points) values.push_back(p.value);
    const StatLines s = kestrun::statLines(values);
    // Each line runs straight from the first point to the last; with a single point both ends fall
    // at index 0.
    const double last = double(values.size() - 1);
    const auto line = [&](const QString& name, double a, double b, const QColor& color,
                          Qt::PenStyle style) {
        auto* series = new QLineSeries;
        series->setName(name);
        series->append(0, a);
        series->append(last, b);
        QPen pen(color);
        pen.setWidthF(1.5);
        pen.setStyle(style);
        series->setPen(pen);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    if (statLines_ & statline::Mean)
        line(QStringLiteral("Mean"), s.mean, s.mean, QColor(200, 30, 30), Qt::SolidLine);
    if (statLines_ & statline::MinMax) {
        line(QStringLiteral("Minimum"), s.min, s.min, QColor(30, 120, 30), Qt::DashLine);
        line(QStringLiteral("Maximum"), s.max, s.max, QColor(30, 120, 30), Qt::DashLine);
    }
    // Drawn only when every bit of statline::StdDev is set in the setting.
    if ((statLines_ & statline::StdDev) == statline::StdDev) {
        line(QStringLiteral("+1 SD"), s.mean + s.deviation, s.mean + s.deviation,
             QColor(120, 60, 160), Qt::DotLine);
        line(QStringLiteral("-1 SD"), s.mean - s.deviation, s.mean - s.deviation,
             QColor(120, 60, 160), Qt::DotLine);
    }
    if (statLines_ & statline::BestFit)
        line(QStringLiteral("Best Fit"), s.fitStart, s.fitEnd, QColor(230, 120, 0),
             Qt::DashDotLine);
}

QImage ChartWidget::picture(const QSize& wanted) {
    // With no size asked for, the image is at least 640 by 400 pixels and larger when the chart is
    // shown larger.
    const QSize size = wanted.isValid() ? wanted : stack_->size().expandedTo(QSize(640, 400));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintPicture(p, size);
    return image;
}

void ChartWidget::paintPicture(QPainter& p, const QSize& size) {
    // The screen's font in pixels: on a printer, whose points are far more
    // pixels, the text keeps its size against the chart.
    QFont text = font();
    // Pinned to the screen's pixel size.
    text.setPixelSize(QFontInfo(font()).pixelSize());
    p.setFont(text);
    if (stack_->currentWidget() == view3D_) {
        view3D_->render3D(p, QRectF(QPointF(0, 0), QSizeF(size)));
    } else if (stack_->currentWidget() == view2D_ && view2D_->chart()) {
        const QSize old = view2D_->size();
        // The view is resized to the target for the render and given its own size back after it.
        view2D_->resize(size);
        view2D_->chart()->setBackgroundBrush(Qt::white);
        view2D_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        view2D_->resize(old);
    } else {
        p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, empty_->text());
    }
    // The 3D view paints its own bottom title and the caption has none, so this strip is added for
    // 2D only, in the last 24 pixels.
    if (stack_->currentWidget() == view2D_ && !bottomTitle_->text().isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(0, size.height() - 24, size.width(), 20), Qt::AlignCenter,
                   bottomTitle_->text());
    }
}

void ChartWidget::copyToClipboard() {
    QApplication::clipboard()->setImage(picture());
}

bool ChartWidget::print(QPrinter* printer) {
    const QPageLayout::Orientation orientation = printer->pageLayout().orientation();
    // Printed landscape; the printer's own orientation is put back afterwards, whether or not
    // printing started.
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    const bool started = painter.begin(printer);
    if (started) {
        const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
        // Ten by eight inches, or the page where it is smaller.
        const QSizeF inches(10.0 * printer->resolution(), 8.0 * printer->resolution());
        // Example: at 600 dpi a page of at least 10 by 8 inches gets 6000 by 4800 pixels, the same
        // 5 to 4 shape as the logical size below.
        const QSizeF target = inches.scaled(page.size(), Qt::KeepAspectRatio);
        // Painted as vectors, not as a picture, so lines stay sharp and the
        // titles stay text in a PDF.
        const QSize size(1500, 1200);
        painter.setRenderHint(QPainter::Antialiasing);
        // The chart is laid out at 1500 by 1200 and scaled up to the target, so text and line
        // widths keep their proportions on any printer resolution.
        painter.scale(target.width() / size.width(), target.height() / size.height());
        paintPicture(painter, size);
        painter.end();
    }
    printer->setPageOrientation(orientation);
    return started;
}

}  // namespace kestrun
