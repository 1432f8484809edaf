/*
 * Shows a report one page at a time while its ReportLayout counts rows in the background. The
 * constructor counts until the first page exists, then a zero-interval timer calls countMore() in
 * chunks of kCountRows until every row is counted. Going to a page not yet counted counts up to it
 * first. render() paints the current page into an image as wide as the viewport, and any
 * ReportError from the layout warns and closes the dialog through fail(). The layout belongs to
 * the caller and must outlive the dialog.
 */
#include "reports/ReportPreview.h"

#include "logbook/Reports.h"
#include "reports/ReportPrinter.h"
#include "ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kestrun {

namespace {

// Rows counted between events: a few milliseconds' work, so the window
// answers while a long report is counted.
constexpr qint64 kCountRows = 500;

// Not auto-default, so giving one of these buttons focus does not make it the one Enter presses.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ReportPreview::ReportPreview(ReportLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* bar = new QHBoxLayout;
    first_ = button(this, "FirstPage", QStringLiteral("|<"));
    previous_ = button(this, "PreviousPage", QStringLiteral("<"));
    pageNumber_ = new QLabel(this);
    pageNumber_->setObjectName(QStringLiteral("PageNumber"));
    // Wide enough for large page numbers, so the bar does not shift as the text changes.
    pageNumber_->setMinimumWidth(
        pageNumber_->fontMetrics().horizontalAdvance(QStringLiteral("Page 99,999 of 99,999")));
    next_ = button(this, "NextPage", QStringLiteral(">"));
    last_ = button(this, "LastPage", QStringLiteral(">|"));
    print_button_ = button(this, "PrintReport", QStringLiteral("&Print"));
    auto* close = button(this, "ClosePreview", QStringLiteral("&Close"));
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_),
                       static_cast<QWidget*>(pageNumber_), static_cast<QWidget*>(next_),
                       static_cast<QWidget*>(last_)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(print_button_);
    bar->addWidget(close);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PreviewPages"));
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the label through setWidget.
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("PreviewPage"));
    scroll_->setWidget(picture_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] {
        // The last page is known once every row is counted.
        try {
            // The largest row count means count everything now, which blocks until the total is
            // known.
            layout_.count(std::numeric_limits<qint64>::max());
        } catch (const ReportError& e) {
            fail(e.message());
            return;
        }
        showPage(layout_.pages() - 1);
    });
    connect(print_button_, &QPushButton::clicked, this, [this] {
        // Without a print action set, the button does nothing.
        if (print_) print_();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Zero interval: countMore runs each time the event loop is idle.
    counting_ = new QTimer(this);
    counting_->setInterval(0);
    connect(counting_, &QTimer::timeout, this, &ReportPreview::countMore);

    resize(900, 1000);
    // The first page as soon as its rows are counted.
    try {
        // count() returns true once every row is counted, so this ends at the first page or at the
        // end of an empty report, which has no page to render.
        while (layout_.pages() < 1 && !layout_.count(50)) {
        }
    } catch (const ReportError& e) {
        // The warning goes to the parent since this dialog is not shown yet; reject is deferred,
        // so it arrives after exec() has opened the dialog.
        MessageBox::warning(parent, windowTitle(), e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    render();
    updateControls();
    // The timer runs only while rows remain.
    if (!layout_.counted()) counting_->start();
}

bool ReportPreview::counted() const {
    return layout_.counted();
}

void ReportPreview::countMore() {
    try {
        // Counting just finished: the page is painted again for its total.
        if (layout_.count(kCountRows)) {
            counting_->stop();
            render();  // its footer now says of how many pages
        }
    } catch (const ReportError& e) {
        counting_->stop();
        fail(e.message());
        return;
    }
    // Each tick updates the controls, so the "…" gives way to the total once known.
    updateControls();
}

void ReportPreview::fail(const QString& message) {
    MessageBox::warning(this, windowTitle(), message);
    // Rejecting ends exec(), so the preview closes after the warning.
    reject();
}

void ReportPreview::showPage(int page) {
    // A page further on than counted so far is counted up to first.
    try {
        // Counts kCountRows at a time until the page exists or all rows are counted. For example,
        // asking for page index 5 with 3 pages counted goes on until 6 pages exist or the count
        // ends.
        while (page >= layout_.pages() && !layout_.count(kCountRows)) {
        }
    } catch (const ReportError& e) {
        fail(e.message());
        return;
    }
    // If this call counted the last rows, the background timer is no longer needed.
    if (layout_.counted()) counting_->stop();
    // The page index is kept in range: -1 becomes 0, and 7 with 4 pages becomes 3; with no pages
    // it is 0.
    page_ = std::clamp(page, 0, std::max(0, layout_.pages() - 1));
    render();
    updateControls();
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::render() {
    if (layout_.pages() < 1) return;
    const QRectF paper = layout_.paperRect();
    const QRectF area = layout_.paintRect();
    // The page as wide as the window shows it; laid out for the printer.
    const int width = std::max(200, scroll_->viewport()->width() - 24);
    const qreal scale = width / paper.width();
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a ratio of 2 doubles both sides for a sharp page on high-density
    // screens.
    image_ = QImage((paper.size() * scale * ratio).toSize(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    // Fonts take the printer's resolution, so text keeps its printed size
    // in the printer's coordinates.
    const int dotsPerMeter = qRound(layout_.resolution() / 0.0254);
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale * ratio, scale * ratio);
    // The origin moves to the printable area's corner, so the layout paints as it does on the
    // printer.
    painter.translate(area.topLeft());
    try {
        layout_.paintPage(painter, page_);
    } catch (const ReportError& e) {
        // The painter is ended before the dialog closes so the image is no longer being painted.
        painter.end();
        fail(e.message());
        return;
    }
    painter.end();
    // With the ratio set, the label shows the image at its logical size, which the resize below
    // uses.
    image_.setDevicePixelRatio(ratio);
    picture_->setPixmap(QPixmap::fromImage(image_));
    picture_->resize(picture_->pixmap().deviceIndependentSize().toSize());
}

void ReportPreview::updateControls() {
    const int pages = layout_.pages();
    const bool all = layout_.counted();
    pageNumber_->setText(QStringLiteral("Page %1 of %2")
                             .arg(page_ + 1)
                             .arg(all ? QString::number(pages) : QStringLiteral("…")));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    // While counting goes on, more pages may come, so next and last stay enabled.
    next_->setEnabled(!all || page_ + 1 < pages);
    last_->setEnabled(!all || page_ + 1 < pages);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A new width paints the page again to fit it.
    render();
}

}  // namespace kestrun
