// A report template: the bands a report prints and the cells of each band.
//
// A template is a text file, one statement a line ("#" starts a comment):
//
//   font "DejaVu Sans" 9
//   detail bold rule=below
//     cell 6 right "{runNo}"
//     cell 12 "{date}"
//
// A band is one line of cells across the page; a cell has its width in
// percent of the page's width, its alignment and a text in which {field}
// names a field of the row, of the list item or of the whole report. Text
// wider than its cell wraps onto further lines of the band.
//
// Band kinds, in the order the engine prints them: "page-header" and
// "page-footer" on every page, "heading" under the page header on every page,
// "detail" once a row, "first <list>" once before a row's list when it has
// items, "each <list>" once an item of the list, and "total" once at the end.
// Style words on a band or a cell: bold, italic, size=<points>,
// color=#rrggbb; on a band also rule=above|below|above-thick,
// space=<points before> and indent=<millimetres>; on a cell left, right or
// center.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kestrun {

struct ReportStyle {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<double> size;  // points
    std::optional<QString> color;
};

// Part of a cell's text: plain text, or the field of that name.
struct ReportPiece {
    QString text;
    bool field = false;
};

struct ReportCell {
    enum class Align { Left, Center, Right };
    double width = 0;  // percent of the page's width
    Align align = Align::Left;
    ReportStyle style;
    std::vector<ReportPiece> pieces;
};

struct ReportBand {
    enum class Kind { PageHeader, PageFooter, Heading, Detail, First, Each, Total };
    enum class Rule { None, Above, Below, AboveThick };
    Kind kind = Kind::Detail;
    QString list;  // "laps", "comments" ... for First and Each
    ReportStyle style;
    Rule rule = Rule::None;
    double space = 0;   // points before the band
    double indent = 0;  // millimetres from the left
    std::vector<ReportCell> cells;
};

struct ReportTemplate {
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    std::vector<ReportBand> bands;

    // Whether any band prints the field or list of that name.
    bool uses(const QString& name) const;
    // Reads a template file. Throws ReportError naming the file and the line
    // for a file that cannot be read or a statement that makes no sense.
    static ReportTemplate read(const QString& path);
    static ReportTemplate parse(const QString& text, const QString& fileName);
};

}  // namespace kestrun
