#include "reports/ReportPrinter.h"

#include "logbook/Logbook.h"
#include "logbook/Reports.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>

#include <array>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <limits>

namespace kestrun {

namespace {

using Kind = ReportBand::Kind;

// How a cell is printed, resolved for the printer.
struct Face {
    QFont font;
    QFontMetricsF metrics{QFont()};
    QRawFont raw;
    std::array<quint32, 256> glyphs{};  // of the Latin-1 letters
    std::array<qreal, 256> advances{};
    qreal advance(const QString& text) const;
    bool plain(const QString& text) const;  // Latin-1 only: drawn from the tables
    QColor color;
    qreal x = 0;
    qreal width = 0;
    ReportCell::Align align = ReportCell::Align::Left;
};

bool Face::plain(const QString& text) const {
    for (const QChar c : text)
        if (c.unicode() >= glyphs.size() || (glyphs[c.unicode()] == 0 && c.unicode() != 0))
            return false;
    return true;
}

// Without kerning or shaping a text is as wide as its letters: the common
// letters are measured once, not every text.
qreal Face::advance(const QString& text) const {
    qreal width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= advances.size()) return metrics.horizontalAdvance(text);
        width += advances[c.unicode()];
    }
    return width;
}

struct BandFace {
    std::vector<Face> cells;
    qreal space = 0;  // before the band
    qreal pad = 0;    // above and below its text
};

// One band as printed for one row (or list item): its cells' lines.
struct Line {
    int band = 0;
    qreal height = 0;
    std::vector<QStringList> cells;
};

// Text wider than its cell goes on further lines, broken between words
// (inside a word only when one word is wider than the cell).
QStringList wrap(const QString& text, const Face& fm, qreal width) {
    if (text.isEmpty() || fm.advance(text) <= width) return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.advance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line = word;
        while (line.size() > 1 && fm.advance(line) > width) {
            qsizetype fits = line.size() - 1;
            while (fits > 1 && fm.advance(line.left(fits)) > width) --fits;
            lines << line.left(fits);
            line = line.mid(fits);
        }
    }
    lines << line;
    return lines;
}

struct PageStart {
    qint64 row = 0;
    int line = 0;
    bool operator<=(const PageStart& o) const {
        return row < o.row || (row == o.row && line <= o.line);
    }
};

}  // namespace

struct ReportLayout::Impl {
    ReportRequest request;
    ReportSource counter;  // the first pass, which also adds up the totals
    ReportSource painter;  // the pages as they are painted
    const ReportTemplate& layout;
    qreal dpi = 0;
    QRectF paper;
    QRectF area;  // printable, within the paper
    std::vector<BandFace> faces;
    qreal headHeight = 0;  // page header and headings
    qreal footHeight = 0;
    qreal bodyTop = 0;
    qreal bodyBottom = 0;

    // The count.
    bool started = false;
    bool done = false;
    qint64 rows = 0;
    qreal y = 0;
    std::vector<PageStart> starts;

    // The row the painter read last, laid out.
    qint64 paintedRow = -1;
    std::vector<Line> paintedLines;
    bool paintedAtEnd = false;

    Impl(const Logbook& logbook, const ReportRequest& r)
        : request(r), counter(logbook, r), painter(logbook, r), layout(counter.layout()) {}

    qreal pt(qreal points) const { return points * dpi / 72.0; }
    void setUp(const QPrinter& printer);
    Line lineOf(const ReportSource& source, int band, int item, int page = 0, int pages = 0) const;
    void rowLines(const ReportSource& source, std::vector<Line>& lines) const;
    void drawLine(QPainter& p, const Line& line, qreal top) const;
    qreal bandsHeight(Kind kind, int page, int pages) const;
    qreal drawBands(QPainter& p, Kind kind, qreal top, int page, int pages) const;
    void place(qint64 row, const std::vector<Line>& lines);
};

