#include "reports/ReportPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace kestrun {

namespace {

int printPages(const QString& html, const ReportPage& page, QPrinter* printer, QPainter& painter,
               WorkWatch& work) {
    const QRectF paper = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF area(0, 0, paper.width(), paper.height());

    QFont headFont(QStringLiteral("DejaVu Sans"), 8);
    QFont titleFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    const QFontMetricsF headMetrics(headFont, printer);
    const QFontMetricsF titleMetrics(titleFont, printer);
    const qreal gap = headMetrics.height() * 0.8;
    const qreal headHeight = titleMetrics.height() + gap;
    const qreal footHeight = headMetrics.height() + gap;

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(printer);
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    doc.setHtml(html);
    const QRectF body(area.left(), area.top() + headHeight, area.width(),
                      area.height() - headHeight - footHeight);
    doc.setPageSize(body.size());
    const int pages = doc.pageCount();

    for (int i = 0; i < pages; ++i) {
        work.step();
        if (i > 0) printer->newPage();
        painter.save();
        painter.setFont(headFont);
        painter.setPen(QColor(80, 80, 80));
        const QRectF headLine(area.left(), area.top(), area.width(), titleMetrics.height());
        painter.drawText(headLine, Qt::AlignLeft | Qt::AlignVCenter, page.runner);
        painter.drawText(headLine, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Printed %1").arg(page.printed));
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(headLine, Qt::AlignHCenter | Qt::AlignVCenter, page.title);
        painter.setPen(QPen(QColor(120, 120, 120), 0));
        const qreal ruleY = area.top() + titleMetrics.height() + gap / 3;
        painter.drawLine(QPointF(area.left(), ruleY), QPointF(area.right(), ruleY));

        painter.setFont(headFont);
        painter.setPen(QColor(80, 80, 80));
        painter.drawText(QRectF(area.left(), area.bottom() - headMetrics.height(), area.width(),
                                headMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
        painter.restore();

        painter.save();
        painter.translate(body.left(), body.top() - i * body.height());
        const QRectF clip(0, i * body.height(), body.width(), body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return pages;
}

}  // namespace

int printReport(const QString& html, const ReportPage& page, QPrinter* printer,
                const QueryProgress& progress) {
    WorkWatch work(progress);
    QPainter painter;
    if (!painter.begin(printer)) return 0;
    try {
        return printPages(html, page, printer, painter, work);
    } catch (const QueryCancelled&) {
        // What was sent so far is dropped, not printed.
        printer->abort();
        painter.end();
        throw;
    }
}

}  // namespace kestrun
