/*
 * Keeps the laps of the run being entered as a list of entries that always ends in one blank
 * entry, so lapCount() is the size less one. Clearing, loading and the single-lap prefill each
 * rebuild that list and reset the scroll to the top. rows() renders up to five entries from
 * firstShown_. totals() sums the time parts separately and carries them before deriving pace,
 * speed and the other unit's distance. toLaps numbers the stored laps from 0. The free helpers
 * read typed boxes and fold a milestone split into the best and worst shown.
 */
#include "logbook/LapSheet.h"

#include "logbook/Quantities.h"

#include <algorithm>

namespace kestrun {

using values::formatMask;
using values::plainNumberText;

void LapSheet::clear() {
    entries_.assign(1, LapEntry{});
    firstShown_ = 0;
}

void LapSheet::load(const std::vector<Lap>& laps) {
    entries_.clear();
    entries_.reserve(laps.size() + 1);
    for (const Lap& lap : laps) {
        LapEntry e;
        // Stored laps are numbered from 0, so the shown text is lap + 1; the stored time parts are
        // rounded to whole numbers for the boxes.
        e.lapText = QString::number(lap.lap + 1);
        e.distance = lap.dist;
        e.hours = values::roundToInt(lap.hrs);
        e.minutes = values::roundToInt(lap.min);
        e.seconds = values::roundToInt(lap.sec);
        e.pace = lap.pace;
        entries_.push_back(e);
    }
    // The trailing blank entry keeps lapCount() equal to laps.size().
    entries_.push_back(LapEntry{});
    firstShown_ = 0;
}

void LapSheet::setSingleLap(const LapEntry& lap) {
    entries_.assign({lap, LapEntry{}});
    firstShown_ = 0;
}

void LapSheet::scrollTo(int first) {
    // With 7 laps, scrollTo(10) gives 3; with 4 laps or fewer the upper bound is 0.
    firstShown_ = std::clamp(first, 0, std::max(0, lapCount() - 4));
}

int LapSheet::scrollMaximum() const {
    const int maximum = lapCount() - 4;
    // Never below 1: with 2 laps, 2 - 4 = -2 and 1 is returned.
    return maximum <= 0 ? 1 : maximum;
}

void LapSheet::addLap() {
    entries_.push_back(LapEntry{});
    const int n = lapCount();
    // The former blank entry now sits at n - 1 and becomes lap n. With 4 laps, the push gives 6
    // entries, so n = 5, entry 4 gets "5" and the view moves down one; firstShown_ is not clamped
    // here.
    entries_[size_t(n - 1)].lapText = QString::number(n);
    if (n >= 5) ++firstShown_;
}

void LapSheet::growForSecondRow() {
    // Only when the list holds just the blank entry; the first entry then counts as a lap with
    // empty lap text.
    if (lapCount() == 0) entries_.push_back(LapEntry{});
}

std::array<LapRowText, LapSheet::kRows> LapSheet::rows() const {
    std::array<LapRowText, kRows> rows;
    int r = 0;
    for (int i = firstShown_; i < lapCount() && r < kRows; ++i, ++r) {
        const LapEntry& e = entries_[size_t(i)];
        // Hours of 0 show " " rather than "0", and seconds are masked to two digits, so 5 shows
        // "05". Rows past the last lap stay empty.
        rows[size_t(r)] = {e.lapText,
                           plainNumberText(e.distance),
                           e.hours > 0 ? QString::number(e.hours) : QStringLiteral(" "),
                           QString::number(e.minutes),
                           formatMask(e.seconds, QStringLiteral("00")),
                           e.pace};
    }
    return rows;
}

QString LapSheet::recomputePace(int index) {
    LapEntry& e = entry(index);
    // Pace::of yields nothing when the distance is not above 0, and the entry keeps its old pace.
    const auto pace = Pace::of(Duration::of(e.hours, e.minutes, e.seconds), e.distance);
    if (!pace) return {};
    e.pace = values::lapPaceText(pace->seconds);
    return e.pace;
}

void LapSheet::clearTime(int index) {
    LapEntry& e = entry(index);
    // The distance is left as it is; only the time and the pace go.
    e.hours = e.minutes = e.seconds = 0;
    e.pace = QStringLiteral(" ");
}

double LapSheet::totalDistance() const {
    double sum = 0;
    for (const LapEntry& e : entries_) sum += e.distance;
    return sum;
}

RunTotals LapSheet::totals(values::Unit unit) const {
    // Parts are summed separately and carried afterwards. For example, 0:45:40 and 0:30:30 sum to
    // 0 h 75 m 70 s, which carries to 1:16:10.
    double hours = 0, minutes = 0, seconds = 0;
    for (const LapEntry& e : entries_) {
        hours += e.hours;
        minutes += e.minutes;
        seconds += e.seconds;
    }
    RunTotals t;
    t.distance = totalDistance();
    t.distanceText = plainNumberText(t.distance);
    t.time = values::carryTimeParts(hours, minutes, seconds);
    t.seconds = t.time.totalSeconds();
    t.hoursText = t.time.hours == 0 ? QStringLiteral(" ") : QString::number(t.time.hours);
    t.minutesText = QString::number(t.time.minutes);
    t.secondsText = formatMask(t.time.seconds, QStringLiteral("00"));
    const auto pace = Pace::of(Duration{t.seconds}, t.distance);
    if (!pace) {
        // Without a pace, speedText and otherUnitText stay empty.
        t.paceText = values::kBlankTime;
        return t;
    }
    t.paceText = values::runPaceText(pace->seconds);
    t.speedText = values::speedText(pace->seconds);
    t.otherUnitText = values::convertedDistanceText(t.distance, unit);
    return t;
}

std::vector<Lap> LapSheet::toLaps(qint64 runId) const {
    std::vector<Lap> laps;
    laps.reserve(size_t(lapCount()));
    // Stops before the blank entry; lap i is stored as i, which load() turns back into the text i
    // + 1.
    for (int i = 0; i < lapCount(); ++i) {
        const LapEntry& e = entries_[size_t(i)];
        Lap lap;
        lap.run = runId;
        lap.lap = i;
        lap.dist = e.distance;
        lap.hrs = e.hours;
        lap.min = e.minutes;
        lap.sec = e.seconds;
        lap.pace = e.pace;
        laps.push_back(lap);
    }
    return laps;
}

bool holdsNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // An optional sign and one optional dot must be followed by a digit. "12." and "-.5" hold a
    // number, while "." and "+" do not; text after the leading digits is ignored.
    qsizetype i = (t.front() == u'-' || t.front() == u'+') ? 1 : 0;
    if (i < t.size() && t.at(i) == u'.') ++i;
    return i < t.size() && t.at(i).isDigit();
}

bool isNoDistance(const QString& text) {
    // Any text that does not start with a number counts as no distance, for example "abc".
    return text.isEmpty() || text == QLatin1String(" ") || text == QLatin1String("*0") ||
           !holdsNumber(text);
}

MilestoneSplit enterMilestoneSplit(const QString& hoursAsEntered, int minutes, int seconds,
                                   const QString& best, const QString& worst) {
    MilestoneSplit out{values::splitText(hoursAsEntered, minutes, seconds), best, worst};
    const double v = values::digitsValue(out.split);
    // The worst check uses >= and the best check uses <, both comparing the values read by
    // values::digitsValue. The blank checks come last, so a first split fills a blank best and a
    // blank worst alike.
    if (v >= values::digitsValue(worst)) out.worst = out.split;
    if (v < values::digitsValue(best)) out.best = out.split;
    if (values::isUnsetTime(out.worst)) out.worst = out.split;
    if (values::isUnsetTime(out.best)) out.best = out.split;
    return out;
}

}  // namespace kestrun
