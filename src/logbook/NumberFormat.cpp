// Numeric masks, rounding and the lenient reading of typed numbers.
//
// Numbers are taken to 15 significant decimal digits before rounding, so a
// value that prints as x.5 rounds like x.5 even when its binary form lies a
// hair below; the masked texts are stored and compared, so they must not
// depend on such noise, nor on the locale.
#include "logbook/Values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace kestrun::values {

namespace {

// Longest run of decimals worth producing: a double has no digits past this.
constexpr int kMaxDecimals = 400;

// A number rounded to a count of decimals, as decimal digits.
struct Decimal {
    bool negative = false;
    std::string whole;     // without leading zeros; empty for a whole part of 0
    std::string fraction;  // exactly the decimals asked for
};

Decimal toDecimal(double value, int decimals) {
    Decimal d;
    if (!std::isfinite(value)) value = 0;
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    // d.dddddddddddddde±x: 15 significant digits, independent of the locale.
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    int exponent = 0;
    const char* expBegin = text.c_str() + e + 1;
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, text.c_str() + text.size(), exponent);

    int point = exponent + 1;  // digits in front of the decimal point
    const long keep = long(point) + decimals;
    bool up = false;
    if (keep < long(digits.size())) {
        if (keep >= 0) {
            up = digits[size_t(keep)] >= '5';
            digits.resize(size_t(keep));
        } else {
            digits.clear();
        }
    }
    if (up) {
        long i = long(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }

    auto digitAt = [&](long index) {
        return index >= 0 && index < long(digits.size()) ? digits[size_t(index)] : '0';
    };
    for (long i = 0; i < point; ++i) d.whole += digitAt(i);
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    for (long j = 0; j < decimals; ++j) d.fraction += digitAt(point + j);
    d.negative =
        value < 0 && (!d.whole.empty() || d.fraction.find_first_not_of('0') != std::string::npos);
    return d;
}

bool isDigitPlace(QChar c) {
    return c == u'0' || c == u'#';
}

// The leading number of a text, none when it has no digit. `at(i)` gives the
// i-th character as a QChar.
template <typename At>
std::optional<double> readLeadingNumberOf(qsizetype n, At at) {
    qsizetype i = 0;
    while (i < n && at(i).isSpace()) ++i;
    bool negative = false;
    if (i < n && (at(i) == u'-' || at(i) == u'+')) negative = at(i++) == u'-';
    std::string whole, fraction;
    while (i < n && at(i) >= u'0' && at(i) <= u'9') whole += char(at(i++).unicode());
    if (i < n && at(i) == u'.') {
        ++i;
        while (i < n && at(i) >= u'0' && at(i) <= u'9') fraction += char(at(i++).unicode());
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    const std::string number =
        (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
    double value = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

std::optional<double> readLeadingNumber(const QString& text) {
    return readLeadingNumberOf(text.size(), [&](qsizetype i) { return text.at(i); });
}

}  // namespace

double leadingNumber(const QString& text) {
    return readLeadingNumber(text).value_or(0.0);
}

double leadingNumber(std::string_view utf8) {
    // Plain ASCII reads byte by byte; anything else as the text it encodes.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return leadingNumber(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return readLeadingNumberOf(qsizetype(utf8.size()),
                               [&](qsizetype i) { return QChar(QLatin1Char(utf8[size_t(i)])); })
        .value_or(0.0);
}

double roundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return 0;
    // A whole number of up to 15 digits is its own rounding.
    if (decimals >= 0 && std::fabs(value) < 1e15 && value == std::trunc(value))
        return value == 0 ? 0.0 : value;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const Decimal d = toDecimal(value, decimals);
    const std::string text = (d.whole.empty() ? "0" : d.whole) + "." + d.fraction + "0";
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return d.negative ? -out : out;
}

int roundToInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::isinf(value) ? value : roundHalfAway(value, 0);
    if (r >= double(INT_MAX)) return INT_MAX;
    if (r <= double(INT_MIN)) return INT_MIN;
    return int(r);
}

