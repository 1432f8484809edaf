// Lays a report out on pages band by band and paints them: the rows are read
// as the pages are laid out, so a report of any length holds one row at a
// time. A first pass counts the pages (every page says "Page n of m") and
// where each begins; a page is then painted from its first row.
#pragma once

#include "logbook/QueryProgress.h"

#include <QRectF>

#include <memory>

class QPainter;
class QPrinter;

namespace kestrun {

class Logbook;
struct ReportRequest;

class ReportLayout {
  public:
    // Lays the report out for the pages of `printer` (its resolution, paper
    // and margins). `logbook` must outlive the layout. Throws ReportError.
    ReportLayout(const Logbook& logbook, const ReportRequest& request, const QPrinter& printer);
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;
    ~ReportLayout();

    // Counts on through at most `rows` more rows; true once every row is
    // counted. `work` is asked every few hundred rows. Throws ReportError.
    bool count(qint64 rows, WorkWatch* work = nullptr);
    bool counted() const;
    // Pages whose extent is known: all of them once counted.
    int pages() const;

    // The page's printable area, in the printer's pixels, within the paper.
    QRectF paintRect() const;
    QRectF paperRect() const;
    qreal resolution() const;  // the printer's, dots an inch
    // Paints a page (from 0; below pages()) with its origin at the top left
    // of the printable area, in the printer's pixels. Throws ReportError.
    void paintPage(QPainter& painter, int page);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Prints the report on the printer (a real printer, a PDF file or a
// preview's pages). Returns the number of pages printed, 0 when the printer
// could not be started. `progress` is asked while the pages are counted and
// between pages; a "no" aborts the print job and throws QueryCancelled.
// Throws ReportError.
int printReport(const Logbook& logbook, const ReportRequest& request, QPrinter* printer,
                const QueryProgress& progress = {});

}  // namespace kestrun
