/*
 * Makes and reads the time, pace, distance, date and calorie texts that Values.h declares. Times
 * are split with clockOf and carryTimeParts, which use fmod so the parts add back exactly. Paces
 * go through paceParts, which rounds the whole pace before splitting it. Most texts are built from
 * twoDigits and formatMask, with fast paths for whole numbers below 100. Reading goes the other
 * way: minutesValue and digitsValue turn time texts into comparable numbers, and parseTimeOfDay
 * and parseShortDate try the locale's own formats before looser shapes.
 */
#include "logbook/Values.h"

#include "logbook/Clock.h"
#include "logbook/Quantities.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace kestrun::values {

namespace {

// Integer part (toward zero) as an int, saturating; 0 for not-a-number.
int wholePart(double value) {
    // The bounds are checked before the cast, because converting a double outside the int range to
    // int is undefined.
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(std::trunc(value));
}

// Infinities and not-a-number both become 0, so the sums and splits below never carry them.
double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

QString twoDigits(double value) {
    // Whole numbers below 100, nearly every call, without the general mask.
    if (value >= 0 && value < 100 && value == std::floor(value)) {
        // Only whole values 0 to 99 reach this line, so n / 10 and n % 10 are each one digit: 7
        // gives "07" and 42 gives "42".
        const int n = int(value);
        const QChar digits[] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
        return QString(digits, 2);
    }
    // Fractions, negatives and values of 100 or more go to the mask, which rounds to a whole
    // number and pads to at least two digits.
    return formatMask(value, QStringLiteral("00"));
}

// Minutes for texts without hours: five characters for minutes below 100.
QString spacedMinutes(int minutes) {
    // Pads to five characters: 5 gives "    5" and 35 gives "   35".
    if (minutes >= 0 && minutes < 100) return QString::number(minutes).rightJustified(5, u' ');
    // Negative minutes, or 100 and more, take the mask, whose leftmost place takes any extra
    // digits.
    return formatMask(minutes, minutes < 10 ? QStringLiteral("    0") : QStringLiteral("   00"));
}

// Seconds t >= 0 split into whole hours, minutes and seconds. fmod is exact,
// so the parts add up again for every t, where t - 3600 x Int(t / 3600) can
// be off by an hour near a whole hour or be noise on large values.
struct Clock {
    double hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// The caller passes t >= 0. Every caller here either passes fabs or handles the sign first.
// Example: 3909 gives rest 309, hours 1, seconds 9 and minutes 5. Fractions of a second are cut by
// the int conversion.
Clock clockOf(double t) {
    Clock c;
    const double rest = std::fmod(t, 3600);
    c.hours = (t - rest) / 3600;
    const double seconds = std::fmod(rest, 60);
    c.minutes = int((rest - seconds) / 60);
    c.seconds = int(seconds);
    return c;
}

}  // namespace

// ---------------------------------------------------------------- time parts

TimeParts carryTimeParts(double hoursSum, double minutesSum, double secondsSum) {
    // fmod keeps the sign of the sum, as the integer part toward zero does.
    const double s = finiteOrZero(secondsSum);
    // Example: hours 1, minutes 70 and seconds 130 give seconds 10 and m = 72, then minutes 12 and
    // hours 1 + 1 = 2.
    const double seconds = std::fmod(s, 60);
    const double m = finiteOrZero(minutesSum) + (s - seconds) / 60;
    const double minutes = std::fmod(m, 60);
    TimeParts parts;
    parts.seconds = wholePart(seconds);
    parts.minutes = wholePart(minutes);
    parts.hours = wholePart(finiteOrZero(hoursSum) + (m - minutes) / 60);
    return parts;
}

TimeParts splitSeconds(double seconds) {
    // Splits the magnitude and puts the sign back on all three parts at the end, so -65 gives 0,
    // -1 and -5.
    const Clock c = clockOf(std::fabs(finiteOrZero(seconds)));
    TimeParts parts{wholePart(c.hours), c.minutes, c.seconds};
    // Hours too large for an int saturate. Minutes and seconds are then set to 59 rather than left
    // as the leftover parts.
    if (c.hours >= double(INT_MAX)) parts = {INT_MAX, 59, 59};
    if (seconds < 0) parts = {-parts.hours, -parts.minutes, -parts.seconds};
    return parts;
}

// ---------------------------------------------------------------- paces

std::optional<double> paceSeconds(double seconds, double distance) {
    // Nothing sensible follows from no distance, a negative one or a negative time.
    if (!std::isfinite(distance) || !(distance > 0) || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    // The division can still overflow to infinity when the distance is tiny, and that result is
    // rejected too.
    const double pace = seconds / distance;
    if (!std::isfinite(pace)) return std::nullopt;
    return pace;
}

PaceParts paceParts(double paceSeconds) {
    // Not-a-number and infinite paces give 0 minutes and 0 seconds.
    if (!std::isfinite(paceSeconds)) return {};
    // Rounded as a whole on its decimal value: 1617 s over 4.4 is 367.5 s,
    // which the division gives as 367.4999..., and its remainder 7.4999...
    // would round down.
    const double total = roundHalfAway(paceSeconds, 0);
    // Because total is whole, the remainder is a whole 0 to 59 and cannot round to 60: 367.5
    // becomes 368, which is 6 minutes and 8 seconds.
    const double seconds = std::fmod(total, 60);
    return {wholePart((total - seconds) / 60), int(seconds)};
}

QString lapPaceText(double paceSeconds) {
    const PaceParts p = paceParts(paceSeconds);
    // Minutes are not padded: 450 seconds gives "7:30".
    return QString::number(p.minutes) + u':' + twoDigits(p.seconds);
}

QString runPaceText(double paceSeconds) {
    const PaceParts p = paceParts(paceSeconds);
    // The mask " 0" pads minutes below 10 to two characters with a space, so 450 gives " 7:30".
    const QString minutes =
        formatMask(p.minutes, p.minutes < 10 ? QStringLiteral(" 0") : QStringLiteral("#0"));
    return minutes + u':' + twoDigits(p.seconds);
}

QString storedPaceText(double paceSeconds) {
    return padPaceText(runPaceText(paceSeconds));
}

QString padPaceText(const QString& runPaceText) {
    // indexOf gives -1 when there is no colon, so colon is 0 then. In " 7:30" the colon is at
    // 1-based position 3, so two spaces go in front, giving "   7:30".
    const qsizetype colon = runPaceText.indexOf(u':') + 1;  // 1-based, 0 when none
    if (colon <= 0 || colon >= 5) return runPaceText;
    return QString(5 - colon, u' ') + runPaceText;
}

QString rebuildPaceText(const QString& paceText) {
    const qsizetype colon = paceText.indexOf(u':');
    // A text without a colon is returned unchanged.
    if (colon < 0) return paceText;
    const double minutes = leadingNumber(paceText.left(colon));
    const double seconds = leadingNumber(paceText.mid(colon + 1));
    // Whole minutes below 100 fill the four places without the general mask.
    const QString shownMinutes =
        minutes >= 0 && minutes < 100 && minutes == std::floor(minutes)
            ? QString::number(int(minutes)).rightJustified(4, u' ')
            : formatMask(minutes, minutes < 10 ? QStringLiteral("   0") : QStringLiteral("  00"));
    // Example: "7:5" reads minutes 7 and seconds 5, giving "   7" + ":" + "05".
    return shownMinutes + u':' + twoDigits(seconds);
}

QString speedText(double paceSeconds) {
    // Zero, negative and non-finite paces give an empty text instead of being divided by. A pace
    // of 450 gives 3600 / 450 = "8.00".
    if (!std::isfinite(paceSeconds) || !(paceSeconds > 0)) return QString();
    return formatMask(3600 / paceSeconds, QStringLiteral("0.00"));
}

// ---------------------------------------------------------------- time texts

QString runTimeText(int hours, int minutes, int seconds) {
    // Hours are right-justified to two characters. Zero or negative hours drop the hours field, so
    // only minutes and seconds are shown.
    if (hours > 0)
        return QString::number(hours).rightJustified(2, u' ') + u':' + twoDigits(minutes) + u':' +
               twoDigits(seconds);
    return spacedMinutes(minutes) + u':' + twoDigits(seconds);
}

QString catalogTimeText(int hours, int minutes, int seconds) {
    if (hours > 0)
        return QString::number(hours).rightJustified(5, u' ') + u':' + twoDigits(minutes) + u':' +
               twoDigits(seconds);
    return runTimeText(0, minutes, seconds);
}

QString wideCatalogTimeText(int hours, int minutes, int seconds) {
    if (hours > 0) return catalogTimeText(hours, minutes, seconds);
    // The mask has six literal spaces before "00", so 35 minutes take eight characters: "
    // 35".
    return formatMask(minutes,
                      minutes < 10 ? QStringLiteral("       0") : QStringLiteral("      00")) +
           u':' + twoDigits(seconds);
}

QString splitText(const QString& hoursAsEntered, int minutes, int seconds) {
    // Hours count only when the typed text reads as a positive number. The !(> 0) test also
    // rejects not-a-number. The hours are then kept as typed, only trimmed.
    if (!(leadingNumber(hoursAsEntered) > 0))
        return formatMask(minutes, QStringLiteral("#0")) + u':' + twoDigits(seconds);
    return hoursAsEntered.trimmed() + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
}

QString lifetimeTimeText(double seconds) {
    const double t = finiteOrZero(seconds);
    // A negative total is shown as a minus in front of the text of its magnitude, so clockOf
    // always gets t >= 0. No rounding is done here: fractions of a second are cut.
    if (t < 0) return u'-' + lifetimeTimeText(-t);
    const Clock c = clockOf(t);
    // Hours are grouped by thousands and never padded: 3909 seconds gives "1:05:09".
    return formatMask(c.hours, QStringLiteral("###,##0")) + u':' + twoDigits(c.minutes) + u':' +
           twoDigits(c.seconds);
}

QString lifetimePaceText(double paceSeconds) {
    return lapPaceText(paceSeconds);
}

QString averagePaceText(double paceSecondsSum, int count) {
    // std::max stops a count of 0 or less from dividing by zero. A sum of 900 over 2 gives 450,
    // which is "7:30".
    return lapPaceText(finiteOrZero(paceSecondsSum) / std::max(count, 1));
}

QString clockText(double seconds) {
    // Rounding comes first, so 3599.6 becomes 3600 and shows as "1:00:00", not "59:60".
    const double t = roundHalfAway(finiteOrZero(seconds), 0);
    if (t < 0) return u'-' + clockText(-t);
    const Clock c = clockOf(t);
    // From an hour on, the long clock text is used. t is already whole, so its rounding changes
    // nothing.
    if (c.hours > 0) return longClockText(t);
    return twoDigits(c.minutes) + u':' + twoDigits(c.seconds);
}

QString longClockText(double seconds) {
    const double t = roundHalfAway(finiteOrZero(seconds), 0);
    if (t < 0) return u'-' + longClockText(-t);
    const Clock c = clockOf(t);
    return formatMask(c.hours, QStringLiteral("0")) + u':' + twoDigits(c.minutes) + u':' +
           twoDigits(c.seconds);
}

QString periodPaceText(double paceSeconds) {
    return lapPaceText(paceSeconds);
}

QString chartTimeText(double seconds) {
    const double t = roundHalfAway(finiteOrZero(seconds), 0);
    if (t < 0) return u'-' + chartTimeText(-t);
    const Clock c = clockOf(t);
    if (c.hours > 0) return longClockText(t);
    // The mask "#0" drops the leading zero, so 423 seconds gives "7:03".
    return formatMask(c.minutes, QStringLiteral("#0")) + u':' + twoDigits(c.seconds);
}

// ---------------------------------------------------------------- comparing

double digitsValue(const QString& timeText) {
    QString digits = timeText;
    // " 1:05:09" becomes " 10509", and leadingNumber skips the leading blank to read 10509.
    digits.remove(u':');
    return leadingNumber(digits);
}

namespace {

// The number "whole.fraction" of two runs of ASCII digits, read as the
// general reader reads it.
double decimalOf(std::string_view whole, std::string_view fraction) {
    char buf[48];
    // A text that would not fit the buffer with its point gives not-a-number. So does anything
    // from_chars cannot read to its end.
    if (whole.size() + fraction.size() + 1 > sizeof buf) return std::nan("");
    std::copy(whole.begin(), whole.end(), buf);
    buf[whole.size()] = '.';
    std::copy(fraction.begin(), fraction.end(), buf + whole.size() + 1);
    double value = 0;
    const char* end = buf + whole.size() + 1 + fraction.size();
    // std::from_chars does not depend on the locale, so the point is always read as the decimal
    // separator.
    const auto res = std::from_chars(buf, end, value);
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(value)) return std::nan("");
    return value;
}

// "   7:30": spaces, digits, a colon and digits, nothing else; as 7.30.
std::optional<double> plainMinutesValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == u' ') ++i;
    char digits[40];
    size_t count = 0;
    size_t colonAt = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // A digit past the 40-character buffer falls to the last branch. An overlong text is
        // therefore not read here.
        if (c >= u'0' && c <= u'9' && count < sizeof digits) {
            digits[count++] = char(c);
        } else if (c == u':' && colonAt == 0 && count > 0) {
            colonAt = count;
        } else {
            return std::nullopt;
        }
    }
    // colonAt stays 0 when there is no colon. A colon with nothing after it also goes to the
    // general reading.
    if (colonAt == 0 || colonAt == count) return std::nullopt;
    // "7:30" gives the whole part "7" and the fraction "30", read as 7.30. "7:5" reads as 7.5.
    const double v = decimalOf(std::string_view(digits, colonAt),
                               std::string_view(digits + colonAt, count - colonAt));
    if (std::isnan(v)) return std::nullopt;
    return v;
}

}  // namespace

