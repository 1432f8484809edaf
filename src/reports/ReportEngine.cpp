#include "reports/ReportEngine.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Reports.h"
#include "logbook/Values.h"
#include "reports/ReportPrinter.h"
#include "ui/PdfOutput.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>

namespace kestrun {

ReportEngine::ReportEngine(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Report"));
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    printer_.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int ReportEngine::run(QWidget* window) {
    RenderedReport report;
    try {
        const Logbook logbook(dataFile, Database::Mode::ReadOnly);
        ReportRequest request;
        request.templatePath = reportFileName;
        request.table = table;
        request.formula = selectionFormula;
        request.sortFields = sortFields;
        request.title = title;
        request.printed = Clock::today();
        report = renderReport(logbook, request);
    } catch (const DbError& e) {
        throw ReportError(e.message());
    }
    const ReportPage page{report.runner, title, values::shortDateText(Clock::today())};
    const pdf::PaintPages paint = [&](QPrinter* p) {
        return printReport(report.html, page, p) > 0;
    };
    const QString pdfName =
        QString(title).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
    if (destination == Pdf) {
        pdf::save(window, printer_, pdfName, paint);
        return 0;
    }
    if (destination == Printer) {
        if (!pdf::printerOrPdf(window, printer_, QStringLiteral("the report"), pdfName, paint))
            return 0;
        const int pages = printReport(report.html, page, &printer_);
        if (pages == 0)
            throw ReportError(QStringLiteral("The report could not be sent to the printer %1.")
                                  .arg(printer_.printerName()));
        return pages;
    }
    QPrintPreviewDialog preview(&printer_, window);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(title);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&](QPrinter* printer) { printReport(report.html, page, printer); });
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    emit previewOpened(&preview);
    preview.exec();
    return 0;
}

bool ReportEngine::choosePrinter(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setObjectName(QStringLiteral("PrinterDialog"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kestrun
