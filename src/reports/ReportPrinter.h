// Lays a filled-in report out on pages and prints it: every page carries the
// runner, the report's title and the date printed at its head and its number
// at its foot.
#pragma once

#include "logbook/Progress.h"

#include <QString>

class QPrinter;

namespace kestrun {

struct ReportPage {
    QString runner;
    QString title;
    QString printed;  // the date printed, as the runner reads dates
};

// Prints the HTML document on the printer (a real printer, a PDF file or a
// preview's pages). Returns the number of pages printed, 0 when the printer
// could not be started. `progress` is asked after the layout and between
// pages; a "no" aborts the print job and throws QueryCancelled.
int printReport(const QString& html, const ReportPage& page, QPrinter* printer,
                const QueryProgress& progress = {});

}  // namespace kestrun
