// Arbitrary bytes into the value texts: typed text, numbers of any bit
// pattern and arbitrary masks. Nothing may crash, and the texts must keep the
// promises the rest of the program relies on; a broken promise aborts.
//
// Input: byte 0 picks the locale, bytes 1-8 are a double as stored in memory,
// the rest is UTF-8: the mask up to the first NUL byte, the typed text after it.
#include "logbook/Values.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace kestrun::values;

namespace {

[[noreturn]] void fault(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

void check(bool ok, const char* what, const QString& detail) {
    if (!ok) fault(what, detail);
}

void checkNumbers(double value) {
    // Masked texts read back as the rounded value.
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
        const QString fixed = formatMask(value, QStringLiteral("0.00"));
        check(leadingNumber(fixed) == roundHalfAway(value, 2), "0.00 does not read back", fixed);
        QString grouped = formatMask(value, QStringLiteral("###,###,##0"));
        grouped.remove(u',');
        check(leadingNumber(grouped) == roundHalfAway(value, 0), "grouping does not read back",
              grouped);
        if (value == 0 || std::fabs(value) >= 1e-15) {
            const double back = leadingNumber(plainNumberText(value));
            check(std::fabs(back - value) <= std::fabs(value) * 1e-14,
                  "plain text does not read back", plainNumberText(value));
        }
    }

    // Whole parts of a time add up again.
    if (std::isfinite(value) && value >= 0 && value < 1e12) {
        const TimeParts p = splitSeconds(value);
        check(p.totalSeconds() == std::trunc(value), "split does not add up",
              QString::number(value, 'g', 17));
        check(p.minutes >= 0 && p.minutes < 60 && p.seconds >= 0 && p.seconds < 60,
              "split out of range", QString::number(value, 'g', 17));
    }
    const TimeParts c = carryTimeParts(value, value, value);
    check(c.minutes > -60 && c.minutes < 60 && c.seconds > -60 && c.seconds < 60,
          "carry out of range", QString::number(value, 'g', 17));

    const PaceParts pace = paceParts(value);
    check(pace.seconds > -60 && pace.seconds < 60, "pace seconds out of range",
          QString::number(value, 'g', 17));
    const QString stored = storedPaceText(value);
    if (value >= 0 && value < 60 * 1000)
        check(stored.indexOf(u':') == 4, "stored pace colon not at 5", stored);

    for (const QString& text :
         {lapPaceText(value), runPaceText(value), stored, speedText(value), lifetimeTimeText(value),
          averagePaceText(value, 3), clockText(value), longClockText(value),
          convertedDistanceText(value, Unit::Kilometres),
          pedometerDistanceText(value, value, Unit::Miles), plainNumberText(value),
          runTimeText(c.hours, c.minutes, c.seconds),
          catalogTimeText(c.hours, c.minutes, c.seconds),
          wideCatalogTimeText(c.hours, c.minutes, c.seconds)}) {
        check(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) &&
                  !text.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
              "not-a-number shown", text);
        check(text.size() < 1000, "text too long", text);
    }
}

void checkMask(double value, const QString& mask) {
    const QString out = formatMask(value, mask);
    // Digits beyond a double's and one comma per three of them, at most.
    check(out.size() <= mask.size() + 320 + 110, "mask output too long", out);

    // A mask of digit places alone reads back as the value rounded to its
    // decimals, wherever its places and commas stand.
    static const QRegularExpression placesOnly(QStringLiteral("\\A[#0,]*(\\.[#0]*)?\\z"));
    if (!mask.isEmpty() && std::isfinite(value) && std::fabs(value) < 1e15 &&
        placesOnly.match(mask).hasMatch()) {
        const qsizetype dot = mask.indexOf(u'.');
        const int decimals = dot < 0 ? 0 : int(mask.size() - dot - 1);
        QString digits = out;
        digits.remove(u',');
        check(leadingNumber(digits) == roundHalfAway(value, decimals), "mask does not read back",
              mask + QStringLiteral(" -> ") + out);
    }
}

void checkTyped(const QString& text) {
    check(std::isfinite(leadingNumber(text)), "leading number not finite", text);
    check(std::isfinite(digitsValue(text)), "digits value not finite", text);
    check(std::isfinite(minutesValue(text)), "minutes value not finite", text);
    check(!temperatureText(text).isEmpty(), "empty temperature", text);
    (void)rebuildPaceText(text);
    (void)padPaceText(text);
    (void)splitText(text, 5, 9);
    (void)calories(150, 0, 30, 0, text, Unit::Kilometres);

    // A time that was read is shown, and what is shown reads back.
    const QTime t = parseTimeOfDay(text);
    if (t.isValid()) {
        for (bool use24 : {true, false}) {
            const QString shown = timeOfDayText(t, use24);
            check(!shown.isEmpty(), "time of day not shown", text);
            const QTime back = parseTimeOfDay(shown);
            check(back.hour() == t.hour() && back.minute() == t.minute(),
                  "time of day does not read back", text + QStringLiteral(" -> ") + shown);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Korean, QLocale::SouthKorea),
                                      QLocale(QLocale::French, QLocale::Canada), QLocale::c()};
    if (size < 9) return 0;
    QLocale::setDefault(locales[data[0] % (sizeof locales / sizeof locales[0])]);

    double value;
    std::memcpy(&value, data + 1, sizeof value);
    const char* rest = reinterpret_cast<const char*>(data + 9);
    const size_t restSize = size - 9;
    const void* nul = std::memchr(rest, 0, restSize);
    const size_t maskSize = nul ? size_t(static_cast<const char*>(nul) - rest) : restSize;
    const QString mask = QString::fromUtf8(rest, qsizetype(maskSize));
    const QString typed =
        nul ? QString::fromUtf8(rest + maskSize + 1, qsizetype(restSize - maskSize - 1)) : mask;

    checkNumbers(value);
    checkNumbers(leadingNumber(typed));
    checkMask(value, mask);
    checkMask(leadingNumber(typed), mask);
    checkTyped(typed);
    return 0;
}
