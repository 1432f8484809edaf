// The runner's calculator: pace from time and distance, distance from time
// and pace, or time from distance and pace, in miles or kilometres.
//
// The calculator keeps everything in its boxes' texts, so the arithmetic
// works on those texts: each step reads the boxes it needs (leniently, an
// empty box as 0) and rewrites the boxes that are its results. A step whose
// inputs include a zero or negative quantity changes no result.
#pragma once

#include "logbook/Values.h"

#include <QString>

#include <optional>

namespace kestrun::calculator {

enum class Formula { Pace, Distance, Time };

enum class Box { PHr, PMin, PSec, PerHr, Miles, Kilometers, Hrs, Min, Sec };

// The texts of the calculator's boxes.
struct Boxes {
    QString pHr, pMin, pSec;  // pace per mile or kilometre
    QString perHr;            // speed per hour
    QString miles, kilometers;
    QString hrs, min, sec;  // time

    QString& operator[](Box box);
    const QString& operator[](Box box) const;
};

// How a box is shown for a formula and unit.
enum class Role {
    Open,       // open for entry
    Result,     // a result or not in use: disabled
    OtherUnit,  // the distance box of the unit not chosen: disabled
};
Role role(Box box, Formula formula, values::Unit unit);

// The distance box of the chosen unit.
Box distanceBox(values::Unit unit);
// Where the focus goes when a formula is chosen or the unit changes.
Box focusBox(Formula formula, values::Unit unit);
// The box Enter moves to from the box left; none where the table has no
// entry (then Enter acts as a plain Tab).
std::optional<Box> nextBox(Box left, Formula formula, values::Unit unit);

// Quantities read from the boxes.
double paceMinutes(const Boxes& b);
double timeMinutes(const Boxes& b);
double timeSeconds(const Boxes& b);

// The computations, run when the runner leaves a box.
void distanceLeft(Boxes& b, Formula formula, values::Unit unit);
void paceLeft(Boxes& b, Formula formula, values::Unit unit);
void timeLeft(Boxes& b, Formula formula, values::Unit unit);
// After the unit changed: Pace recomputes from the distance, Distance from
// the time, Time from the pace.
void unitChanged(Boxes& b, Formula formula, values::Unit unit);

// The result writers, exposed for their own tests.
void writeTime(Boxes& b, double totalMinutes);
void writePace(Boxes& b, double paceSeconds);
void writeDistance(Boxes& b, double distance, values::Unit unit, double paceMinutes);

}  // namespace kestrun::calculator
