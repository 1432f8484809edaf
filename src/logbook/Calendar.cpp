/*
 * Builds what the month and year calendars paint from the logbook's runs and events. SetMon draws
 * the month's events into day cells first, then visits the month's runs in date order through
 * visitRunsBetween. It adds each run to per-week and monthly sums and collects a day's runs in a
 * DayRuns, which is turned into texts when the date changes and once more after the last run, so
 * run texts overwrite event texts on a shared day. SetYr lists day styles, events first and then
 * runs, with monthly sums. BuildTypeColors fills the type colours and id range that SetMon reads,
 * so it is run before SetMon.
 */
#include "logbook/Calendar.h"

#include "logbook/Logbook.h"
#include "logbook/Quantities.h"
#include "logbook/Values.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <unordered_map>

namespace kestrun::calendar {

namespace {

// A type colour name and its colour, matched by namedColour with an exact, case-sensitive
// comparison.
struct NamedColour {
    const char* name;
    Rgb rgb;
};

// The first entry is what yellow() returns, so its place in the table matters.
const NamedColour kTypeColours[] = {
    {"Yellow", 0xFFFFC0}, {"Red", 0xFFC0C0},    {"Green", 0xC0FFC0},
    {"Blue", 0xC0FFFF},   {"Orange", 0xFFE0C0}, {"Purple", 0xFFC0FF},
};

// Parallel to kEventStyles: both tables are indexed by kindIndex, one entry per event kind 1..4.
const Rgb kEventColours[] = {0xFFFF00, 0xFF8000, 0x00FF00, 0x00FFFF};
const char* const kEventStyles[] = {"Y", "O", "G", "B"};

// Maps kinds 1..4 to indices 0..3 and any other kind to 0, so kind 0 or 7 gets kind 1's colour and
// style.
int kindIndex(int kind) {
    return (kind < 1 || kind > 4) ? 0 : kind - 1;
}

// Pads to two digits, for example 5 becomes "05"; used for the seconds of the several-runs time
// line.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The cell's colour is always replaced. Race and goal kinds (3 and 4) get labelled lines, so a
// display of "Race" with line1 "10K" gives "Race: 10K". Other kinds copy the three lines
// unchanged.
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

// A day of the month with runs: what its texts are made of, kept as the
// runs are met and turned into texts once, after the day's last run.
struct DayRuns {
    // Points into the MonthView's day array; it stays null until first(), so draw() on a fresh
    // DayRuns does nothing.
    DayCell* cell = nullptr;
    int count = 0;
    bool several = false;  // drawn with the sums
    // The first run's texts and figures.
    QString type;
    QString totalTime;
    double firstDistance = 0;
    Duration firstTime;
    // The sums over the day's runs.
    double distance = 0;
    Duration time;
    // The hour, minute and second parts are summed apart from `time` and passed through
    // carryTimeParts; line3 is built from them.
    int hours = 0;
    int minutes = 0;
    int secs = 0;
    // The pace line of a later run is written only while the sums have a
    // distance; the last one written stays.
    std::optional<Pace> sumsPace;

