#include "reports/ReportEngine.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/FileReplace.h"
#include "logbook/Logbook.h"
#include "logbook/Reports.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "ui/BusyDialog.h"
#include "ui/MessageBox.h"
#include "ui/PdfOutput.h"

#include <QFile>
#include <QPrintDialog>

#include <optional>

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
    std::optional<Logbook> logbook;
    try {
        logbook.emplace(dataFile, Database::Mode::ReadOnly);
    } catch (const DbError& e) {
        throw ReportError(e.message());
    }
    ReportRequest request;
    request.templatePath = reportFileName;
    request.table = table;
    request.formula = selectionFormula;
    request.sortFields = sortFields;
    request.title = title;
    request.printed = Clock::today();
    request.progress = busy.progress();
    // A broken template or selection is told before anything is asked.
    { const ReportLayout check(*logbook, request, printer_); }

    const pdf::PaintPages paint = [&](QPrinter* p) {
        return printReport(*logbook, request, p, request.progress) > 0;
    };
    if (destination == Pdf) {
        pdf::save(window, printer_, pdfName(), paint);
        return 0;
    }
    if (destination == Printer) {
        if (!pdf::printerOrPdf(window, printer_, QStringLiteral("the report"), pdfName(), paint))
            return 0;
        return printPages(*logbook, request);
    }
    busy.hide();
    request.progress = {};
    preview(window, *logbook, request);
    return 0;
}

void ReportEngine::preview(QWidget* window, const Logbook& logbook, const ReportRequest& request) {
    ReportLayout layout(logbook, request, printer_);
    ReportPreview preview(layout, window);
    preview.setWindowTitle(title);
    // Printing from the preview prints the report afresh on the printer.
    preview.setPrint([&] {
        try {
            BusyDialog busy(&preview, QStringLiteral("Printing the report…"));
            ReportRequest printing = request;
            printing.progress = busy.progress();
            const pdf::PaintPages paint = [&](QPrinter* p) {
                return printReport(logbook, printing, p, printing.progress) > 0;
            };
            if (pdf::printerOrPdf(&preview, printer_, QStringLiteral("the report"), pdfName(),
                                  paint))
                printPages(logbook, printing);
        } catch (const QueryCancelled&) {
            // Nothing was printed; the preview stays.
        } catch (const ReportError& e) {
            MessageBox::warning(&preview, title, e.message());
        }
    });
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    emit previewOpened(&preview);
    preview.exec();
}

int ReportEngine::printPages(const Logbook& logbook, const ReportRequest& request) {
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
        pages = printReport(logbook, request, &printer_, request.progress);
    } catch (...) {
        if (toFile) {
            printer_.setOutputFileName(target);
            QFile::remove(part);
        }
        throw;
    }
    if (toFile) {
        printer_.setOutputFileName(target);
        // One rename over the old file: there is never a moment without it.
        if (pages > 0 && !replaceFileWith(target, part).isEmpty()) pages = 0;
        QFile::remove(part);
    }
    if (pages == 0)
        throw ReportError(QStringLiteral("The report could not be sent to the printer %1.")
                              .arg(toFile ? target : printer_.printerName()));
    return pages;
}

QString ReportEngine::pdfName() const {
    return QString(title).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
}

bool ReportEngine::choosePrinter(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setObjectName(QStringLiteral("PrinterDialog"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kestrun