double minutesValueOf(int minutes, int seconds) {
    // Seconds below 100 are written as two digits, so minutes 7 and seconds 5 read as 7.05, as
    // minutesValue reads "7:05".
    if (minutes >= 0 && seconds >= 0 && seconds < 100) {
        char whole[16];
        // Sixteen characters hold any int, so to_chars has room here.
        const auto res = std::to_chars(whole, whole + sizeof whole, minutes);
        const char fraction[] = {char('0' + seconds / 10), char('0' + seconds % 10)};
        const double v = decimalOf(std::string_view(whole, size_t(res.ptr - whole)),
                                   std::string_view(fraction, 2));
        if (!std::isnan(v)) return v;
    }
    // Negative minutes, or seconds outside 0 to 99, go through the text reading instead.
    return minutesValue(QString::number(minutes) + u':' +
                        formatMask(seconds, QStringLiteral("00")));
}

double minutesValue(const QString& timeText) {
    if (const std::optional<double> plain = plainMinutesValue(timeText)) return *plain;
    const QStringList parts = timeText.split(u':');
    // With at most one colon, the colon becomes a point and the leading number is read. The plain
    // shape has already taken the usual "m:ss" texts.
    if (parts.size() < 3) {
        QString text = timeText;
        text.replace(u':', u'.');
        return leadingNumber(text);
    }
    // "h:mm:ss" reads as total minutes with the seconds as decimals: 65.09.
    const double minutes = leadingNumber(parts[0]) * 60 + leadingNumber(parts[1]);
    // Huge or non-finite minute counts are returned without their seconds. plainNumberText avoids
    // an exponent only below 1e15, so the joined text would not read back.
    if (!std::isfinite(minutes) || std::fabs(minutes) >= 1e15) return finiteOrZero(minutes);
    // "1:05:09" gives 65 minutes, then "65.09". The seconds are appended as typed, so "09" keeps
    // both digits.
    return leadingNumber(plainNumberText(minutes) + u'.' + parts[2]);
}

