/*
 * Turns a RecordedRun's figures into the strings of the Recorded Run window: its caption, the
 * summary line, the line of a dragged stretch, and the rows of the splits, laps and zones tables.
 * Distances pass through Distance into the logbook's unit with two decimals. A pace in seconds per
 * metre is scaled to seconds per unit before values::periodPaceText formats it. Heart rate,
 * heights and cadence are rounded to whole numbers. Optional figures the file lacks become empty
 * cells, or are left out of the joined lines.
 */
#include "logbook/RecordedTexts.h"

#include "logbook/ProfileScale.h"
#include "logbook/Quantities.h"

#include <cmath>

namespace kestrun::recorded {

namespace {

// Rounds half away from zero with std::lround, so 142.5 bpm prints as 143.
QString wholeText(double value) {
    return QString::number(std::lround(value));
}

// An absent figure gives an empty cell rather than "0", so a file without heart rate shows blanks,
// not zeros. The suffix is only appended to a value that is present.
QString optionalWhole(const std::optional<double>& value, const QString& suffix = {}) {
    if (!value) return QString();
    return wholeText(*value) + suffix;
}

// "km" or "miles" after a distance.
QString unitWord(values::Unit unit) {
    // Every unit other than Kilometres reads as miles.
    return unit == values::Unit::Kilometres ? QStringLiteral("km") : QStringLiteral("miles");
}

// Empty when the stretch has no distance, since paceSecondsPerMeter then holds no value; the
// tables put this empty text straight into their Pace column.
QString stretchPace(const StretchFigures& f, values::Unit unit) {
    const std::optional<double> pace = f.paceSecondsPerMeter();
    return pace ? paceText(*pace, unit) : QString();
}

}  // namespace

QString windowCaption(const QDate& date, double distance, values::Unit unit) {
    return QStringLiteral("Recorded Run: ") + values::shortDateText(date) + QStringLiteral(", ") +
           QString::number(distance, 'f', 2) + u' ' + unitWord(unit);
}

QString paceUnit(values::Unit unit) {
    return u'/' + profile::unitAbbreviation(unit);
}

// Scales seconds per metre up to seconds per unit before formatting: 0.3 s/m × 1000 m gives 300 s
// per km.
QString paceText(double secondsPerMeter, values::Unit unit) {
    return values::periodPaceText(secondsPerMeter * Distance::metresPer(unit));
}

QString distanceText(double meters, values::Unit unit) {
    return QString::number(Distance::ofMetres(meters, unit).value, 'f', 2);
}

// Distance, moving time and elapsed time always appear. Pace, heart rate, climb, cadence and
// device appear only when present, each part joined to the next with a spaced middle dot.
QString summaryText(const RecordedRun& run, values::Unit unit) {
    const StretchFigures& t = run.total;
    QStringList parts;
    parts << distanceText(t.meters, unit) + u' ' + unitWord(unit);
    parts << QStringLiteral("moving ") + values::chartTimeText(t.movingSeconds);
    parts << QStringLiteral("elapsed ") + values::chartTimeText(t.elapsedSeconds);
    if (const auto pace = t.paceSecondsPerMeter())
        parts << paceText(*pace, unit) + u' ' + paceUnit(unit);
    if (t.averageHeartRate) {
        QString heart = QStringLiteral("heart rate ") + wholeText(*t.averageHeartRate) + " bpm avg";
        // The maximum only rides along with the average, so a maximum without an average is not
        // shown.
        if (t.maxHeartRate) heart += QStringLiteral(", ") + wholeText(*t.maxHeartRate) + " max";
        parts << heart;
    }
    // Ascent and descent share one part, and either may appear without the other.
    if (t.ascentMeters || t.descentMeters) {
        QStringList climb;
        if (t.ascentMeters) climb << QStringLiteral("up ") + wholeText(*t.ascentMeters) + " m";
        if (t.descentMeters) climb << QStringLiteral("down ") + wholeText(*t.descentMeters) + " m";
        parts << climb.join(QStringLiteral(", "));
    }
    if (t.averageCadence)
        parts << QStringLiteral("cadence ") + wholeText(*t.averageCadence) + " spm";
    if (!run.device.isEmpty()) parts << run.device;
    return parts.join(QStringLiteral("  \u00b7  "));
}

// Shorter than the summary: moving time only, average heart rate and ascent, but no descent,
// maximum or cadence.
QString stretchText(const StretchFigures& f, values::Unit unit) {
    QStringList parts;
    parts << QStringLiteral("Selected: ") + distanceText(f.meters, unit) + u' ' + unitWord(unit);
    parts << values::chartTimeText(f.movingSeconds);
    const QString pace = stretchPace(f, unit);
    if (!pace.isEmpty()) parts << pace + u' ' + paceUnit(unit);
    if (f.averageHeartRate) parts << wholeText(*f.averageHeartRate) + QStringLiteral(" bpm");
    if (f.ascentMeters) parts << QStringLiteral("up ") + wholeText(*f.ascentMeters) + " m";
    return parts.join(QStringLiteral("  \u00b7  "));
}

TableTexts splitsTable(const RecordedRun& run, values::Unit unit) {
    TableTexts t;
    t.headers = {unit == values::Unit::Kilometres ? QStringLiteral("Km") : QStringLiteral("Mile"),
                 QStringLiteral("Time"),
                 QStringLiteral("Pace ") + paceUnit(unit),
                 QStringLiteral("Avg HR"),
                 QStringLiteral("Ascent m"),
                 QStringLiteral("Descent m"),
                 QStringLiteral("Cadence spm")};
    const double unitMeters = Distance::metresPer(unit);
    int number = 0;
    for (const StretchFigures& s : run.splits) {
        ++number;
        // Whole units are numbered; a shorter last part shows its length.
        const bool last = number == int(run.splits.size());
        // Only the last split may be short, and it still counts as whole within 0.5 % of a unit.
        // Against 1609.344 m for a mile, 1605 m shows its number, while 800 m shows "0.50".
        const bool whole = !last || s.meters >= unitMeters * 0.995;
        t.rows.push_back({whole ? QString::number(number) : distanceText(s.meters, unit),
                          values::chartTimeText(s.movingSeconds), stretchPace(s, unit),
                          optionalWhole(s.averageHeartRate), optionalWhole(s.ascentMeters),
                          optionalWhole(s.descentMeters), optionalWhole(s.averageCadence)});
    }
    return t;
}

TableTexts lapsTable(const RecordedRun& run, values::Unit unit) {
    TableTexts t;
    t.headers = {QStringLiteral("Lap"),
                 unit == values::Unit::Kilometres ? QStringLiteral("Km") : QStringLiteral("Miles"),
                 QStringLiteral("Time"),
                 QStringLiteral("Pace ") + paceUnit(unit),
                 QStringLiteral("Avg HR"),
                 QStringLiteral("Max HR"),
                 QStringLiteral("Ascent m"),
                 QStringLiteral("Descent m"),
                 QStringLiteral("Cadence spm")};
    int number = 0;
    for (const StretchFigures& lap : run.laps) {
        // Laps are numbered from 1 in the order run.laps holds them.
        t.rows.push_back({QString::number(++number), distanceText(lap.meters, unit),
                          values::chartTimeText(lap.movingSeconds), stretchPace(lap, unit),
                          optionalWhole(lap.averageHeartRate), optionalWhole(lap.maxHeartRate),
                          optionalWhole(lap.ascentMeters), optionalWhole(lap.descentMeters),
                          optionalWhole(lap.averageCadence)});
    }
    return t;
}

std::vector<ZoneRow> zoneRows(const ZoneTimes& zones) {
    double total = 0;
    // Shares are taken of the sum of the five zones, so they add up to 1, unless every zone is
    // empty; then each share is 0.
    for (double s : zones.seconds) total += s;
    std::vector<ZoneRow> rows;
    const auto& low = zones.limits.lower;
    for (int z = 0; z < 5; ++z) {
        ZoneRow row;
        row.zone = QStringLiteral("Zone %1").arg(z + 1);
        // Only lower[0] to lower[3] are read. Zone z runs from the limit below it to one short of
        // its own, so limits 120, 134, 148 and 162 give "134–147 bpm" for zone 3 and "162 bpm and
        // above" for zone 5.
        if (z == 0)
            row.range = QStringLiteral("below %1 bpm").arg(low[0]);
        else if (z == 4)
            row.range = QStringLiteral("%1 bpm and above").arg(low[3]);
        else
            row.range = QStringLiteral("%1\u2013%2 bpm").arg(low[z - 1]).arg(low[z] - 1);
        row.time = values::chartTimeText(zones.seconds[z]);
        row.share = total > 0 ? zones.seconds[z] / total : 0;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace kestrun::recorded
