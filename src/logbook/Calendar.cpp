#include "logbook/Calendar.h"

#include "logbook/Logbook.h"
#include "logbook/Quantities.h"
#include "logbook/Values.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace kestrun::calendar {

namespace {

struct NamedColour {
    const char* name;
    Rgb rgb;
};

const NamedColour kTypeColours[] = {
    {"Yellow", 0xFFFFC0}, {"Red", 0xFFC0C0},    {"Green", 0xC0FFC0},
    {"Blue", 0xC0FFFF},   {"Orange", 0xFFE0C0}, {"Purple", 0xFFC0FF},
};

const Rgb kEventColours[] = {0xFFFF00, 0xFF8000, 0x00FF00, 0x00FFFF};
const char* const kEventStyles[] = {"Y", "O", "G", "B"};

int kindIndex(int kind) {
    return (kind < 1 || kind > 4) ? 0 : kind - 1;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A day's sums while several runs on it are drawn.
struct DayRuns {
    QDate date;
    int count = 0;
    double distance = 0;
    Duration time;
    int hours = 0;
    int minutes = 0;
    int secs = 0;
};

void drawEvent(DayCell& day, const SpecialEvent& event) {
    const int kind = event.color < 1 ? 1 : event.color;
    day.colour = eventColour(kind);
    if (kind > 2) {
        day.line1 = event.display + QStringLiteral(": ") + event.line1;
        day.line2 = QStringLiteral("Pace: ") + event.line2 + QStringLiteral(" (goal)");
        day.line3 = QStringLiteral("Time: ") + event.line3;
    } else {
        day.line1 = event.line1;
        day.line2 = event.line2;
        day.line3 = event.line3;
    }
}

void drawFirstRun(DayCell& day, DayRuns& sums, const Run& run, Duration time, bool kilometres) {
    sums.date = run.date;
    sums.count = 1;
    sums.distance = run.disttot;
    sums.time = time;
    sums.hours = run.hrstot;
    sums.minutes = run.mintot;
    sums.secs = run.sectot;
    day.line1 = run.type;
    if (run.disttot > 0) {
        day.line2 = values::signSpacedNumberText(run.disttot) +
                    (kilometres ? QStringLiteral(" km @ ") : QStringLiteral(" mi @ ")) +
                    values::clockText(time.seconds / run.disttot) + QStringLiteral(" ");
    }
    day.line3 = QStringLiteral("Time: ") + run.totalTime.trimmed();
}

void drawFurtherRun(DayCell& day, DayRuns& sums, const Run& run, Duration time, bool kilometres) {
    sums.count += 1;
    sums.distance += run.disttot;
    sums.time += time;
    const values::TimeParts parts =
        values::carryTimeParts(double(sums.hours) + run.hrstot, double(sums.minutes) + run.mintot,
                               double(sums.secs) + run.sectot);
    sums.hours = parts.hours;
    sums.minutes = parts.minutes;
    sums.secs = parts.seconds;
    day.line1 =
        QString::number(sums.count) + QStringLiteral(" runs = ") +
        values::plainNumberText(sums.distance) + QStringLiteral(" ") +
        values::shortUnitCaption(kilometres ? values::Unit::Kilometres : values::Unit::Miles);
    if (sums.distance > 0)
        day.line2 = QStringLiteral("Pace = ") +
                    values::clockText(sums.time.seconds / sums.distance) + QStringLiteral(" ");
    day.line3 = QStringLiteral("Time = ") +
                (sums.hours > 0 ? QString::number(sums.hours) + QStringLiteral(":") : QString()) +
                QString::number(sums.minutes) + QStringLiteral(":") + twoDigits(sums.secs);
}

// Events of the year and the repeating events of every year, in date order.
std::vector<SpecialEvent> eventsOfYear(const Logbook& log, int year) {
    CachedStatement st = log.db().cached(QStringLiteral(
        "SELECT Id, Date, Month, Repeat, SpecialEvent, Display, Color, Line1, Line2, Line3, "
        "Remarks FROM Events WHERE Date BETWEEN ? AND ? OR Repeat <> 0 ORDER BY Date, Id"));
    st->bind(1, dateToStored(QDate(year, 1, 1)));
    st->bind(2, dateToStored(QDate(year, 12, 31)));
    std::vector<SpecialEvent> events;
    while (st->step()) events.push_back(Logbook::readEvent(*st));
    return events;
}

// The runs of a period in date order, each with only what a calendar page
// draws of it.
template <typename Visit>
void visitRunsBetween(const Logbook& log, const QDate& first, const QDate& last, Visit visit) {
    CachedStatement st = log.db().cached(QStringLiteral(
        "SELECT Date, TypeId, disttot, hrstot, mintot, sectot, Type, TotalTime, imageno "
        "FROM runs WHERE Date BETWEEN ? AND ? ORDER BY Date, Run"));
    st->bind(1, dateToStored(first));
    st->bind(2, dateToStored(last));
    while (st->step()) visit(*st);
}

// The fields of a calendar's read in the places a Run keeps them; `full`
// adds the texts only the month draws.
Run calendarRun(const Statement& st, bool full) {
    Run r;
    r.date = dateFromStored(st.utf8(0));
    r.typeId = st.integer(1);
    r.disttot = st.real(2);
    r.hrstot = saturatingInt(st.integer(3));
    r.mintot = saturatingInt(st.integer(4));
    r.sectot = saturatingInt(st.integer(5));
    if (full) {
        r.type = st.text(6);
        r.totalTime = st.text(7);
        r.imageNo = saturatingInt(st.integer(8));
    }
    return r;
}

}  // namespace

Rgb namedColour(const QString& name) {
    for (const NamedColour& c : kTypeColours)
        if (name == QLatin1String(c.name)) return c.rgb;
    return kNoColour;
}

Rgb yellow() {
    return kTypeColours[0].rgb;
}

Rgb eventColour(int kind) {
    return kEventColours[kindIndex(kind)];
}

QString eventStyle(int kind) {
    return QString::fromLatin1(kEventStyles[kindIndex(kind)]);
}

Rgb TypeColors::colourOf(qint64 typeId) const {
    const auto it = colours.find(typeId);
    return it == colours.end() ? kNoColour : it->second;
}

void BuildTypeColors(const Logbook& log, TypeColors& colors) {
    for (int kind = 1; kind <= 4; ++kind) colors.yearStyles[eventStyle(kind)] = eventColour(kind);
    colors.yearStyles[QStringLiteral("1")] = yellow();
    Statement st = log.db().prepare(QStringLiteral("SELECT Id, Display FROM Types ORDER BY Id"));
    std::vector<std::pair<qint64, QString>> rows;
    while (st.step()) rows.emplace_back(st.integer(0), st.text(1));
    if (rows.empty()) return;
    colors.firstTypeId = rows.front().first;
    colors.maxTypeId = rows.back().first;
    colors.anyType = true;
    colors.colours.clear();
    for (const auto& [id, display] : rows) {
        const Rgb rgb = namedColour(display.section(QLatin1Char('/'), 0, 0));
        if (rgb != kNoColour) colors.colours[id] = rgb;
        // A type without a known colour gets an empty entry: no colour.
        colors.yearStyles[QString::number(id)] = colors.colourOf(id);
    }
}

int weekOfYear(const QDate& date, bool mondayFirst) {
    const QDate jan1(date.year(), 1, 1);
    // Days from the start of the week to 1 January (Qt: Monday 1 ... Sunday 7).
    const int offset = mondayFirst ? jan1.dayOfWeek() - 1 : jan1.dayOfWeek() % 7;
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

MonthView SetMon(const Logbook& log, const QDate& date, const TypeColors& colors,
                 const MonthOptions& options) {
    MonthView view;
    std::array<PeriodSum, 55> weeks{};
    PeriodSum month;
    view.panel = MonthTotal();
    const int y = date.year();
    const int m = date.month();
    view.year = y;
    view.month = m;
    setPeriodUnits(view.panel, options.kilometres);
    const QDate first(y, m, 1);
    const QDate last(y, m, first.daysInMonth());
    view.panel.caption = QStringLiteral("Weekly Totals: '") + QLocale().monthName(m) +
                         QString::number(y) + QStringLiteral("'");
    view.firstWeek = weekOfYear(first, options.mondayFirst);
    view.lastWeek = weekOfYear(last, options.mondayFirst);

    const DisplayFilter filter = options.filter;
    if (filter == DisplayFilter::All || filter == DisplayFilter::EventsOnly) {
        for (const SpecialEvent& event : log.eventsOfMonth(m)) {
            if (!event.date.isValid()) continue;
            if (event.date.year() != y && !event.repeat) continue;
            // A yearly 29 February has no day in other years.
            const int d = event.date.day();
            if (d > last.day()) continue;
            drawEvent(view.days[d], event);
        }
    }

    DayRuns sums;
    visitRunsBetween(log, first, last, [&](const Statement& st) {
        const Run run = calendarRun(st, true);
        const double dist = run.disttot;
        if ((dist == 0 && filter == DisplayFilter::RunsOnly) ||
            (dist > 0 && filter == DisplayFilter::NonRunningOnly))
            return;
        const Duration time = runDuration(run);
        if (dist != 0 && filter != DisplayFilter::NonRunningOnly) {
            const int w = weekOfYear(run.date, options.mondayFirst);
            if (w < view.firstWeek || w > view.lastWeek) return;
            weeks[w].add(dist, time);
            month.add(dist, time);
        }
        if (filter == DisplayFilter::EventsOnly) return;

        DayCell& day = view.days[run.date.day()];
        qint64 typeId = run.typeId;
        if (typeId < 1 || typeId > colors.maxTypeId) typeId = colors.firstTypeId;
        if (!colors.anyType) {
            day.colour = yellow();
        } else {
            day.colour = colors.colourOf(typeId);
            if (run.imageNo >= 1 && run.imageNo <= kPictures) day.picture = run.imageNo;
        }
        if (sums.date != run.date) {
            drawFirstRun(day, sums, run, time, options.kilometres);
        } else {
            drawFurtherRun(day, sums, run, time, options.kilometres);
        }
    });

    // A month whose last day is in week 54 shows five rows.
    const int rows = view.lastWeek + 6 > 59 ? 59 - view.lastWeek : 6;
    for (int r = 0; r < rows; ++r) {
        const int w = view.firstWeek + r;
        PeriodRow& row = view.panel.rows[r];
        row.period = w == 54 ? QStringLiteral(" ") : QString::number(w);
        fillPeriodRow(row, w <= 54 ? weeks[w] : PeriodSum{}, options.average);
    }
    PeriodRow& total = view.panel.rows[7];
    total.period = QStringLiteral("wks");
    fillTotalRow(total, month, options.average);
    return view;
}

YearView SetYr(const Logbook& log, int year, const YearOptions& options) {
    YearView view;
    view.year = year;
    std::array<PeriodSum, 13> months{};
    PeriodSum total;
    view.panel = YearTotal();
    view.panel.caption =
        QStringLiteral("Monthly Totals: '") + QString::number(year) + QStringLiteral("'");
    setPeriodUnits(view.panel, options.kilometres);

    for (const SpecialEvent& event : eventsOfYear(log, year)) {
        if (!event.date.isValid()) continue;
        // Not painted in years without its day (29 February).
        const QDate day(year, event.date.month(), event.date.day());
        if (!day.isValid()) continue;
        view.styles.emplace_back(day, eventStyle(event.color < 1 ? 1 : event.color));
    }
    visitRunsBetween(log, QDate(year, 1, 1), QDate(year, 12, 31), [&](const Statement& st) {
        const Run run = calendarRun(st, false);
        view.styles.emplace_back(
            run.date, run.typeId < 1 ? QStringLiteral("1") : QString::number(run.typeId));
        if (run.disttot > 0) {
            months[run.date.month()].add(run.disttot, runDuration(run));
            total.add(run.disttot, runDuration(run));
        }
    });
    for (int m = 1; m <= 12; ++m) fillPeriodRow(view.panel.rows[m - 1], months[m], options.average);
    fillTotalRow(view.panel.total, total, options.average);
    return view;
}

QDate firstYearDate() {
    return QDate(1949, 12, 31);
}

QDate lastYearDate() {
    return QDate(2050, 12, 30);
}

DayItem findDayItem(const Logbook& log, const QDate& date) {
    const std::vector<Run> runs = log.runsOnDate(date);
    if (!runs.empty()) return {DayItem::Run, runs.front().run};
    const std::vector<SpecialEvent> events = log.eventsOnDate(date);
    if (!events.empty()) return {DayItem::Event, events.front().id};
    for (const SpecialEvent& event : log.eventsOfMonth(date.month()))
        if (event.repeat && event.date.day() == date.day()) return {DayItem::Event, event.id};
    return {};
}

QString shortenDayLine(const QString& line, const std::function<bool(const QString&)>& fits) {
    if (line.isEmpty() || fits(line)) return line;
    const QString ellipsis(QChar(0x2026));
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "Time: 45:30" reads as well as "45:30" where room is short.
    int label = 0;
    if (words.size() > 1 && words[0].endsWith(QLatin1Char(':')))
        label = 1;
    else if (words.size() > 2 && words[1] == QLatin1String("="))
        label = 2;
    words = words.mid(label);
    if (label > 0 && fits(words.join(QLatin1Char(' ')))) return words.join(QLatin1Char(' '));
    const auto joins = [](const QString& word) {
        return std::none_of(word.cbegin(), word.cend(),
                            [](QChar c) { return c.isLetterOrNumber(); });
    };
    for (qsizetype n = words.size() - 1; n >= 1; --n) {
        QStringList kept = words.mid(0, n);
        // No dangling "@" or "=" before the ellipsis.
        while (kept.size() > 1 && joins(kept.last())) kept.removeLast();
        const QString shorter = kept.join(QLatin1Char(' ')) + ellipsis;
        if (fits(shorter)) return shorter;
    }
    return ellipsis;
}

}  // namespace kestrun::calendar