// ---------------------------------------------------------------- distances

QString convertedDistanceText(double distance, Unit unit) {
    return formatMask(Distance{distance, unit}.converted(Conversion::Shown).value,
                      QStringLiteral("0.00"));
}

QString distanceCaption(Unit unit) {
    return unit == Unit::Miles ? QStringLiteral("Miles") : QStringLiteral("Kilometers");
}

QString speedCaption(Unit unit) {
    return unit == Unit::Miles ? QStringLiteral("Miles/hr") : QStringLiteral("KMs/hr");
}

QString otherUnitCaption(Unit unit) {
    return unit == Unit::Miles ? QStringLiteral("KMs") : QStringLiteral("Miles");
}

QString shortUnitCaption(Unit unit) {
    return unit == Unit::Miles ? QStringLiteral("Miles") : QStringLiteral("KMs");
}

QString pedometerDistanceText(double steps, double stride, Unit unit) {
    // 10000 steps with a stride of 2.5 over 5280 is 4.7348..., shown as "4.73".
    const double divisor = unit == Unit::Miles ? 5280 : 1000;
    return formatMask(steps * stride / divisor, QStringLiteral("##.00"));
}

// ---------------------------------------------------------------- calories

int calories(double weight, int hours, int minutes, int seconds, const QString& runPaceText,
             Unit unit) {
    const double runMinutes = hours * 60.0 + minutes + seconds / 60.0;
    // The pace is read as digits, so " 8:30" is 830, and its band, 830 / 100 cut to a whole
    // number, is 8.
    double pace = digitsValue(runPaceText);
    double pounds = finiteOrZero(weight);
    // For kilometres the pace digits are divided by kShownMilesPerKilometre, and the weight by
    // 0.4536, before the band is picked.
    if (unit == Unit::Kilometres) {
        pace /= kShownMilesPerKilometre;
        pounds /= 0.4536;
    }
    // Whole minutes per mile pick the burn rate.
    const double band = std::trunc(pace / 100);
    // 0.04 is the rate for bands 13 and above. A pace that reads as 0 uses 0.03.
    double factor = 0.04;
    if (pace == 0)
        factor = 0.03;
    else if (band < 6)
        factor = 0.125;
    else if (band == 6)
        factor = 0.115;
    else if (band == 7)
        factor = 0.105;
    else if (band == 8)
        factor = 0.095;
    else if (band == 9)
        factor = 0.086;
    else if (band == 10)
        factor = 0.072;
    else if (band == 11)
        factor = 0.061;
    else if (band == 12)
        factor = 0.055;
    // Judged on the digits shown, so 60 x 100 x 0.072 is 432, not 431.99...
    const double burned = runMinutes * pounds * factor;
    // Non-finite products skip roundHalfAway, which would make them 0. They go straight to
    // wholePart, which saturates infinities and gives 0 for not-a-number.
    return wholePart(std::isfinite(burned) ? roundHalfAway(burned, 9) : burned);
}