QString plainNumberText(double value) {
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    char buf[64];
    if (std::fabs(value) >= 1e15 || std::fabs(value) < 1e-15) {
        const auto res =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
        return QString::fromLatin1(buf, res.ptr - buf);
    }
    // Enough decimals to hold all 15 significant digits, then trailing zeros go.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const Decimal d = toDecimal(value, std::max(0, 14 - magnitude));
    std::string fraction = d.fraction;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (d.whole.empty() && fraction.empty()) return QStringLiteral("0");
    std::string text = d.negative ? "-" : "";
    text += d.whole.empty() ? "0" : d.whole;
    if (!fraction.empty()) text += "." + fraction;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString temperatureText(const QString& typed) {
    const std::optional<double> number = readLeadingNumber(typed);
    return number ? formatMask(*number, QStringLiteral("##0")) : QStringLiteral("70");
}

QString signSpacedNumberText(double value) {
    const QString text = plainNumberText(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}

QString formatMask(double value, const QString& mask) {
    if (mask.isEmpty()) return plainNumberText(value);

    const qsizetype dot = mask.indexOf(u'.');
    const QStringView intMask = dot < 0 ? QStringView(mask) : QStringView(mask).left(dot);
    const QStringView fracMask = dot < 0 ? QStringView() : QStringView(mask).mid(dot + 1);

    // Decimal places: those up to the last "0" always show, later "#" only
    // when significant.
    int fracPlaces = 0;
    int minFrac = 0;
    for (QChar c : fracMask) {
        if (!isDigitPlace(c)) continue;
        ++fracPlaces;
        if (c == u'0') minFrac = fracPlaces;
    }

    // Whole places: a "," after a digit place asks for thousands grouping;
    // places from the first "0" on always show.
    QString intItems;
    bool grouping = false;
    int intPlaces = 0;
    int firstZero = 0;  // 1-based place of the first "0", 0 for none
    for (QChar c : intMask) {
        if (c == u',' && intPlaces > 0) {
            grouping = true;
            continue;
        }
        if (isDigitPlace(c)) {
            ++intPlaces;
            if (c == u'0' && firstZero == 0) firstZero = intPlaces;
        }
        intItems += c;
    }
    const int minWhole = firstZero == 0 ? 0 : intPlaces - firstZero + 1;

    const Decimal d = toDecimal(value, fracPlaces);
    std::string whole = d.whole;
    if (int(whole.size()) < minWhole) whole.insert(0, size_t(minWhole) - whole.size(), '0');

    // Fill the whole part from the right; the leftmost place takes every
    // digit that is left over.
    QString reversed;
    long next = long(whole.size());
    int emitted = 0;
    auto emitDigit = [&]() {
        if (grouping && emitted > 0 && emitted % 3 == 0) reversed += u',';
        reversed += QLatin1Char(whole[size_t(--next)]);
        ++emitted;
    };
    if (intPlaces == 0)
        while (next > 0) emitDigit();
    int placesSeen = 0;
    for (qsizetype i = intItems.size() - 1; i >= 0; --i) {
        const QChar c = intItems.at(i);
        if (!isDigitPlace(c)) {
            reversed += c;
            continue;
        }
        ++placesSeen;
        if (placesSeen == intPlaces) {
            while (next > 0) emitDigit();
        } else if (next > 0) {
            emitDigit();
        }
    }
    std::reverse(reversed.begin(), reversed.end());

    QString out;
    if (d.negative) out += u'-';
    out += reversed;
    if (dot < 0) return out;

    out += u'.';
    const auto lastSignificant = d.fraction.find_last_not_of('0');
    const int shown =
        std::max(minFrac, lastSignificant == std::string::npos ? 0 : int(lastSignificant) + 1);
    int place = 0;
    for (QChar c : fracMask) {
        if (!isDigitPlace(c)) {
            out += c;
            continue;
        }
        // Places past the decimals worth computing are zeros.
        if (place < shown)
            out += place < int(d.fraction.size()) ? QLatin1Char(d.fraction[size_t(place)])
                                                  : QLatin1Char('0');
        ++place;
    }
    return out;
}

}  // namespace kestrun::values