void ReportLayout::Impl::setUp(const QPrinter& printer) {
    dpi = printer.resolution();
    paper = printer.pageLayout().fullRectPixels(int(dpi));
    area = printer.pageLayout().paintRectPixels(int(dpi));
    const qreal mm = dpi / 25.4;
    for (const ReportBand& band : layout.bands) {
        BandFace face;
        face.space = pt(band.space);
        face.pad = pt(0.5);
        qreal x = band.indent * mm;
        for (const ReportCell& cell : band.cells) {
            ReportStyle style = cell.style;
            if (!style.bold) style.bold = band.style.bold;
            if (!style.italic) style.italic = band.style.italic;
            if (!style.size) style.size = band.style.size;
            if (!style.color) style.color = band.style.color;
            Face f;
            f.font = QFont(layout.fontFamily);
            f.font.setPointSizeF(style.size.value_or(layout.fontSize));
            f.font.setBold(style.bold.value_or(false));
            f.font.setItalic(style.italic.value_or(false));
            // Plain glyphs, no shaping: faster, and without ligatures the
            // printed text reads back letter for letter.
            f.font.setStyleStrategy(QFont::PreferNoShaping);
            f.font.setKerning(false);
            f.metrics = QFontMetricsF(f.font, &printer);
            // The letters' glyphs at the printer's resolution: a line of a
            // band goes out as one run of glyphs for each font, not a text
            // for each cell, which makes the pages smaller and faster.
            f.raw = QRawFont::fromFont(f.font);
            f.raw.setPixelSize(pt(f.font.pointSizeF()));
            for (std::size_t c = 0; c < f.advances.size(); ++c) {
                const QChar ch{char16_t(c)};
                const QList<quint32> glyph = f.raw.glyphIndexesForString(QString(ch));
                if (glyph.size() == 1 && ch.isPrint() && glyph[0] != 0) {
                    f.glyphs[c] = glyph[0];
                    f.advances[c] = f.raw.advancesForGlyphIndexes(glyph).value(0).x();
                } else {
                    f.advances[c] = f.metrics.horizontalAdvance(ch);
                }
            }
            f.color = QColor(style.color.value_or(QStringLiteral("#000000")));
            f.align = cell.align;
            const qreal width = area.width() * cell.width / 100.0;
            // A little room either side, so neighbouring texts never touch.
            f.x = x + pt(2);
            f.width = std::max<qreal>(1, std::min(width, area.width() - x) - pt(4));
            x += width;
            face.cells.push_back(f);
        }
        faces.push_back(std::move(face));
    }
}

Line ReportLayout::Impl::lineOf(const ReportSource& source, int band, int item, int page,
                                int pages) const {
    Line line;
    line.band = band;
    const BandFace& face = faces[band];
    qreal text = 0;
    for (int c = 0; c < int(face.cells.size()); ++c) {
        const Face& f = face.cells[c];
        line.cells.push_back(wrap(source.text(band, c, item, page, pages), f, f.width));
        text = std::max(text, line.cells.back().size() * f.metrics.lineSpacing());
    }
    if (face.cells.empty()) text = QFontMetricsF(QFont(layout.fontFamily)).lineSpacing();
    line.height = face.space + 2 * face.pad + text;
    return line;
}

void ReportLayout::Impl::rowLines(const ReportSource& source, std::vector<Line>& lines) const {
    lines.clear();
    for (int b = 0; b < int(layout.bands.size()); ++b) {
        const Kind kind = layout.bands[b].kind;
        if (kind == Kind::Detail) {
            lines.push_back(lineOf(source, b, 0));
        } else if (kind == Kind::First) {
            if (source.items(b) > 0) lines.push_back(lineOf(source, b, 0));
        } else if (kind == Kind::Each) {
            for (int i = 0, n = source.items(b); i < n; ++i) lines.push_back(lineOf(source, b, i));
        }
    }
}