// ---------------------------------------------------------------- time of day

namespace {

// Rewrites a Qt time format outside its quoted parts.
template <typename Fn>
QString rewriteFormat(const QString& format, Fn&& rewrite) {
    QString out;
    bool quoted = false;
    // Each quote flips the quoted state and is copied. The callback returns how many extra
    // characters it used, and the loop skips them.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (quoted) {
            out += c;
        } else {
            i += rewrite(format, i, out);
        }
    }
    return out;
}

bool hasAmPm(const QString& format) {
    bool found = false;
    // The rewrite runs only to look: any unquoted 'a' or 'A' sets found, and the rebuilt text is
    // thrown away.
    rewriteFormat(format, [&](const QString& f, qsizetype i, QString&) {
        if (f.at(i).toLower() == u'a') found = true;
        return qsizetype(0);
    });
    return found;
}

QString twentyFourHourFormat(const QString& format) {
    const QString out = rewriteFormat(format, [](const QString& f, qsizetype i, QString& o) {
        const QChar c = f.at(i);
        if (c.toLower() == u'a') {
            // Drop the AM/PM marker with the blanks beside it.
            while (!o.isEmpty() && o.back().isSpace()) o.chop(1);
            qsizetype skip = 0;
            if (i + 1 < f.size() && f.at(i + 1).toLower() == u'p') ++skip;
            while (i + skip + 1 < f.size() && f.at(i + skip + 1).isSpace()) ++skip;
            return skip;
        }
        o += c == u'h' ? QChar(u'H') : c;
        return qsizetype(0);
    });
    // Trimming removes the blanks left when the marker stood at the start of the format.
    return out.trimmed();
}