    // Starts a day with one run. Every sum begins at that run's figures. Reads columns 6 and 7,
    // which only the month form of the runs query has.
    void first(DayCell& day, const Statement& st, double dist, Duration runTime, int h, int m,
               int s) {
        cell = &day;
        count = 1;
        type = st.text(6);
        totalTime = st.text(7);
        firstDistance = dist;
        firstTime = runTime;
        distance = dist;
        time = runTime;
        hours = h;
        minutes = m;
        secs = s;
    }
    // sumsPace is only refreshed while the summed distance is positive, so a later zero-distance
    // run leaves the last pace in place.
    void further(DayCell& day, double dist, Duration runTime, int h, int m, int s) {
        cell = &day;
        several = true;
        count += 1;
        distance += dist;
        time += runTime;
        const values::TimeParts parts =
            values::carryTimeParts(double(hours) + h, double(minutes) + m, double(secs) + s);
        hours = parts.hours;
        minutes = parts.minutes;
        secs = parts.seconds;
        if (distance > 0) sumsPace = time / distance;
    }
    // One run: its type, distance @ pace and time; several: their count
    // and sums.
    void draw(bool kilometres) const {
        // No cell means no run has been met yet, as on the first day change of SetMon.
        if (!cell) return;
        DayCell& day = *cell;
        // Several runs show their count, the summed distance and the short caption of the chosen
        // unit. A single run shows its type text.
        if (several) {
            day.line1 = QString::number(count) + QStringLiteral(" runs = ") +
                        values::plainNumberText(distance) + QStringLiteral(" ") +
                        values::shortUnitCaption(kilometres ? values::Unit::Kilometres
                                                            : values::Unit::Miles);
        } else {
            day.line1 = type;
        }
        // When neither branch applies, line2 is not written, so a line2 already drawn by an event
        // on that day stays.
        if (several && sumsPace) {
            day.line2 = QStringLiteral("Pace = ") + values::clockText(sumsPace->seconds) +
                        QStringLiteral(" ");
        } else if (firstDistance > 0) {
            day.line2 = values::signSpacedNumberText(firstDistance) +
                        (kilometres ? QStringLiteral(" km @ ") : QStringLiteral(" mi @ ")) +
                        values::clockText((firstTime / firstDistance).seconds) +
                        QStringLiteral(" ");
        }
        // Hours appear only when the carried sum has any, so sums show "1:05:09" or "45:07".
        if (several) {
            day.line3 = QStringLiteral("Time = ") +
                        (hours > 0 ? QString::number(hours) + QStringLiteral(":") : QString()) +
                        QString::number(minutes) + QStringLiteral(":") + twoDigits(secs);
        } else {
            // A single run shows its stored TotalTime text, trimmed.
            day.line3 = QStringLiteral("Time: ") + totalTime.trimmed();
        }
    }
};

// A run's date as a calendar page uses it: the day's number (equal for
// equal dates), the day of the month, the month and the week of the year.
// Dates stored otherwise than "yyyy-MM-dd", and no date, read as a QDate
// reads them.
struct RunDay {
    // The Julian day number; SetMon compares it to tell one day from the next.
    qint64 key = 0;
    int day = 0;
    int month = 0;
    int week = 0;
};

// Takes the storedDay parse when it succeeds and the QDate parse otherwise. Each path uses its own
// weekOfYear overload.
RunDay runDay(std::string_view stored, bool mondayFirst) {
    if (const std::optional<StoredDay> d = storedDay(stored))
        return {d->julianDay, d->day, d->month, kestrun::weekOfYear(*d, mondayFirst)};
    const QDate date = dateFromStored(stored);
    return {date.toJulianDay(), date.day(), date.month(), weekOfYear(date, mondayFirst)};
}

// The runs of a period in date order, each with only what a calendar page
// draws of it: the month its type, colour, picture, distance and times, the
// year its type, distance and time.
template <typename Visit>
void visitRunsBetween(const Logbook& log, const QDate& first, const QDate& last, bool month,
                      Visit visit) {
    // The month form adds Type, TotalTime and imageno as columns 6 to 8; year callbacks must not
    // read past column 5. Ordering by Date and then Run keeps a day's runs adjacent, which DayRuns
    // grouping relies on.
    CachedStatement st = log.db().cached(
        month ? QStringLiteral("SELECT Date, TypeId, disttot, hrstot, mintot, sectot, Type, "
                               "TotalTime, imageno FROM runs WHERE Date BETWEEN ? AND ? "
                               "ORDER BY Date, Run")
              : QStringLiteral("SELECT Date, TypeId, disttot, hrstot, mintot, sectot FROM runs "
                               "WHERE Date BETWEEN ? AND ? ORDER BY Date, Run"));
    // Both bounds are bound in stored form and are inclusive, so BETWEEN compares stored texts.
    st->bind(1, dateToStored(first));
    st->bind(2, dateToStored(last));
    while (st->step()) visit(*st);
}

}  // namespace

// Returns the first exact match, or kNoColour when no name matches.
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

// Returns kNoColour for any id without a known colour name.
Rgb TypeColors::colourOf(qint64 typeId) const {
    const auto it = colours.find(typeId);
    return it == colours.end() ? kNoColour : it->second;
}

// The event styles and the "1" style are written on every call, even for an empty Types table.
// yearStyles is never cleared, so entries for type ids that have since vanished stay.
void BuildTypeColors(const Logbook& log, TypeColors& colors) {
    for (int kind = 1; kind <= 4; ++kind) colors.yearStyles[eventStyle(kind)] = eventColour(kind);
    colors.yearStyles[QStringLiteral("1")] = yellow();
    Statement st = log.db().prepare(QStringLiteral("SELECT Id, Display FROM Types ORDER BY Id"));
    std::vector<std::pair<qint64, QString>> rows;
    while (st.step()) rows.emplace_back(st.integer(0), st.text(1));
    if (rows.empty()) return;
    // ORDER BY Id makes the first row the smallest id and the last row the largest.
    colors.firstTypeId = rows.front().first;
    colors.maxTypeId = rows.back().first;
    colors.anyType = true;
    // The colours are cleared only after rows were found, which keeps the former entries when the
    // table is empty.
    colors.colours.clear();
    for (const auto& [id, display] : rows) {
        // The colour name is the Display text before the first '/', so "Green/12" looks up
        // "Green".
        const Rgb rgb = namedColour(display.section(QLatin1Char('/'), 0, 0));
        if (rgb != kNoColour) colors.colours[id] = rgb;
        // A type without a known colour gets an empty entry: no colour.
        colors.yearStyles[QString::number(id)] = colors.colourOf(id);
    }
}

// Example: a Sunday-first week with 1 January on a Saturday gives an offset of 6. Then 1 January
// is (0+6)/7+1 = week 1 and 2 January is (1+6)/7+1 = week 2. Day 366 with offset 6 gives
// (365+6)/7+1 = 54, the highest week.
int weekOfYear(const QDate& date, bool mondayFirst) {
    const QDate jan1(date.year(), 1, 1);
    // Days from the start of the week to 1 January (Qt: Monday 1 ... Sunday 7).
    const int offset = mondayFirst ? jan1.dayOfWeek() - 1 : jan1.dayOfWeek() % 7;
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

MonthView SetMon(const Logbook& log, const QDate& date, const TypeColors& colors,
                 const MonthOptions& options) {
    MonthView view;
    // 55 entries, so week numbers up to 54 index the array directly; entry 0 is unused.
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
    // The month name runs straight into the year number, with no space between.
    view.panel.caption = QStringLiteral("Weekly Totals: '") + QLocale().monthName(m) +
                         QString::number(y) + QStringLiteral("'");
    view.firstWeek = weekOfYear(first, options.mondayFirst);
    view.lastWeek = weekOfYear(last, options.mondayFirst);

    const DisplayFilter filter = options.filter;
    // Events are drawn only for the All and EventsOnly filters. They come before the runs, so a
    // run on the same day replaces the cell's colour, line1 and line3.
    if (filter == DisplayFilter::All || filter == DisplayFilter::EventsOnly) {
        CachedStatement st = log.db().cached(
            QStringLiteral("SELECT Date, Repeat, Display, Color, Line1, Line2, Line3 FROM Events "
                           "WHERE Month = ? ORDER BY Date, Id"));
        // Month = ? selects the month's events of every year. Those from other years are then kept
        // only when Repeat is non-zero.
        st->bind(1, m);
        while (st->step()) {
            const QDate date = dateFromStored(st->utf8(0));
            if (!date.isValid()) continue;
            if (date.year() != y && st->integer(1) == 0) continue;
            // A yearly 29 February has no day in other years.
            const int d = date.day();
            if (d > last.day()) continue;
            SpecialEvent event;
            event.display = st->text(2);
            event.color = saturatingInt(st->integer(3));
            event.line1 = st->text(4);
            event.line2 = st->text(5);
            event.line3 = st->text(6);
            // Events are ordered by Date and Id, so a later event on the same day overwrites an
            // earlier one.
            drawEvent(view.days[d], event);
        }
    }

    DayRuns runsOfDay;
    qint64 dayKey = QDate().toJulianDay();  // no day yet, equal to no date
    visitRunsBetween(log, first, last, true, [&](const Statement& st) {
        const double dist = st.real(2);
        // RunsOnly drops zero-distance rows and NonRunningOnly drops positive ones. A negative
        // distance passes both filters.
        if ((dist == 0 && filter == DisplayFilter::RunsOnly) ||
            (dist > 0 && filter == DisplayFilter::NonRunningOnly))
            return;
        const int h = saturatingInt(st.integer(3));
        const int mins = saturatingInt(st.integer(4));
        const int secs = saturatingInt(st.integer(5));
        const Duration time = Duration::of(h, mins, secs);
        const RunDay date = runDay(st.utf8(0), options.mondayFirst);
        // Only non-zero distances are summed. A run whose week falls outside the month's rows is
        // neither summed nor drawn, because the return also skips the drawing.
        if (dist != 0 && filter != DisplayFilter::NonRunningOnly) {
            if (date.week < view.firstWeek || date.week > view.lastWeek) return;
            weeks[date.week].add(dist, time);
            month.add(dist, time);
        }
        // With EventsOnly, runs still count in the sums but draw nothing.
        if (filter == DisplayFilter::EventsOnly) return;

        DayCell& day = view.days[date.day];
        qint64 typeId = st.integer(1);
        // An id outside 1..maxTypeId falls back to firstTypeId. That can still yield kNoColour
        // when the first type has no known colour.
        if (typeId < 1 || typeId > colors.maxTypeId) typeId = colors.firstTypeId;
        // anyType is false only when no build ever found a type row; then every run day is yellow
        // and gets no picture.
        if (!colors.anyType) {
            day.colour = yellow();
        } else {
            day.colour = colors.colourOf(typeId);
            const int imageNo = saturatingInt(st.integer(8));
            // Colour and picture are set for every run before grouping, so the day's last run
            // decides them. An out-of-range imageno leaves the earlier picture.
            if (imageNo >= 1 && imageNo <= kPictures) day.picture = imageNo;
        }
        // A new key first draws the previous day's runs, then starts over with this run. Unequal
        // keys mean a new day only because the rows come in date order.
        if (dayKey != date.key) {
            runsOfDay.draw(options.kilometres);
            runsOfDay = DayRuns();
            runsOfDay.first(day, st, dist, time, h, mins, secs);
            dayKey = date.key;
        } else {
            runsOfDay.further(day, dist, time, h, mins, secs);
        }
    });
    // Draws the last day, which no later date change would trigger.
    runsOfDay.draw(options.kilometres);

    // A month whose last day is in week 54 shows five rows.
    const int rows = view.lastWeek + 6 > 59 ? 59 - view.lastWeek : 6;
    for (int r = 0; r < rows; ++r) {
        const int w = view.firstWeek + r;
        PeriodRow& row = view.panel.rows[r];
        // Week 54's row has a blank label. Weeks past 54 get empty sums, which keeps the index
        // inside the 55-entry array.
        row.period = w == 54 ? QStringLiteral(" ") : QString::number(w);
        fillPeriodRow(row, w <= 54 ? weeks[w] : PeriodSum{}, options.average);
    }
    // The total goes in row 7, after at most six week rows; this code never writes row 6.
    PeriodRow& total = view.panel.rows[7];
    total.period = QStringLiteral("wks");
    fillTotalRow(total, month, options.average);
    return view;
}

// Styles are listed events first and then runs, so a run's type style replaces an event's style on
// the same day.
YearView SetYr(const Logbook& log, int year, const YearOptions& options) {
    YearView view;
    view.year = year;
    std::array<PeriodSum, 13> months{};
    PeriodSum total;
    view.panel = YearTotal();
    view.panel.caption =
        QStringLiteral("Monthly Totals: '") + QString::number(year) + QStringLiteral("'");
    setPeriodUnits(view.panel, options.kilometres);

    {
        // The OR also brings in repeating events from any year; each is placed on this year's
        // month and day.
        CachedStatement events = log.db().cached(QStringLiteral(
            "SELECT Date, Color FROM Events WHERE Date BETWEEN ? AND ? OR Repeat <> 0 "
            "ORDER BY Date, Id"));
        events->bind(1, dateToStored(QDate(year, 1, 1)));
        events->bind(2, dateToStored(QDate(year, 12, 31)));
        while (events->step()) {
            const QDate date = dateFromStored(events->utf8(0));
            if (!date.isValid()) continue;
            // Not painted in years without its day (29 February).
            const QDate day(year, date.month(), date.day());
            if (!day.isValid()) continue;
            const int color = saturatingInt(events->integer(1));
            // A colour below 1 counts as kind 1; eventStyle also maps kinds above 4 to kind 1's
            // style.
            view.styles.emplace_back(day, eventStyle(color < 1 ? 1 : color));
        }
    }

    // A style text for each type met, shared by its days.
    std::unordered_map<qint64, QString> typeStyles;
    // Ids below 1 get the "1" style. Any other id, including one above the table's range, gets its
    // number as text, which matches the keys BuildTypeColors writes.
    const auto typeStyle = [&typeStyles](qint64 typeId) {
        if (typeId < 1) return QStringLiteral("1");
        auto [it, added] = typeStyles.try_emplace(typeId);
        if (added) it->second = QString::number(typeId);
        return it->second;
    };
    visitRunsBetween(log, QDate(year, 1, 1), QDate(year, 12, 31), false, [&](const Statement& st) {
        const std::optional<StoredDay> day = storedDay(st.utf8(0));
        // A date neither parse can read gives an invalid QDate, whose month() is 0. Its distance
        // then lands in months[0], which no row shows but the total still includes.
        const QDate date = day ? QDate::fromJulianDay(day->julianDay) : dateFromStored(st.utf8(0));
        view.styles.emplace_back(date, typeStyle(st.integer(1)));
        const double dist = st.real(2);
        // Only positive distances count here, whereas the month counts any non-zero distance.
        if (dist > 0) {
            const Duration time =
                Duration::of(saturatingInt(st.integer(3)), saturatingInt(st.integer(4)),
                             saturatingInt(st.integer(5)));
            months[date.month()].add(dist, time);
            total.add(dist, time);
        }
    });
    // Rows 0 to 11 take months 1 to 12.
    for (int m = 1; m <= 12; ++m) fillPeriodRow(view.panel.rows[m - 1], months[m], options.average);
    fillTotalRow(view.panel.total, total, options.average);
    return view;
}

// The fixed ends of the year calendar's range.
QDate firstYearDate() {
    return QDate(1949, 12, 31);
}

QDate lastYearDate() {
    return QDate(2050, 12, 30);
}

// The run and events checked are the first ones runsOnDate and eventsOnDate return. The yearly
// check compares only the day within eventsOfMonth for the date's month.
DayItem findDayItem(const Logbook& log, const QDate& date) {
    const std::vector<Run> runs = log.runsOnDate(date);
    if (!runs.empty()) return {DayItem::Run, runs.front().run};
    const std::vector<SpecialEvent> events = log.eventsOnDate(date);
    if (!events.empty()) return {DayItem::Event, events.front().id};
    for (const SpecialEvent& event : log.eventsOfMonth(date.month()))
        if (event.repeat && event.date.day() == date.day()) return {DayItem::Event, event.id};
    return {};
}

// Empty parts are dropped from the split, so every shortened text is rejoined with single spaces.
QString shortenDayLine(const QString& line, const std::function<bool(const QString&)>& fits) {
    if (line.isEmpty() || fits(line)) return line;
    const QString ellipsis(QChar(0x2026));
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "Time: 45:30" reads as well as "45:30" where room is short.
    int label = 0;
    // A label is dropped only when words remain after it. "Time: 45:30" loses one word, while
    // "Pace = 8:00" loses two and becomes "8:00".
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
    // With "5 mi @ 8:00", three kept words end in "@", which is removed, so the first try is "5
    // mi…". Labels dropped above stay dropped here. A single word that does not fit skips the
    // loop, leaving only the ellipsis.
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
