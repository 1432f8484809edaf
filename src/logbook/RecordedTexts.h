// The texts of the Recorded Run window: its caption, the summary line, the
// rows of the splits, laps and zones tables, and the line of a dragged
// stretch. Distances and paces in the logbook's unit; heights in metres;
// cadence in steps per minute.
#pragma once

#include "logbook/RecordedRun.h"
#include "logbook/Values.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace kestrun::recorded {

// "Recorded Run: 03/01/2001, 6.20 miles"
QString windowCaption(const QDate& date, double distance, values::Unit unit);

// "/mi" or "/km"
QString paceUnit(values::Unit unit);
// A pace in seconds per metre as minutes and seconds per unit: "7:46".
QString paceText(double secondsPerMeter, values::Unit unit);
// A distance in metres in the unit, two decimals: "6.20".
QString distanceText(double meters, values::Unit unit);

// The summary line: distance, moving and elapsed time, average pace, average
// and maximum heart rate, ascent and descent, average cadence, device; what
// the file lacks is left out.
QString summaryText(const RecordedRun& run, values::Unit unit);

// What a dragged stretch covers: distance, time, pace, heart rate, ascent.
QString stretchText(const StretchFigures& figures, values::Unit unit);

struct TableTexts {
    QStringList headers;
    std::vector<QStringList> rows;
    // Columns of right-aligned numbers (every column but the first).
};

// Automatic splits: "Mile"/"Km", Time, Pace, Avg HR, Ascent, Descent, Cadence.
TableTexts splitsTable(const RecordedRun& run, values::Unit unit);
// The watch's laps: Lap, Distance, Time, Pace, Avg HR, Max HR, Ascent,
// Descent, Cadence.
TableTexts lapsTable(const RecordedRun& run, values::Unit unit);

struct ZoneRow {
    QString zone;      // "Zone 1"
    QString range;     // "below 120 bpm", "120-133 bpm", "176 bpm and above"
    QString time;      // "12:04"
    double share = 0;  // of the moving time with heart rate, 0..1
};
std::vector<ZoneRow> zoneRows(const ZoneTimes& zones);

}  // namespace kestrun::recorded
