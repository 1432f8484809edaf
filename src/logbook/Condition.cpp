/*
 * Translates user-typed conditions, sort orders, SELECT texts and report formulas into SQLite text
 * with ? parameters. Only the logbook's own tables and columns are accepted. A Reader first splits
 * the whole text into tokens, then one of its grammar entry points builds the SQL by recursive
 * descent, and expectEnd must follow to refuse anything left over. Fields come out double-quoted
 * in their schema spelling, while every literal is bound as a parameter in the order it is read.
 * Any error throws ConditionError with a prefix naming what was being read. Limits on length,
 * comparisons and nesting are checked as the text is read.
 */
#include "logbook/Condition.h"

#include "logbook/Schema.h"
#include "logbook/Wildcard.h"

#include <QDate>

#include <optional>
#include <vector>

namespace kestrun {

// Parameters are bound to ?1, ?2 and onward in the order of query.params.
Statement prepareBound(const Database& db, const BoundSql& query) {
    Statement st = db.prepare(query.sql);
    for (int i = 0; i < query.params.size(); ++i) st.bind(i + 1, query.params.at(i));
    return st;
}

// Matches case-insensitively and returns the first match, pointing into columns itself.
const QPair<QString, ColumnKind>* TableColumns::find(const QString& name) const {
    for (const auto& column : columns)
        if (column.first.compare(name, Qt::CaseInsensitive) == 0) return &column;
    return nullptr;
}

namespace {

// Limits keep both our recursion and SQLite's expression tree (at most 1000
// levels, 999 parameters) far from their ends whatever the text holds.
constexpr int kMaxLength = 20000;
constexpr int kMaxTerms = 300;
constexpr int kMaxTextLength = 1000;
// Our own matcher is linear in the text for any number of *; the limit keeps
// the patterns the program has always accepted.
constexpr int kMaxWildcards = 3;

// SQLite's parser keeps at most 100 entries on its stack; nesting is counted
// in what it keeps there. Each open parenthesis costs 1, a Not 2 (it is
// written with a parenthesis of its own), and an Or or And whose right side
// is still open 2 (the left side and the word). Measured on the engines we
// build with, "a Or b And (" fails from 18 levels (90) and plain parentheses
// from 90; the rest of the statement and the innermost comparison need the
// remainder.
constexpr int kMaxNesting = 72;
constexpr int kOpenParenthesis = 1;
constexpr int kOpenNot = 2;
constexpr int kOpenOperator = 2;

const QString kWhereWhat = QStringLiteral("The condition could not be read: ");
const QString kOrderWhat = QStringLiteral("The sort order could not be read: ");
const QString kSelectWhat = QStringLiteral("The query could not be read: ");
const QString kFormulaWhat = QStringLiteral("The report selection could not be read: ");
const QString kSortWhat = QStringLiteral("The report sort could not be read: ");

// The tables a condition may name; their columns are the logbook's own.
std::vector<TableColumns> makeTables() {
    // Each column's kind comes from its schema type; every type other than text or date counts as
    // Number.
    std::vector<TableColumns> out;
    for (const char* name : {"runs", "Courses", "Milestones", "Types", "Shoes", "Events"}) {
        const schema::TableDef* def = schema::logbookTableDef(QString::fromLatin1(name));
        TableColumns t{def->name, {}};
        for (const schema::Column& c : def->columns) {
            t.columns.append({c.name, c.type == schema::ColumnType::Text   ? ColumnKind::Text
                                      : c.type == schema::ColumnType::Date ? ColumnKind::Date
                                                                           : ColumnKind::Number});
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The table list is built on the first call and never changed, so the pointers it hands out stay
// valid.
const TableColumns* findTable(const QString& name) {
    static const std::vector<TableColumns> tables = makeTables();
    for (const auto& t : tables)
        if (t.table.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Words of SQL that have no place in a condition; named in the message so the
// user sees why the text was refused.
bool isForeignKeyword(const QString& word) {
    // These words are refused as field names, and they also appear in the message when text is
    // left over.
    static const QStringList words = {
        "select", "insert", "update",   "delete",    "drop",     "create",  "alter",     "union",
        "from",   "where",  "join",     "attach",    "detach",   "pragma",  "exec",      "execute",
        "into",   "values", "having",   "group",     "limit",    "offset",  "vacuum",    "replace",
        "glob",   "regexp", "match",    "escape",    "collate",  "cast",    "case",      "when",
        "then",   "else",   "end",      "exists",    "distinct", "all",     "intersect", "except",
        "begin",  "commit", "rollback", "savepoint", "release",  "reindex", "analyze",   "explain",
        "table",  "index",  "trigger",  "view"};
    return words.contains(word, Qt::CaseInsensitive);
}

// These words cannot be field names, so "Dist > and" reports a missing value instead of an unknown
// field.
bool isConditionWord(const QString& word) {
    static const QStringList words = {"and", "or", "not", "like", "between", "is", "null",
                                      "in",  "to", "asc", "desc", "order",   "by"};
    return words.contains(word, Qt::CaseInsensitive);
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString quoted(const QString& column) {
    return QLatin1Char('"') + column + QLatin1Char('"');
}

enum class Mode { Sql, Formula };

enum class Tok { End, Word, Field, Text, Number, Date, LParen, RParen, Comma, Dot, Star, Sign, Op };

struct Token {
    Tok kind = Tok::End;
    QString text;    // word, field name, text value, digits, ISO date, operator or sign
    QString table;   // the table part of {Table.Field}
    QString source;  // as written, for messages
};

// Holds the tokens, the read position, the parameters bound so far and the nesting and comparison
// counts, all for one text. Each entry point sets table_ before reading fields.
class Reader {
  public:
    // The length is checked before lexing, and lexing itself may already throw.
    Reader(const QString& what, const QString& text, Mode mode) : what_(what), mode_(mode) {
        if (text.size() > kMaxLength) fail(QStringLiteral("the text is too long"));
        lex(text);
    }

    [[noreturn]] void fail(const QString& detail) const {
        throw ConditionError(what_ + detail + QLatin1Char('.'));
    }

    bool atEnd() const { return peek().kind == Tok::End; }
    const QVariantList& params() const { return params_; }

    // condition := and-part { Or and-part }
    QString condition(const TableColumns& table) {
        table_ = &table;
        QString out = andPart();
        while (acceptWord("or")) {
            enter(kOpenOperator);
            out += QStringLiteral(" OR ") + andPart();
            leave(kOpenOperator);
        }
        return out;
    }

    // order := field [asc|desc] { , field [asc|desc] }
    QString orderList(const TableColumns& table) {
        table_ = &table;
        QStringList items;
        do {
            if (items.size() >= kMaxTerms) fail(QStringLiteral("the order has too many fields"));
            QString item = fieldReference(QStringLiteral("a field to sort by"));
            if (acceptWord("asc"))
                item += QStringLiteral(" ASC");
            else if (acceptWord("desc"))
                item += QStringLiteral(" DESC");
            items << item;
        } while (accept(Tok::Comma));
        return items.join(QStringLiteral(", "));
    }

    // One report sort field: an optional + or - and a field.
    QString sortField(const TableColumns& table) {
        table_ = &table;
        bool descending = false;
        if (peek().kind == Tok::Sign) descending = next().text == QLatin1String("-");
        return fieldReference(QStringLiteral("a field to sort by")) +
               (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }

    // SELECT * FROM table [WHERE condition] [ORDER BY order]
    QString select() {
        expectWord("select", QStringLiteral("it must start with SELECT"));
        if (!accept(Tok::Star)) fail(QStringLiteral("only SELECT * is read"));
        expectWord("from", QStringLiteral("FROM is missing"));
        const Token name = next();
        if (name.kind != Tok::Word && name.kind != Tok::Field)
            fail(QStringLiteral("the table is missing after FROM"));
        const TableColumns* table = findTable(name.text);
        if (!table) fail(QStringLiteral("unknown table [%1]").arg(name.text));
        QString out = QStringLiteral("SELECT * FROM ") + table->table;
        if (acceptWord("where")) out += QStringLiteral(" WHERE ") + condition(*table);
        if (acceptWord("order")) {
            expectWord("by", QStringLiteral("BY is missing after ORDER"));
            out += QStringLiteral(" ORDER BY ") + orderList(*table);
        }
        return out;
    }

    // Picks the most telling message for the first leftover token: a stray ), a forbidden SQL
    // word, or the token as written.
    void expectEnd() {
        if (atEnd()) return;
        const Token& t = peek();
        if (t.kind == Tok::RParen) fail(QStringLiteral("a parenthesis ) has no matching ("));
        if (t.kind == Tok::Word && isForeignKeyword(t.text))
            fail(QStringLiteral("%1 is not allowed").arg(t.text.toUpper()));
        fail(QStringLiteral("unexpected %1").arg(t.source));
    }

  private:
    struct Operand {
        QString sql;
        std::optional<ColumnKind> column;  // set for a field
        std::optional<ColumnKind> value;   // set for a value (Text, Number or Date)
        QString source;
    };

    // ------------------------------------------------------------ tokens

    void lex(const QString& s) {
        const int n = static_cast<int>(s.size());
        int i = 0;
        // Called after i has moved past the token, so the source is the text from start to i.
        auto push = [&](Tok kind, const QString& text, int start, const QString& table = {}) {
            tokens_.push_back({kind, text, table, s.mid(start, i - start).left(40)});
        };
        while (i < n) {
            const QChar c = s.at(i);
            const int start = i;
            if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('[') || (c == QLatin1Char('{') && mode_ == Mode::Formula)) {
                const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('}');
                int j = i + 1;
                // The scan stops at the closing bracket, at a second opening of the same kind or
                // at a line break, so "[a[b]" is an unclosed bracket.
                while (j < n && s.at(j) != close && s.at(j) != c && s.at(j) != QLatin1Char('\n'))
                    ++j;
                if (j >= n || s.at(j) != close)
                    fail(QStringLiteral("a bracket %1 is not closed").arg(c));
                const QString inner = s.mid(i + 1, j - i - 1).trimmed();
                i = j + 1;
                if (inner.isEmpty()) fail(QStringLiteral("a field name is empty"));
                if (c == QLatin1Char('[')) {
                    push(Tok::Field, inner, start);
                } else {
                    // {Runs.Dist} keeps Runs as the token's table and Dist as its text.
                    const qsizetype dot = inner.indexOf(QLatin1Char('.'));
                    if (dot < 0)
                        fail(QStringLiteral("the field {%1} needs its table, as in {Runs.%1}")
                                 .arg(inner));
                    push(Tok::Field, inner.mid(dot + 1).trimmed(), start,
                         inner.left(dot).trimmed());
                }
            } else if (c == QLatin1Char(']') || c == QLatin1Char('}')) {
                fail(QStringLiteral("a bracket %1 has no matching opening bracket").arg(c));
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString value;
                ++i;
                for (;;) {
                    if (i >= n) fail(QStringLiteral("a quoted text is not closed"));
                    if (s.at(i) == c) {
                        if (i + 1 < n && s.at(i + 1) == c) {
                            value += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += s.at(i++);
                }
                if (value.size() > kMaxTextLength)
                    fail(QStringLiteral("a quoted text is too long"));
                push(Tok::Text, value, start);
            } else if (c == QLatin1Char('#')) {
                // The text between the two # is read by literalDate and stored in ISO form.
                const qsizetype j = s.indexOf(QLatin1Char('#'), i + 1);
                if (j < 0) fail(QStringLiteral("a date is not closed with #"));
                const QString inner = s.mid(i + 1, j - i - 1);
                i = static_cast<int>(j) + 1;
                push(Tok::Date, literalDate(inner), start);
            } else if (isAsciiDigit(c) ||
                       (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(s.at(i + 1)))) {
                while (i < n && isAsciiDigit(s.at(i))) ++i;
                if (i < n && s.at(i) == QLatin1Char('.')) {
                    ++i;
                    while (i < n && isAsciiDigit(s.at(i))) ++i;
                }
                if (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_') ||
                              s.at(i) == QLatin1Char('.')))
                    fail(QStringLiteral("%1 is not a number").arg(s.mid(start, 20)));
                if (i - start > 40) fail(QStringLiteral("a number is too long"));
                push(Tok::Number, s.mid(start, i - start), start);
            } else if (c.isNumber()) {
                // Other scripts' digits would read as 0 or as nothing at all.
                int j = i;
                while (j < n && j - i < 20 && s.at(j).isNumber()) ++j;
                fail(QStringLiteral("%1 is not a number (numbers are written with the digits 0 "
                                    "to 9)")
                         .arg(s.mid(i, j - i)));
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_'))) ++i;
                push(Tok::Word, s.mid(start, i - start), start);
            } else if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
                if (i + 1 < n && s.at(i + 1) == (c == QLatin1Char('-') ? c : QLatin1Char('*')))
                    fail(QStringLiteral("comments are not allowed"));
                if (c == QLatin1Char('/')) fail(QStringLiteral("unexpected /"));
                ++i;
                push(Tok::Sign, QStringLiteral("-"), start);
            } else if (c == QLatin1Char('+')) {
                ++i;
                push(Tok::Sign, QStringLiteral("+"), start);
            } else if (c == QLatin1Char(';')) {
                fail(QStringLiteral("a semicolon is not allowed"));
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                ++i;
                if (i < n && c != QLatin1Char('=') &&
                    (s.at(i) == QLatin1Char('=') ||
                     (c == QLatin1Char('<') && s.at(i) == QLatin1Char('>'))))
                    ++i;
                push(Tok::Op, s.mid(start, i - start), start);
            } else {
                static const QString singles = QStringLiteral("(),.*");
                static const Tok kinds[] = {Tok::LParen, Tok::RParen, Tok::Comma, Tok::Dot,
                                            Tok::Star};
                const qsizetype k = singles.indexOf(c);
                if (k < 0) fail(QStringLiteral("unexpected character %1").arg(c));
                ++i;
                push(kinds[k], QString(c), start);
            }
        }
        // The End token is a sentinel that peek and next never move past.
        tokens_.push_back({Tok::End, {}, {}, QStringLiteral("the end")});
    }

    // #month/day/year#, #yyyy-mm-dd# or #yyyy/mm/dd#: never the locale's order.
    QString literalDate(const QString& inner) const {
        const QString text = inner.trimmed();
        const QStringList parts =
            text.split(text.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/'));
        auto bad = [&] {
            fail(QStringLiteral("#%1# is not a date (dates are written month/day/year)")
                     .arg(inner.left(20)));
        };
        if (parts.size() != 3) bad();
        int v[3];
        for (int k = 0; k < 3; ++k) {
            const QString& p = parts.at(k);
            if (p.isEmpty() || p.size() > 4) bad();
            for (QChar ch : p)
                if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) bad();
            v[k] = p.toInt();
        }
        const bool yearFirst = parts.at(0).size() == 4;
        if ((yearFirst ? parts.at(0) : parts.at(2)).size() != 4) bad();
        const QDate d = yearFirst ? QDate(v[0], v[1], v[2]) : QDate(v[2], v[0], v[1]);
        if (!d.isValid() || d.year() < 1) bad();
        return d.toString(Qt::ISODate);
    }

    // Reading past the last token yields End rather than running off the list.
    const Token& peek(int ahead = 0) const {
        const size_t k = std::min(pos_ + static_cast<size_t>(ahead), tokens_.size() - 1);
        return tokens_[k];
    }
    // The reference returned stays valid, since tokens_ is never changed after lexing.
    const Token& next() {
        const Token& t = peek();
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    bool accept(Tok kind) {
        if (peek().kind != kind) return false;
        next();
        return true;
    }
    bool isWord(const Token& t, const char* word) const {
        return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char* word) {
        if (!isWord(peek(), word)) return false;
        next();
        return true;
    }
    void expectWord(const char* word, const QString& detail) {
        if (!acceptWord(word)) fail(detail);
    }

    void enter(int cost) {
        depth_ += cost;
        // Checked only when going deeper; leave just gives the cost back.
        if (depth_ > kMaxNesting) fail(QStringLiteral("it is nested too deeply"));
    }
    void leave(int cost) { depth_ -= cost; }

    // ------------------------------------------------------------ grammar

    QString andPart() {
        QString out = notPart();
        while (acceptWord("and")) {
            enter(kOpenOperator);
            out += QStringLiteral(" AND ") + notPart();
            leave(kOpenOperator);
        }
        return out;
    }

    // Each Not wraps its operand in parentheses: "Not Not x" gives NOT (NOT (x)), costing 2 per
    // level.
    QString notPart() {
        if (!acceptWord("not")) return predicate();
        enter(kOpenNot);
        const QString inner = notPart();
        leave(kOpenNot);
        return QStringLiteral("NOT (") + inner + QLatin1Char(')');
    }

    // Either a parenthesised condition, or one comparison counted against kMaxTerms across the
    // whole text.
    QString predicate() {
        if (accept(Tok::LParen)) {
            enter(kOpenParenthesis);
            const QString inner = condition(*table_);
            if (!accept(Tok::RParen)) {
                if (atEnd()) fail(QStringLiteral("a parenthesis ( is not closed"));
                expectEnd();
            }
            leave(kOpenParenthesis);
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        // The count is never decreased, so it caps every comparison the text holds, including
        // nested ones.
        if (++terms_ > kMaxTerms) fail(QStringLiteral("it has too many comparisons"));
        const Operand left = operand();
        if (peek().kind == Tok::Op) {
            const QString op = next().text;
            const Operand right = operand();
            checkKinds(left, right);
            return left.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
        }
        // Not here belongs only to Like or Between; "Dist Not > 5" is refused below.
        const bool negated = acceptWord("not");
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        if (acceptWord("like")) {
            const Token& pattern = next();
            if (pattern.kind != Tok::Text)
                fail(QStringLiteral("Like must be followed by a quoted text"));
            // The pattern is bound as a parameter and must be a quoted text, so a field or number
            // after Like is refused.
            const QString call = QLatin1String(kLikeFunction) + QLatin1Char('(') +
                                 bind(likePattern(pattern.text)) + QStringLiteral(", ") + left.sql +
                                 QLatin1Char(')');
            return negated ? QStringLiteral("NOT ") + call : call;
        }
        if (acceptWord("between")) {
            const Operand low = operand();
            expectWord("and", QStringLiteral("between needs \"and\" between its two values"));
            const Operand high = operand();
            checkKinds(left, low);
            checkKinds(left, high);
            return left.sql + notText + QStringLiteral(" BETWEEN ") + low.sql +
                   QStringLiteral(" AND ") + high.sql;
        }
        if (negated) fail(QStringLiteral("Not must be followed by Like or Between here"));
        if (acceptWord("is")) {
            const bool notNull = acceptWord("not");
            expectWord("null", QStringLiteral("Is must be followed by Null or Not Null"));
            return left.sql +
                   (notNull ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        }
        // Formulas write ranges as "x In a To b", which reads as an inclusive BETWEEN.
        if (mode_ == Mode::Formula && acceptWord("in")) {
            const Operand low = operand();
            expectWord("to", QStringLiteral("in needs \"to\" between its two values"));
            const Operand high = operand();
            checkKinds(left, low);
            checkKinds(left, high);
            return left.sql + QStringLiteral(" BETWEEN ") + low.sql + QStringLiteral(" AND ") +
                   high.sql;
        }
        if (atEnd()) fail(QStringLiteral("a comparison is missing after %1").arg(left.source));
        fail(QStringLiteral("a comparison is missing between %1 and %2")
                 .arg(left.source, peek().source));
    }

    // The word Date followed by ( is the Date function; any other word is a field name.
    Operand operand() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Field:
            case Tok::Word: {
                if (isWord(t, "date") && peek(1).kind == Tok::LParen) return dateFunction();
                return fieldOperand();
            }
            case Tok::Text:
                next();
                return {bind(t.text), {}, ColumnKind::Text, t.source};
            case Tok::Date:
                next();
                return {bind(t.text), {}, ColumnKind::Date, t.source};
            case Tok::Number:
                next();
                return {bind(number(t.text, false)), {}, ColumnKind::Number, t.source};
            // A sign must be followed directly by a number token, so "-5" is a value but "-Dist"
            // is refused.
            case Tok::Sign: {
                const bool minus = next().text == QLatin1String("-");
                const Token& digits = next();
                if (digits.kind != Tok::Number)
                    fail(QStringLiteral("a number must follow %1").arg(minus ? '-' : '+'));
                return {bind(number(digits.text, minus)),
                        {},
                        ColumnKind::Number,
                        t.source + digits.source};
            }
            case Tok::End:
                fail(QStringLiteral("a field or value is missing at the end"));
            default:
                fail(QStringLiteral("a field or value is missing before %1").arg(t.source));
        }
    }

    // fieldReference has already found the column, so this find cannot come back empty. unquoted
    // strips the quotes that quoted added.
    Operand fieldOperand() {
        const Token& t = peek();
        const QString sql = fieldReference(QStringLiteral("a field or value"));
        return {sql, table_->find(unquoted(sql))->second, {}, t.source};
    }

    static QString unquoted(const QString& sql) { return sql.mid(1, sql.size() - 2); }

    // A field of the whitelist, quoted: [Name], Name, [table].[Name], {Table.Name}.
    QString fieldReference(const QString& wanted) {
        const Token& t = next();
        if (t.kind == Tok::Word) {
            if (isForeignKeyword(t.text))
                fail(QStringLiteral("%1 is not allowed").arg(t.text.toUpper()));
            if (isConditionWord(t.text))
                fail(QStringLiteral("%1 is missing before %2").arg(wanted, t.source));
        } else if (t.kind != Tok::Field) {
            if (t.kind == Tok::End) fail(QStringLiteral("%1 is missing at the end").arg(wanted));
            fail(QStringLiteral("%1 is missing before %2").arg(wanted, t.source));
        }
        QString tableName = t.table;
        QString name = t.text;
        if (tableName.isEmpty() && peek().kind == Tok::Dot) {
            next();
            const Token& column = next();
            if (column.kind != Tok::Word && column.kind != Tok::Field)
                fail(QStringLiteral("a field name must follow %1.").arg(t.source));
            tableName = name;
            name = column.text;
        }
        if (!tableName.isEmpty() && tableName.compare(table_->table, Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("unknown table [%1]").arg(tableName));
        const auto* column = table_->find(name);
        if (!column) fail(QStringLiteral("unknown field [%1]").arg(name));
        return quoted(column->first);
    }

    // Date (year,month,day)
    Operand dateFunction() {
        const Token& start = next();
        next();  // (
        int v[3];
        for (int k = 0; k < 3; ++k) {
            if (k > 0 && !accept(Tok::Comma)) fail(QStringLiteral("Date needs (year,month,day)"));
            const Token& t = next();
            if (t.kind != Tok::Number || t.text.contains(QLatin1Char('.')) || t.text.size() > 4)
                fail(QStringLiteral("Date needs (year,month,day)"));
            v[k] = t.text.toInt();
        }
        if (!accept(Tok::RParen)) fail(QStringLiteral("Date needs (year,month,day)"));
        const QDate d(v[0], v[1], v[2]);
        if (!d.isValid() || d.year() < 1)
            fail(QStringLiteral("Date (%1,%2,%3) is not a date").arg(v[0]).arg(v[1]).arg(v[2]));
        return {bind(d.toString(Qt::ISODate)), {}, ColumnKind::Date, start.source};
    }

    // A whole number is bound as a 64-bit integer. Decimals, and digits too long for that, are
    // bound as a double.
    static QVariant number(const QString& digits, bool minus) {
        const QString text = minus ? QLatin1Char('-') + digits : digits;
        if (!digits.contains(QLatin1Char('.'))) {
            bool ok = false;
            const qlonglong whole = text.toLongLong(&ok);
            if (ok) return whole;
        }
        return text.toDouble();
    }

    // A date is not compared with a number; everything else follows SQLite.
    void checkKinds(const Operand& a, const Operand& b) const {
        const Operand* field = a.column ? &a : &b;
        const Operand* value = a.column ? &b : &a;
        if (!field->column || !value->value) return;
        const ColumnKind c = *field->column, v = *value->value;
        if ((c == ColumnKind::Date && v == ColumnKind::Number) ||
            (c == ColumnKind::Number && v == ColumnKind::Date))
            fail(QStringLiteral("%1 holds %2 and cannot be compared with %3")
                     .arg(field->source,
                          c == ColumnKind::Date ? QStringLiteral("dates")
                                                : QStringLiteral("numbers"),
                          value->source));
    }

    // A Like pattern for our matcher: ** is the same as *, at most three.
    QString likePattern(const QString& pattern) const {
        QString out;
        out.reserve(pattern.size());
        int wildcards = 0;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c == QLatin1Char('*')) {
                if (i > 0 && pattern.at(i - 1) == c) continue;
                if (++wildcards > kMaxWildcards)
                    fail(QStringLiteral("a Like pattern may hold at most three *"));
            }
            out += c;
        }
        return out;
    }

    // Parameters line up with the ? marks only in the order bind is called.
    QString bind(const QVariant& value) {
        params_ << value;
        return QStringLiteral("?");
    }

    QString what_;
    Mode mode_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    const TableColumns* table_ = nullptr;
    QVariantList params_;
    int depth_ = 0;
    int terms_ = 0;
};

// Blank text gives an empty result without building a Reader.
BoundSql readCondition(const QString& what, const QString& text, const TableColumns& table,
                       Mode mode) {
    if (text.trimmed().isEmpty()) return {};
    Reader reader(what, text, mode);
    QString sql = reader.condition(table);
    reader.expectEnd();
    return {sql, reader.params()};
}

}  // namespace

// Throws ConditionError for a table outside the six listed in makeTables.
const TableColumns& logbookTable(const QString& name) {
    const TableColumns* table = findTable(name);
    if (!table) throw ConditionError(QStringLiteral("There is no table named %1.").arg(name));
    return *table;
}

BoundSql translateWhere(const QString& condition, const TableColumns& table) {
    return readCondition(kWhereWhat, condition, table, Mode::Sql);
}

BoundSql translateOrder(const QString& order, const TableColumns& table) {
    if (order.trimmed().isEmpty()) return {};
    Reader reader(kOrderWhat, order, Mode::Sql);
    QString sql = reader.orderList(table);
    reader.expectEnd();
    return {sql, {}};
}

// Only the condition carries parameters; the order part never binds any.
BoundSql selectRows(const TableColumns& table, const QString& condition, const QString& order) {
    BoundSql out{QStringLiteral("SELECT * FROM ") + table.table, {}};
    const BoundSql where = translateWhere(condition, table);
    if (!where.isEmpty()) {
        out.sql += QStringLiteral(" WHERE ") + where.sql;
        out.params = where.params;
    }
    const BoundSql sort = translateOrder(order, table);
    if (!sort.isEmpty()) out.sql += QStringLiteral(" ORDER BY ") + sort.sql;
    return out;
}

BoundSql translateSelect(const QString& selectText) {
    Reader reader(kSelectWhat, selectText, Mode::Sql);
    QString sql = reader.select();
    reader.expectEnd();
    return {sql, reader.params()};
}

BoundSql translateReportFormula(const QString& formula, const TableColumns& table) {
    return readCondition(kFormulaWhat, formula, table, Mode::Formula);
}

// Each field is read on its own, and blanks are skipped. More than kMaxTerms non-blank fields
// throws before the next one is read.
BoundSql translateReportSort(const QStringList& sortFields, const TableColumns& table) {
    QStringList items;
    for (const QString& field : sortFields) {
        if (field.trimmed().isEmpty()) continue;
        if (items.size() >= kMaxTerms) throw ConditionError(kSortWhat + "too many fields.");
        Reader reader(kSortWhat, field, Mode::Formula);
        items << reader.sortField(table);
        reader.expectEnd();
    }
    return {items.join(QStringLiteral(", ")), {}};
}

// Writes month/day/year, the order literalDate reads back: 4 March 2001 gives "#03/04/2001#".
QString dateLiteral(const QDate& date) {
    return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
}

// Doubles apostrophes the way the lexer reads them back: O'Brien becomes 'O''Brien'.
QString quotedText(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Inside quotes a doubled apostrophe is written once, so 'O''Brien' shows as 'O'Brien'; outside
// quotes every character is kept.
QString readableCondition(const QString& condition) {
    QString out;
    out.reserve(condition.size());
    bool quoted = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'')) {
            if (quoted && i + 1 < condition.size() && condition.at(i + 1) == QLatin1Char('\'')) {
                ++i;  // an apostrophe of the text itself
            } else {
                quoted = !quoted;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace kestrun
