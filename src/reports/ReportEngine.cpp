#include "reports/ReportEngine.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/Logbook.h"
#include "logbook/Reports.h"
#include "logbook/Values.h"
#include "reports/ReportPrinter.h"
#include "ui/BusyDialog.h"
#include "ui/PdfOutput.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>

namespace kestrun {

ReportEngine::ReportEngine(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Report"));
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    printer_.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int ReportEngine::run(QWidget* window) {
    // A long report shows the busy window; its Cancel ends the report with
    // QueryCancelled, and nothing is printed or shown.
    BusyDialog busy(window, QStringLiteral("Preparing the report…"));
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
        request.progress = busy.progress();
        report = renderReport(logbook, request);
    } catch (const DbError& e) {
        throw ReportError(e.message());
    }
    const ReportPage page{report.runner, title, values::shortDateText(Clock::today())};
    const pdf::PaintPages paint = [&](QPrinter* p) {
        return printReport(report.html, page, p, busy.progress()) > 0;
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
        return printPages(report, page, busy);
    }
    QPrintPreviewDialog preview(&printer_, window);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(title);
    bool cancelled = false;
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* printer) {
        if (cancelled) return;
        try {
            printReport(report.html, page, printer, busy.progress());
        } catch (const QueryCancelled&) {
            // No preview of part of the report: the window closes.
            cancelled = true;
            QTimer::singleShot(0, &preview, &QDialog::reject);
        }
        busy.hide();
    });
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    emit previewOpened(&preview);
    preview.exec();
    if (cancelled) throw QueryCancelled();
    return 0;
}

int ReportEngine::printPages(const RenderedReport& report, const ReportPage& page,
                             BusyDialog& busy) {
    // A PDF is written under a scratch name and takes its own only when
    // complete, so a cancel leaves any earlier file of that name as it was.
    const QString target = printer_.outputFileName();
    const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat && !target.isEmpty();
    const QString part = target + QStringLiteral(".part");
    if (toFile) {
        QFile::remove(part);
        printer_.setOutputFileName(part);
    }
    int pages = 0;
    try {
        pages = printReport(report.html, page, &printer_, busy.progress());
    } catch (const QueryCancelled&) {
        if (toFile) {
            printer_.setOutputFileName(target);
            QFile::remove(part);
        }
        throw;
    }
    if (toFile) {
        printer_.setOutputFileName(target);
        if (pages > 0 && QFile::exists(target) && !QFile::remove(target)) pages = 0;
        if (pages > 0 && !QFile::rename(part, target)) pages = 0;
        QFile::remove(part);
    }
    if (pages == 0)
        throw ReportError(QStringLiteral("The report could not be sent to the printer %1.")
                              .arg(toFile ? target : printer_.printerName()));
    return pages;
}

bool ReportEngine::choosePrinter(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setObjectName(QStringLiteral("PrinterDialog"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kestrun
