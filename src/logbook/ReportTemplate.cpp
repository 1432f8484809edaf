/*
 * Turns the text of a report template into a ReportTemplate. parse splits the text into lines and
 * then into words, and the first word of a statement picks one of three things: the font, a cell
 * added to the latest band, or a new band. The helpers report a bad statement by throwing a local
 * Damaged with a reason. parse catches it and rethrows a ReportError that names the file and the
 * line. A template with no detail band is refused after all lines are read. read checks the file's
 * size, decodes it as UTF-8 and hands it to parse.
 */
#include "logbook/ReportTemplate.h"

#include "logbook/Reports.h"

#include <QFile>
#include <QRegularExpression>

namespace kestrun {

namespace {

// Carries only the reason; parse adds the file name and line number before it leaves this file.
struct Damaged {
    QString why;
};

// The words of a statement; a quoted text is one word, "" inside it a quote.
QStringList words(const QString& line) {
    QStringList result;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace()) ++i;
        // A '#' ends the statement only where a word would start; inside a quoted text or after a
        // bare word's first character it is kept.
        if (i >= n || line[i] == QLatin1Char('#')) break;
        QString word;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote and does not close the text, so "say
                    // ""hi""" gives say "hi".
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word += line[i++];
            }
            if (!closed) throw Damaged{QStringLiteral("a text has no closing quote")};
            // The leading quote lets isQuoted tell a quoted "left" from the keyword left; callers
            // strip it with mid(1).
            result << QLatin1Char('"') + word;  // marked as quoted
        } else {
            while (i < n && !line[i].isSpace()) word += line[i++];
            result << word;
        }
    }
    return result;
}

bool isQuoted(const QString& word) {
    return word.startsWith(QLatin1Char('"'));
}

// Accepts only text that is wholly a number inside [low, high], both ends included; "abc", "" or
// 80 against 4..72 throw.
double number(const QString& text, double low, double high) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value < low || value > high)
        throw Damaged{
            QStringLiteral("\"%1\" is not a number from %2 to %3").arg(text).arg(low).arg(high)};
    return value;
}

// A style word; false when the word is not one.
bool readStyle(const QString& word, ReportStyle& style) {
    if (word == QLatin1String("bold")) {
        style.bold = true;
    } else if (word == QLatin1String("italic")) {
        style.italic = true;
    } else if (word == QLatin1String("plain")) {
        style.bold = false;
        style.italic = false;
    } else if (word.startsWith(QLatin1String("size="))) {
        style.size = number(word.mid(5), 4, 72);
    } else if (word.startsWith(QLatin1String("color="))) {
        // Compiled once on first use; the anchors demand exactly '#' and six hex digits, so #fff
        // or #12345g throw.
        static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
        const QString color = word.mid(6);
        if (!hex.match(color).hasMatch())
            throw Damaged{QStringLiteral("\"%1\" is not a colour #rrggbb").arg(color)};
        style.color = color;
    } else {
        return false;
    }
    return true;
}

// Splits a cell text at {name} fields: "Run {runNo}!" gives "Run ", the field runNo and "!". A '}'
// with no opening '{' stays plain text, and a '{' inside a field becomes part of the name, since
// only the next '}' is searched for.
std::vector<ReportPiece> pieces(const QString& text) {
    std::vector<ReportPiece> result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            result.push_back({text.mid(i), false});
            break;
        }
        // No empty plain piece is added when a field starts right where the last one ended.
        if (open > i) result.push_back({text.mid(i, open - i), false});
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0) throw Damaged{QStringLiteral("a field has no closing }")};
        // Spaces inside the braces are dropped, so { date } names the field date.
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        if (name.isEmpty()) throw Damaged{QStringLiteral("a field has no name")};
        result.push_back({name, true});
        i = close + 1;
    }
    return result;
}

ReportBand band(const QStringList& w) {
    static const std::pair<const char*, ReportBand::Kind> kinds[] = {
        {"page-header", ReportBand::Kind::PageHeader},
        {"page-footer", ReportBand::Kind::PageFooter},
        {"heading", ReportBand::Kind::Heading},
        {"detail", ReportBand::Kind::Detail},
        {"first", ReportBand::Kind::First},
        {"each", ReportBand::Kind::Each},
        {"total", ReportBand::Kind::Total}};
    ReportBand b;
    // Settings start after the band's word, or after the list name for First and Each bands.
    qsizetype i = 1;
    bool known = false;
    for (const auto& [name, kind] : kinds)
        if (w[0] == QLatin1String(name)) {
            b.kind = kind;
            known = true;
        }
    if (!known) throw Damaged{QStringLiteral("\"%1\" is not a band or a cell").arg(w[0])};
    if (b.kind == ReportBand::Kind::First || b.kind == ReportBand::Kind::Each) {
        // The list name must be a bare word without '=', so "each rule=above" is refused instead
        // of naming a list "rule=above".
        if (w.size() < 2 || isQuoted(w[1]) || w[1].contains(QLatin1Char('=')))
            throw Damaged{QStringLiteral("\"%1\" needs the name of a list").arg(w[0])};
        b.list = w[1];
        i = 2;
    }
    // Repeated settings are allowed and the last one wins. No word sets the rule back to None.
    for (; i < w.size(); ++i) {
        const QString& word = w[i];
        if (readStyle(word, b.style)) continue;
        if (word == QLatin1String("rule=above")) {
            b.rule = ReportBand::Rule::Above;
        } else if (word == QLatin1String("rule=below")) {
            b.rule = ReportBand::Rule::Below;
        } else if (word == QLatin1String("rule=above-thick")) {
            b.rule = ReportBand::Rule::AboveThick;
        } else if (word.startsWith(QLatin1String("space="))) {
            b.space = number(word.mid(6), 0, 200);
        } else if (word.startsWith(QLatin1String("indent="))) {
            b.indent = number(word.mid(7), 0, 100);
        } else {
            throw Damaged{QStringLiteral("\"%1\" is not a setting of a band").arg(word)};
        }
    }
    return b;
}