QString twelveHourFormat(const QString& format) {
    // A format that already has a marker is kept. Otherwise each run of one or two H or h becomes
    // a single h and " AP" is added: "HH:mm" gives "h:mm AP".
    if (hasAmPm(format)) return format;
    QString out = rewriteFormat(format, [](const QString& f, qsizetype i, QString& o) {
        const QChar c = f.at(i);
        if (c == u'H' || c == u'h') {
            o += u'h';
            return qsizetype(i + 1 < f.size() && f.at(i + 1).toLower() == u'h' ? 1 : 0);
        }
        o += c;
        return qsizetype(0);
    });
    return out + QStringLiteral(" AP");
}

QTime readTime(const QString& text) {
    // One or two digits of hours and minutes, optional seconds, then optional blanks and an
    // optional marker.
    static const QRegularExpression shape(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*(\S.*)?$)"));
    const QRegularExpressionMatch m = shape.match(text);
    if (m.hasMatch()) {
        int hours = m.captured(1).toInt();
        const int minutes = m.captured(2).toInt();
        const int seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        // Dots are removed, so "p.m." matches "pm".
        const QString marker = m.captured(4).toLower().remove(u'.');
        const QLocale locale;
        const bool am = marker == u"am" || marker == u"a" || marker == locale.amText().toLower();
        const bool pm = marker == u"pm" || marker == u"p" || marker == locale.pmText().toLower();
        if (!marker.isEmpty()) {
            if (!am && !pm) return {};
            // With a marker, hours above 12 are refused. 12 becomes 0 before PM adds 12, so 12 AM
            // is 0:00 and 12 PM is 12:00.
            if (hours > 12) return {};
            if (hours == 12) hours = 0;
            if (pm) hours += 12;
        }
        return QTime(hours, minutes, seconds);  // invalid when out of range
    }
    return {};
}