void ReportLayout::Impl::drawLine(QPainter& p, const Line& line, qreal top) const {
    const BandFace& face = faces[line.band];
    const ReportBand& band = layout.bands[line.band];
    const qreal textTop = top + face.space + face.pad;
    const qreal bottom = top + line.height;
    if (band.rule != ReportBand::Rule::None) {
        const bool thick = band.rule == ReportBand::Rule::AboveThick;
        p.setPen(
            QPen(band.rule == ReportBand::Rule::Below ? QColor(0, 0, 0) : QColor(0x99, 0x99, 0x99),
                 thick ? pt(1.5) : pt(0.5)));
        if (thick) p.setPen(QPen(Qt::black, pt(1.5)));
        const qreal ruleY = band.rule == ReportBand::Rule::Below ? bottom : top + face.space;
        p.drawLine(QPointF(0, ruleY), QPointF(area.width(), ruleY));
    }
    // Cells of one font and colour go out together as one run of glyphs.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    const Face* pending = nullptr;
    const auto flush = [&] {
        if (!pending || glyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(pending->raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p.setPen(pending->color);
        p.drawGlyphRun(QPointF(0, 0), run);
        glyphs.clear();
        positions.clear();
    };
    for (int c = 0; c < int(face.cells.size()); ++c) {
        const Face& f = face.cells[c];
        qreal y = textTop + f.metrics.ascent();
        for (const QString& text : line.cells[c]) {
            qreal x = f.x;
            if (f.align != ReportCell::Align::Left) {
                const qreal spare = f.width - f.advance(text);
                x += f.align == ReportCell::Align::Right ? spare : spare / 2;
            }
            if (f.plain(text)) {
                if (pending && (pending->font != f.font || pending->color != f.color)) flush();
                pending = &f;
                // Whole printer pixels (a 1200th of an inch): the PDF then
                // moves from glyph to glyph by whole numbers, which makes
                // its pages shorter and quicker to write and compress.
                const qreal baseline = std::round(y);
                for (const QChar ch : text) {
                    glyphs << f.glyphs[ch.unicode()];
                    positions << QPointF(std::round(x), baseline);
                    x += f.advances[ch.unicode()];
                }
            } else {
                flush();
                p.setFont(f.font);
                p.setPen(f.color);
                p.drawText(QPointF(x, y), text);
            }
            y += f.metrics.lineSpacing();
        }
    }
    flush();
}

qreal ReportLayout::Impl::bandsHeight(Kind kind, int page, int pages) const {
    qreal h = 0;
    for (int b = 0; b < int(layout.bands.size()); ++b)
        if (layout.bands[b].kind == kind) h += lineOf(counter, b, 0, page, pages).height;
    return h;
}

qreal ReportLayout::Impl::drawBands(QPainter& p, Kind kind, qreal top, int page, int pages) const {
    for (int b = 0; b < int(layout.bands.size()); ++b) {
        if (layout.bands[b].kind != kind) continue;
        const Line line = lineOf(counter, b, 0, page, pages);
        drawLine(p, line, top);
        top += line.height;
    }
    return top;
}

void ReportLayout::Impl::place(qint64 row, const std::vector<Line>& lines) {
    const qreal bodyHeight = bodyBottom - bodyTop;
    qreal total = 0;
    for (const Line& l : lines) total += l.height;
    // A row's bands stay together on one page when they fit on one.
    if (y > bodyTop && y + total > bodyBottom && total <= bodyHeight) {
        starts.push_back({row, 0});
        y = bodyTop;
    }
    for (int i = 0; i < int(lines.size()); ++i) {
        if (y > bodyTop && y + lines[i].height > bodyBottom) {
            starts.push_back({row, i});
            y = bodyTop;
        }
        y += lines[i].height;
    }
}

ReportLayout::ReportLayout(const Logbook& logbook, const ReportRequest& request,
                           const QPrinter& printer)
    : d_(std::make_unique<Impl>(logbook, request)) {
    d_->setUp(printer);
    d_->headHeight = d_->bandsHeight(Kind::PageHeader, 1, 1) + d_->bandsHeight(Kind::Heading, 1, 1);
    d_->footHeight = d_->bandsHeight(Kind::PageFooter, 1, 1);
    d_->bodyTop = d_->headHeight;
    d_->bodyBottom = d_->area.height() - d_->footHeight;
}

ReportLayout::~ReportLayout() = default;

bool ReportLayout::count(qint64 rows, WorkWatch* work) {
    Impl& d = *d_;
    if (d.done) return true;
    if (!d.started) {
        d.counter.seek(0);
        d.starts.push_back({0, 0});
        d.y = d.bodyTop;
        d.started = true;
    }
    std::vector<Line> lines;
    for (qint64 n = 0; n < rows; ++n) {
        if (work && d.rows % 256 == 0) work->step();
        if (!d.counter.next(true)) {
            // The totals close the report, on a page of their own when
            // they do not fit under the last row.
            const qreal total = d.bandsHeight(Kind::Total, 0, 0);
            if (d.y > d.bodyTop && d.y + total > d.bodyBottom) d.starts.push_back({d.rows, 0});
            d.done = true;
            return true;
        }
        d.rowLines(d.counter, lines);
        d.place(d.rows, lines);
        ++d.rows;
    }
    return false;
}

bool ReportLayout::counted() const {
    return d_->done;
}

int ReportLayout::pages() const {
    // The last page begun is known only once the count has passed it.
    const int begun = int(d_->starts.size());
    return d_->done ? begun : std::max(0, begun - 1);
}

QRectF ReportLayout::paintRect() const {
    return d_->area;
}

QRectF ReportLayout::paperRect() const {
    return d_->paper;
}

qreal ReportLayout::resolution() const {
    return d_->dpi;
}

void ReportLayout::paintPage(QPainter& p, int page) {
    Impl& d = *d_;
    const int known = d.done ? int(d.starts.size()) : 0;
    const PageStart start = d.starts.at(page);
    const PageStart end = page + 1 < int(d.starts.size())
                              ? d.starts[page + 1]
                              : PageStart{std::numeric_limits<qint64>::max(), 0};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    d.drawBands(p, Kind::PageHeader, 0, page + 1, known);
    d.drawBands(p, Kind::Heading, d.bandsHeight(Kind::PageHeader, page + 1, known), page + 1,
                known);

    // Pages are painted in order, so the row that ended the last page is
    // usually the first of this one.
    if (d.paintedRow != start.row) {
        d.painter.seek(start.row);
        d.paintedAtEnd = !d.painter.next();
        d.paintedRow = start.row;
        if (!d.paintedAtEnd) d.rowLines(d.painter, d.paintedLines);
    }
    qreal y = d.bodyTop;
    bool atEnd = d.paintedAtEnd;
    while (!atEnd) {
        bool full = false;
        for (int i = d.paintedRow == start.row ? start.line : 0; i < int(d.paintedLines.size());
             ++i) {
            if (end <= PageStart{d.paintedRow, i}) {
                full = true;
                break;
            }
            d.drawLine(p, d.paintedLines[i], y);
            y += d.paintedLines[i].height;
        }
        if (full) break;
        atEnd = !d.painter.next();
        ++d.paintedRow;
        d.paintedAtEnd = atEnd;
        if (!atEnd) d.rowLines(d.painter, d.paintedLines);
        if (!atEnd && end <= PageStart{d.paintedRow, 0}) break;
    }
    if (atEnd && d.done && page + 1 == int(d.starts.size()))
        d.drawBands(p, Kind::Total, y, page + 1, known);
    qreal footTop = d.area.height() - d.footHeight;
    d.drawBands(p, Kind::PageFooter, footTop, page + 1, known);
    p.restore();
}

namespace {

// The PDF engine compresses each page through two buffers of a little over
// 16 MB, of which a page touches a few kilobytes. Above the C library's
// threshold they are mapped afresh for every page and given back after it
// (a third of the time of a long report); below it they come from the heap
// and stay. 32 MB is the highest threshold the library accepts.
class KeepFreedMemory {
  public:
    KeepFreedMemory() {
#ifdef __GLIBC__
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    }
    ~KeepFreedMemory() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 128 << 10);  // the library's defaults
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
#endif
    }
};

}  // namespace

int printReport(const Logbook& logbook, const ReportRequest& request, QPrinter* printer,
                const QueryProgress& progress) {
    const KeepFreedMemory keep;
    WorkWatch work(progress);
    ProgressWatch reads(logbook.db(), progress);
    QPainter painter;
    try {
        ReportLayout layout(logbook, request, *printer);
        layout.count(std::numeric_limits<qint64>::max(), &work);
        if (!painter.begin(printer)) return 0;
        for (int page = 0; page < layout.pages(); ++page) {
            work.step();
            if (page > 0) printer->newPage();
            layout.paintPage(painter, page);
        }
        painter.end();
        return layout.pages();
    } catch (const QueryCancelled&) {
        // What was sent so far is dropped, not printed.
        if (painter.isActive()) {
            printer->abort();
            painter.end();
        }
        throw;
    } catch (const ReportError&) {
        if (painter.isActive()) {
            printer->abort();
            painter.end();
        }
        if (reads.cancelled()) throw QueryCancelled();
        throw;
    }
}

}  // namespace kestrun