ReportCell cell(const QStringList& w) {
    // The last word must be the quoted text and the second the width, so "cell 6 right "{runNo}""
    // has a width of 6, the setting right and one field.
    if (w.size() < 3 || !isQuoted(w.back()))
        throw Damaged{QStringLiteral("a cell needs its width and its text in quotes")};
    ReportCell c;
    c.width = number(w[1], 0.5, 100);
    // Stops before the last word, which is the text. A quoted word in between is not a style word
    // and throws.
    for (qsizetype i = 2; i + 1 < w.size(); ++i) {
        const QString& word = w[i];
        if (readStyle(word, c.style)) continue;
        if (word == QLatin1String("left"))
            c.align = ReportCell::Align::Left;
        else if (word == QLatin1String("right"))
            c.align = ReportCell::Align::Right;
        else if (word == QLatin1String("center"))
            c.align = ReportCell::Align::Center;
        else
            throw Damaged{QStringLiteral("\"%1\" is not a setting of a cell").arg(word)};
    }
    c.pieces = pieces(w.back().mid(1));
    return c;
}

}  // namespace

bool ReportTemplate::uses(const QString& name) const {
    for (const ReportBand& b : bands) {
        if (b.list == name) return true;
        for (const ReportCell& c : b.cells)
            for (const ReportPiece& p : c.pieces)
                if (p.field && p.text == name) return true;
    }
    return false;
}

ReportTemplate ReportTemplate::parse(const QString& text, const QString& fileName) {
    ReportTemplate t;
    int lineNo = 0;
    try {
        // lineNo is counted before the line is parsed, so an error names this 1-based line. A '\r'
        // left by CRLF endings counts as a space in words.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            ++lineNo;
            const QStringList w = words(line);
            if (w.isEmpty()) continue;
            if (w[0] == QLatin1String("font")) {
                if (w.size() != 3 || !isQuoted(w[1]))
                    throw Damaged{QStringLiteral("write the font as font \"Family\" size")};
                t.fontFamily = w[1].mid(1);
                t.fontSize = number(w[2], 4, 72);
            } else if (w[0] == QLatin1String("cell")) {
                // A cell always joins the band most recently declared.
                if (t.bands.empty()) throw Damaged{QStringLiteral("a cell stands before any band")};
                ReportBand& b = t.bands.back();
                b.cells.push_back(cell(w));
                double width = 0;
                // The sum covers every cell of the band so far. The half-percent slack lets three
                // cells of 33.5 (100.5) pass while three of 33.6 (100.8) throw.
                for (const ReportCell& c : b.cells) width += c.width;
                if (width > 100.5)
                    throw Damaged{QStringLiteral("the cells are wider than the page")};
            } else {
                // Any other first word is taken as a band; band throws for an unknown one.
                t.bands.push_back(band(w));
            }
        }
    } catch (const Damaged& d) {
        throw ReportError(QStringLiteral("The report template %1 is damaged: line %2: %3.")
                              .arg(fileName)
                              .arg(lineNo)
                              .arg(d.why));
    }
    // This check stands outside the try, so its message carries no line number.
    bool printsRows = false;
    for (const ReportBand& b : t.bands) printsRows |= b.kind == ReportBand::Kind::Detail;
    if (!printsRows)
        throw ReportError(
            QStringLiteral("The report template %1 is damaged: it has no detail band.")
                .arg(fileName));
    return t;
}

ReportTemplate ReportTemplate::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 could not be read: %2.")
                              .arg(path, file.errorString()));
    // A template is a page of text; anything far larger is not one.
    constexpr qint64 kMaxSize = 1 << 20;
    // The size is checked before anything is read; 1 << 20 is 1,048,576 bytes.
    if (file.size() > kMaxSize)
        throw ReportError(
            QStringLiteral("The report template %1 is damaged: it is too large.").arg(path));
    return parse(QString::fromUtf8(file.readAll()), path);
}

}  // namespace kestrun