// The shapes the locale itself writes, including ours of timeOfDayText.
QTime readLocaleTime(const QString& text) {
    const QLocale locale;
    const QString shortFormat = locale.timeFormat(QLocale::ShortFormat);
    // The locale's own short and long formats are tried first. Then come the 24-hour and 12-hour
    // forms built from the short one, which are the forms timeOfDayText writes.
    for (const QString& format :
         {shortFormat, locale.timeFormat(QLocale::LongFormat), twentyFourHourFormat(shortFormat),
          twelveHourFormat(shortFormat)}) {
        const QTime t = locale.toTime(text, format);
        if (t.isValid()) return t;
    }
    return {};
}

}  // namespace

QTime parseTimeOfDay(const QString& typed) {
    QString text = typed.trimmed();
    // A narrow no-break space, which some locales write before AM/PM, is read as a plain space.
    text.replace(QChar(0x202F), u' ');
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Bare digits are kept away from the locale readers, so "730" goes to the rewriting below.
    if (!digitsOnly) {
        const QTime t = readLocaleTime(text);
        if (t.isValid()) return t;
    }
    // Texts of one or two characters get ":00": "7" becomes "7:00".
    if (text.size() < 3) text += QStringLiteral(":00");
    if (!text.contains(u':')) {
        // "730" is 7:30; an AM/PM marker typed after the digits is kept, and
        // one or two digits before it are the hours ("7 PM").
        qsizetype digits = 0;
        while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9') ++digits;
        const QString rest = text.mid(digits);
        // One or two digits before a marker are the hours, so "7pm" becomes "7:00pm". Longer digit
        // runs go through "#:00", whose leftmost place takes the extra digits: 1845 gives "18:45"
        // and 730 gives "7:30".
        if (digits == 1 || digits == 2)
            text = text.left(digits) + QStringLiteral(":00") + rest;
        else
            text = formatMask(leadingNumber(text.left(digits)), QStringLiteral("#:00")) + rest;
    }
    return readTime(text.trimmed());
}

