// The Progress tab's texts, made from the core's figures in the value shapes
// of the rest of the program (times as the charts write them, paces as the
// laps do, dates as short dates), so the screen only places them.
#pragma once

#include "logbook/Calculator.h"
#include "logbook/Goals.h"
#include "logbook/Predictions.h"
#include "logbook/RecordBoard.h"
#include "logbook/Values.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kestrun::progress {

// Column headers of the board: "Distance", "Best", "Pace /mile" ...
QStringList boardHeaders(values::Unit unit);
// One line per target: distance, best time, pace, date, run, kind, second, third.
std::vector<QStringList> boardLines(const std::vector<BoardRow>& rows, values::Unit unit);

// "5 km", "Half marathon" ... for a race distance; else the distance in the unit.
QString distanceName(double meters, values::Unit unit);

// The fitted exponent's column says when it is held to its band.
QStringList predictionHeaders(const predictions::PredictionSet& set);
// One line per distance: distance, Riegel 1.06, the runner's k, VDOT, range.
std::vector<QStringList> predictionLines(const predictions::PredictionSet& set, values::Unit unit);
QStringList raceHeaders(values::Unit unit);
// One line per race: date, run, name, distance, time, VDOT, and "best" on the source.
std::vector<QStringList> raceLines(const predictions::PredictionSet& set, values::Unit unit);
// "Your exponent from 3 races: 1.080", whether it was held to its band, or
// why there is none.
QString exponentText(const predictions::PredictionSet& set);

// The goal's lines: done, left, per week, runs.
struct GoalTexts {
    QString done;
    QString left;
    QString perWeek;
    QString runs;
    QString versusLastYear;
};
GoalTexts goalTexts(const Goal& goal, const GoalFigures& f, const std::vector<YearLine>& lines,
                    values::Unit unit);

// The calculator's race predictions for the distance and time in its boxes:
// "Race predictions from 3.10 Miles in 21:20:" then one line a distance
// ("10 km: 44:20 - 44:35 (Riegel 44:35, VDOT 44:20)"); empty until both are given.
QString calculatorPredictions(const calculator::Boxes& boxes, values::Unit unit);

// A distance in the unit as the lists show it: "12.30".
QString distanceText(double distance);

}  // namespace kestrun::progress
