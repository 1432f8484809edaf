/*
 * Turns the Progress tab's figures (record board rows, prediction sets, races, goal figures and
 * the calculator's boxes) into rows of display strings and short sentences. It uses the program's
 * shared formatters for times, paces, dates and distances. Each function maps its arguments to
 * text and takes no Database. The helpers in the anonymous namespace fix the shared shapes: times
 * as the charts write them, paces over a distance in metres turned into the logbook's unit, and a
 * record entry written as its time with its date.
 */
#include "logbook/ProgressTexts.h"

#include "logbook/ProgressStore.h"
#include "logbook/Quantities.h"

#include <cmath>

namespace kestrun::progress {

namespace {

QString unitWord(values::Unit unit) {
    // Any unit other than kilometres is named "mile", the word written after "Pace /".
    return unit == values::Unit::Kilometres ? QStringLiteral("km") : QStringLiteral("mile");
}

QString timeText(double seconds) {
    return values::chartTimeText(seconds);
}

QString paceText(double seconds, double meters, values::Unit unit) {
    // The pace needs the distance in the logbook's unit, so the metres go through ofMetres first.
    // A 5000 m best of 20:00 in miles is 1200 s over 3.107 mi, about 386 s a mile. When Pace::of
    // gives none, the result is an empty string.
    const auto pace = Pace::of(Duration{seconds}, Distance::ofMetres(meters, unit).value);
    return pace ? values::lapPaceText(pace->seconds) : QString();
}

QString entryText(const RecordEntry& e) {
    return timeText(e.seconds) + QStringLiteral(" (") + values::shortDateText(e.date) + u')';
}

}  // namespace

QString distanceText(double distance) {
    return values::formatMask(distance, QStringLiteral("0.00"));
}

QStringList boardHeaders(values::Unit unit) {
    return {QStringLiteral("Distance"),
            QStringLiteral("Best"),
            QStringLiteral("Pace /") + unitWord(unit),
            QStringLiteral("Date"),
            QStringLiteral("Run #"),
            QStringLiteral("From"),
            QStringLiteral("Second"),
            QStringLiteral("Third")};
}

std::vector<QStringList> boardLines(const std::vector<BoardRow>& rows, values::Unit unit) {
    std::vector<QStringList> out;
    for (const BoardRow& row : rows) {
        QStringList line{row.target.name};
        // A target with no entries still gets eight cells, its name followed by seven empty ones,
        // so every line lines up with the eight headers.
        if (row.entries.empty()) {
            line << QString() << QString() << QString() << QString() << QString() << QString()
                 << QString();
        } else {
            const RecordEntry& best = row.entries.front();
            line << timeText(best.seconds) << paceText(best.seconds, row.target.meters, unit)
                 << values::shortDateText(best.date) << QString::number(best.runNo)
                 << records::kindText(best.kind);
            // Entries after the best fill at most the Second and Third cells. Further entries are
            // not shown, and a missing entry leaves its cell empty.
            for (size_t i = 1; i < 3; ++i)
                line << (i < row.entries.size() ? entryText(row.entries[i]) : QString());
        }
        out.push_back(line);
    }
    return out;
}

QString distanceName(double meters, values::Unit unit) {
    for (const records::Target& t : records::standardTargets())
        if (std::fabs(t.meters - meters) < 0.5) return t.name;
    return distanceText(Distance::ofMetres(meters, unit).value) + u' ' +
           values::shortUnitCaption(unit);
}

QStringList predictionHeaders(const predictions::PredictionSet& set) {
    return {QStringLiteral("Distance"), QStringLiteral("Riegel 1.06"),
            set.exponentHeld() ? QStringLiteral("Riegel, your exponent (held)")
                               : QStringLiteral("Riegel, your exponent"),
            QStringLiteral("VDOT"), QStringLiteral("Range")};
}

std::vector<QStringList> predictionLines(const predictions::PredictionSet& set, values::Unit unit) {
    std::vector<QStringList> out;
    for (const predictions::Prediction& p : set.rows) {
        // The fitted cell stays empty when the prediction has no fitted time. The range is written
        // as low " - " high.
        out.push_back({distanceName(p.meters, unit), timeText(p.riegel),
                       p.fitted ? timeText(*p.fitted) : QString(), timeText(p.vdot),
                       timeText(p.low()) + QStringLiteral(" - ") + timeText(p.high())});
    }
    return out;
}

QStringList raceHeaders(values::Unit unit) {
    return {QStringLiteral("Date"),        QStringLiteral("Run #"), QStringLiteral("Race"),
            values::distanceCaption(unit), QStringLiteral("Time"),  QStringLiteral("VDOT"),
            QStringLiteral("Source")};
}

std::vector<QStringList> raceLines(const predictions::PredictionSet& set, values::Unit unit) {
    std::vector<QStringList> out;
    for (size_t i = 0; i < set.races.size(); ++i) {
        const predictions::Race& r = set.races[i];
        // raceVdots is read with each race's index, so it needs one entry per race. bestRace is
        // compared with that same index, and a value that matches no index marks no row.
        out.push_back({values::shortDateText(r.date), QString::number(r.runNo), r.name.trimmed(),
                       distanceText(Distance::ofMetres(r.meters, unit).value), timeText(r.seconds),
                       values::formatMask(set.raceVdots[i], QStringLiteral("0.0")),
                       int(i) == set.bestRace ? QStringLiteral("Best") : QString()});
    }
    return out;
}

QString exponentText(const predictions::PredictionSet& set) {
    // The checks run in order: no races at all, then no exponent, then the figures.
    if (set.races.empty()) return QStringLiteral("No races in the last 12 months.");
    if (!set.exponent)
        return QStringLiteral("Your own exponent needs races at two distances or more.");
    const auto number = [](double k) { return values::formatMask(k, QStringLiteral("0.000")); };
    QString text = QStringLiteral("Your exponent from %1 races: %2")
                       .arg(set.races.size())
                       .arg(number(*set.exponent));
    if (set.exponentHeld())
        text += QStringLiteral(", held at the %1 of the band %2 to %3 (the races alone give %4)")
                    .arg(*set.exponent == predictions::kFittedLow ? QStringLiteral("bottom")
                                                                  : QStringLiteral("top"),
                         number(predictions::kFittedLow), number(predictions::kFittedHigh),
                         number(*set.unheld));
    return text;
}

GoalTexts goalTexts(const Goal& goal, const GoalFigures& f, const std::vector<YearLine>& lines,
                    values::Unit unit) {
    GoalTexts t;
    const QString caption = u' ' + values::shortUnitCaption(unit);
    t.done = QStringLiteral("Done: ") + distanceText(f.done) + caption;
    // The lines after "Done" appear only with a distance goal. The per-week line stays empty once
    // no days are left.
    if (goal.distance > 0) {
        t.done += QStringLiteral(" of ") + distanceText(goal.distance) + caption;
        t.left = QStringLiteral("Left: ") + distanceText(f.left) + caption;
        t.perWeek = f.daysLeft > 0
                        ? QStringLiteral("Needed per week: ") + distanceText(f.perWeek) + caption
                        : QString();
    }
    t.runs = QStringLiteral("Runs: %1").arg(f.runsDone);
    if (goal.runs > 0) {
        t.runs += QStringLiteral(" of %1, %2 left").arg(goal.runs).arg(f.runsLeft);
        if (f.daysLeft > 0)
            t.runs += QStringLiteral(", %1 a week")
                          .arg(values::formatMask(f.runsPerWeek, QStringLiteral("0.0")));
    }
    // Needs the last line to be the goal's year; it is compared with any line of the year before
    // at today's point. 412.5 against 400.0 gives "12.50", the unit caption and "more". An equal
    // distance also reads "more". The loop does not stop, so a later line of last year replaces an
    // earlier one.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].year != goal.year - 1 || lines.back().year != goal.year) continue;
        const double diff = lines.back().atToday - lines[i].atToday;
        t.versusLastYear = QStringLiteral("%1 %2 %3 than last year by this day")
                               .arg(distanceText(std::fabs(diff)), values::shortUnitCaption(unit),
                                    diff >= 0 ? QStringLiteral("more") : QStringLiteral("fewer"));
    }
    return t;
}

QString calculatorPredictions(const calculator::Boxes& boxes, values::Unit unit) {
    // The distance box depends on the unit, and only its leading number is read. A distance or
    // time of zero or below gives an empty string.
    const double distance = values::leadingNumber(boxes[calculator::distanceBox(unit)]);
    const double seconds = calculator::timeSeconds(boxes);
    if (distance <= 0 || seconds <= 0) return {};
    predictions::Race race;
    race.meters = Distance{distance, unit}.metres();
    race.seconds = seconds;
    // predict runs on a set holding only this race, over the standard race distances. Each line
    // shows the range first, then the Riegel and VDOT times.
    const auto set = predictions::predict({race}, predictions::raceDistances());
    QStringList lines{
        QStringLiteral("Race predictions from %1 %2 in %3:")
            .arg(distanceText(distance), values::shortUnitCaption(unit), timeText(seconds))};
    for (const predictions::Prediction& p : set.rows)
        lines << QStringLiteral("%1: %2 - %3 (Riegel %4, VDOT %5)")
                     .arg(distanceName(p.meters, unit), timeText(p.low()), timeText(p.high()),
                          timeText(p.riegel), timeText(p.vdot));
    return lines.join(u'\n');
}

}  // namespace kestrun::progress