QString timeOfDayText(const QTime& time, bool use24Hour) {
    if (!time.isValid()) return QString();
    const QLocale locale;
    const QString localeFormat = locale.timeFormat(QLocale::ShortFormat);
    const QString format =
        use24Hour ? twentyFourHourFormat(localeFormat) : twelveHourFormat(localeFormat);
    QString text = locale.toString(time, format);
    // Some locales put a narrow no-break space before AM/PM; the box wants a plain one.
    text.replace(QChar(0x202F), u' ');
    return text;
}

QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A format with only "yy" gets "yyyy", so "M/d/yy" becomes "M/d/yyyy". A format that already
    // has "yyyy" is kept.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

namespace {
QString fourDigitYearFormat() {
    return shortDateFormat();
}
}  // namespace

QString shortDateText(const QDate& date) {
    return date.isValid() ? QLocale().toString(date, fourDigitYearFormat()) : QString();
}

namespace {

// A two-digit year in the century around today: "01" is 2001, never 1901.
int windowedYear(int twoDigits) {
    const int now = kestrun::Clock::today().year();
    // The two digits are first put in the current century. The result is then moved by 100 so that
    // it lies from 50 years before this year to 49 years after it.
    int year = now - now % 100 + twoDigits;
    if (year > now + 49)
        year -= 100;
    else if (year < now - 50)
        year += 100;
    return year;
}

// The text with a two-digit year written out in four digits. The year is the
// group of digits standing where the locale's short date has its year.
QString withFullYear(const QString& text) {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype y = format.indexOf(u'y');
    const qsizetype m = format.indexOf(u'M');
    const qsizetype d = format.indexOf(u'd');
    if (y < 0 || m < 0 || d < 0) return text;
    // The year is the digit group whose index is the number of month and day fields before it in
    // the format. For "M/d/yy" that is group 2.
    const int yearGroup = int(m < y) + int(d < y);
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    auto it = digits.globalMatch(text);
    for (int group = 0; it.hasNext(); ++group) {
        const QRegularExpressionMatch match = it.next();
        if (group != yearGroup) continue;
        // Only a two-digit year is widened. A one-digit or four-digit year, or a text with too few
        // digit groups, is returned as it is.
        if (match.capturedLength() != 2) return text;
        QString out = text;
        return out.replace(match.capturedStart(), 2,
                           QString::number(windowedYear(match.captured().toInt())));
    }
    return text;
}

}  // namespace

QDate parseShortDate(const QString& text) {
    const QString t = withFullYear(text.trimmed());
    // The widened text is read with the four-digit format, then with the locale's short format,
    // and last the original trimmed text is read as an ISO date.
    QDate d = QLocale().toDate(t, fourDigitYearFormat());
    if (!d.isValid()) d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid()) d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d;
}

}  // namespace kestrun::values
