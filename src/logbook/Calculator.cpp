/*
 * Keeps the pace calculator's text boxes consistent, given which quantity (pace, time or distance)
 * is the formula's result. Boxes holds every box as text, and operator[] reaches a box by its Box
 * value. role and nextBox tell the interface which boxes are results and where the focus goes
 * next. The step functions run when the runner leaves a box: they read the boxes as numbers
 * through leadingNumber, work out the result and write it back through the writers, which also
 * fill in the speed.
 */
#include "logbook/Calculator.h"

#include "logbook/Quantities.h"

#include <cmath>

namespace kestrun::calculator {

using values::Unit;

namespace {

double number(const QString& text) {
    return values::leadingNumber(text);
}

QString twoDecimals(double value) {
    return values::formatMask(value, QStringLiteral("0.00"));
}

QString twoDigits(double value) {
    return values::formatMask(value, QStringLiteral("00"));
}

double distanceOf(const Boxes& b, Unit unit) {
    return number(b[distanceBox(unit)]);
}

// Time (and speed) from the pace and the distance.
void timeFromPace(Boxes& b, double distance) {
    const double pace = paceMinutes(b);
    // For example, a pace of 8:30 (8.5 minutes) over 5 units gives 42.5 minutes, which writes as
    // min "42" and sec "30", and the speed as 60 / 8.5 = "7.06".
    if (pace <= 0 || distance <= 0) return;
    writeTime(b, pace * distance);
    b.perHr = twoDecimals(60 / pace);
}

// Pace (and speed) from the time and the distance.
void paceFromTime(Boxes& b, double distance) {
    if (distance <= 0) return;
    const double seconds = number(b.sec);
    // A positive seconds entry is rewritten with two digits, so "5" shows as "05" before the pace
    // is worked out.
    if (seconds > 0) b.sec = twoDigits(seconds);
    const Duration time{timeSeconds(b)};
    if (time.seconds <= 0) return;
    // The time divided by the distance is the seconds per unit. For example, 2550 s over 5 units
    // gives 510 s, which writes as a pace of 8:30.
    writePace(b, (time / distance).seconds);
}

// Both distances (and the speed) from the time and the pace.
void distanceFromTime(Boxes& b, Unit unit) {
    const double pace = paceMinutes(b);
    // A zero or empty pace or time leaves every box as it was, which also avoids dividing by zero.
    if (pace <= 0) return;
    const double time = timeMinutes(b);
    if (time <= 0) return;
    writeDistance(b, time / pace, unit, pace);
}

}  // namespace

QString& Boxes::operator[](Box box) {
    switch (box) {
        case Box::PHr:
            return pHr;
        case Box::PMin:
            return pMin;
        case Box::PSec:
            return pSec;
        case Box::PerHr:
            return perHr;
        case Box::Miles:
            return miles;
        case Box::Kilometers:
            return kilometers;
        case Box::Hrs:
            return hrs;
        case Box::Min:
            return min;
        case Box::Sec:
            // Sec and any value outside the enumerators fall through to the sec box below.
            break;
    }
    return sec;
}

const QString& Boxes::operator[](Box box) const {
    return const_cast<Boxes&>(*this)[box];
}

// ---------------------------------------------------------------- roles

Box distanceBox(Unit unit) {
    return unit == Unit::Kilometres ? Box::Kilometers : Box::Miles;
}

Role role(Box box, Formula formula, Unit unit) {
    switch (box) {
        case Box::PerHr:
            return Role::Result;
        case Box::PHr:
        case Box::PMin:
        case Box::PSec:
            return formula == Formula::Pace ? Role::Result : Role::Open;
        case Box::Hrs:
        case Box::Min:
        case Box::Sec:
            return formula == Formula::Time ? Role::Result : Role::Open;
        case Box::Miles:
        case Box::Kilometers:
            // The box of the unit not in use is never a result or open for input; it only shows
            // the converted distance.
            if (box != distanceBox(unit)) return Role::OtherUnit;
            return formula == Formula::Distance ? Role::Result : Role::Open;
    }
    return Role::Result;
}

Box focusBox(Formula formula, Unit unit) {
    // Where the focus starts: in the distance box when pace is the result, and otherwise in the
    // pace minutes box.
    return formula == Formula::Pace ? distanceBox(unit) : Box::PMin;
}

// The order in which the focus moves through the open boxes. For example, under Formula::Time it
// goes pace minutes, pace seconds, distance, then back to pace minutes. Leaving a result box, or a
// box the formula does not chain, gives no next box.
std::optional<Box> nextBox(Box left, Formula formula, Unit unit) {
    switch (left) {
        case Box::Hrs:
            return Box::Min;
        case Box::Min:
            return Box::Sec;
        case Box::Sec:
            if (formula == Formula::Pace) return distanceBox(unit);
            if (formula == Formula::Distance) return Box::PMin;
            return std::nullopt;
        case Box::PHr:
            return Box::PMin;
        case Box::PMin:
            return Box::PSec;
        case Box::PSec:
            if (formula == Formula::Distance) return Box::Min;
            if (formula == Formula::Time) return distanceBox(unit);
            return std::nullopt;
        case Box::Miles:
        case Box::Kilometers:
            if (formula == Formula::Pace) return Box::Min;
            if (formula == Formula::Time) return Box::PMin;
            return std::nullopt;
        case Box::PerHr:
            break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- quantities

double paceMinutes(const Boxes& b) {
    // Hours and seconds are folded into minutes, so 1:05:30 gives 60 + 5 + 0.5 = 65.5 minutes.
    return number(b.pHr) * 60 + number(b.pMin) + number(b.pSec) / 60;
}

double timeMinutes(const Boxes& b) {
    return number(b.hrs) * 60 + number(b.min) + number(b.sec) / 60;
}

double timeSeconds(const Boxes& b) {
    return Duration::of(number(b.hrs), number(b.min), number(b.sec)).seconds;
}

// ---------------------------------------------------------------- writers

// Seconds are rounded to whole seconds before the split, so a time or pace
// a hair under a whole minute shows as that minute, never with 60 seconds.
void writeTime(Boxes& b, double totalMinutes) {
    const values::TimeParts t = values::splitSeconds(values::roundHalfAway(totalMinutes * 60));
    // The hours box is left empty rather than showing "0", so a time under an hour shows only
    // minutes and seconds.
    b.hrs = t.hours == 0 ? QString() : QString::number(t.hours);
    b.min = QString::number(t.minutes);
    b.sec = twoDigits(t.seconds);
}

void writePace(Boxes& b, double paceSeconds) {
    const values::TimeParts p = values::splitSeconds(values::roundHalfAway(paceSeconds));
    b.pHr = p.hours == 0 ? QString() : QString::number(p.hours);
    b.pMin = QString::number(p.minutes);
    b.pSec = twoDigits(p.seconds);
    // The speed is derived from the unrounded pace, so it can differ slightly from one worked out
    // from the pace as shown.
    b.perHr = twoDecimals(3600 / paceSeconds);
}

void writeDistance(Boxes& b, double distance, Unit unit, double paceMinutes) {
    // The other unit from the distance as shown, so the two boxes agree.
    const QString shown = twoDecimals(distance);
    const Distance other = Distance{number(shown), unit}.converted(Conversion::Fine);
    b[distanceBox(unit)] = shown;
    b[distanceBox(other.unit)] = twoDecimals(other.value);
    b.perHr = twoDecimals(60 / paceMinutes);
}

// ---------------------------------------------------------------- steps

void distanceLeft(Boxes& b, Formula formula, Unit unit) {
    const double distance = distanceOf(b, unit);
    // The other unit is filled in from the typed distance under every formula, before any result
    // is worked out.
    const Distance other = Distance{distance, unit}.converted(Conversion::Shown);
    b[distanceBox(other.unit)] = twoDecimals(other.value);
    if (formula == Formula::Time) {
        timeFromPace(b, distance);
    } else if (formula == Formula::Pace) {
        // Below one unit the pace waits for the time to be entered.
        if (distance < 1) return;
        paceFromTime(b, distance);
    }
}

void paceLeft(Boxes& b, Formula formula, Unit unit) {
    if (formula == Formula::Distance) {
        distanceFromTime(b, unit);
    } else if (formula == Formula::Time) {
        timeFromPace(b, distanceOf(b, unit));
    }
}

void timeLeft(Boxes& b, Formula formula, Unit unit) {
    if (formula == Formula::Distance) {
        distanceFromTime(b, unit);
    } else if (formula == Formula::Pace) {
        paceFromTime(b, distanceOf(b, unit));
    }
}

void unitChanged(Boxes& b, Formula formula, Unit unit) {
    // The step rerun here is the one that leaves the formula's inputs in place and recomputes its
    // result from the new unit's distance.
    switch (formula) {
        case Formula::Pace:
            distanceLeft(b, formula, unit);
            break;
        case Formula::Distance:
            timeLeft(b, formula, unit);
            break;
        case Formula::Time:
            paceLeft(b, formula, unit);
            break;
    }
}

}  // namespace kestrun::calculator
