/*
 * Computes the lifetime figures of the logbook and of a search. Each run row becomes a RunFigures,
 * addFigures folds it into a LifetimeSums, and computedFigures formats the sums as texts. For all
 * records, lifetimeTotals uses the logbook's cached TotalsRow when it holds at least one run.
 * Otherwise it sums every run and writes the row back unless the database is open read-only.
 * cachedFigures reformats the stored texts, reading grouped numbers back through groupedNumber.
 * addToLifetimeSums adds a single Run under the same rules.
 */
#include "logbook/LifetimeTotals.h"

#include "logbook/Condition.h"
#include "logbook/Logbook.h"
#include "logbook/Quantities.h"
#include "logbook/Values.h"

#include <sqlite3.h>

namespace kestrun {

using values::formatMask;

namespace {

const QString kMilesMask = QStringLiteral("###,###,###.#0");
const QString kRunsMask = QStringLiteral("###,###,##0");
const QString kDistMask = QStringLiteral("##0.00");
const QString kWatchMask = QStringLiteral("#,###,###.00");
const QString kCaloriesMask = QStringLiteral("###,###,###");

// Stored figures carry thousands separators ("1,234.50"): they read back as
// the whole number, not as the part before the first comma.
double groupedNumber(const QString& text) {
    // "1,234.50" reads as 1234.5, where reading the text as it stands would stop at "1".
    return values::leadingNumber(QString(text).remove(QLatin1Char(',')));
}

// Pace seconds of a stored pace text: minutes before the first colon,
// seconds after it.
double paceSecondsOf(const QString& paceText) {
    const qsizetype colon = paceText.indexOf(QLatin1Char(':'));
    // Without a colon the whole text counts as minutes: "7" gives 420. With one, "7:30" gives 450.
    if (colon < 0) return 60 * values::leadingNumber(paceText);
    return 60 * values::leadingNumber(paceText.left(colon)) +
           values::leadingNumber(paceText.mid(colon + 1));
}

// Whole minutes and seconds after spaces ("   7:30"), the shape the program
// stores, without the general number reader; nothing for any other shape.
std::optional<double> plainPaceSeconds(std::string_view text) {
    // Leading spaces are skipped. Each digit run stops after 9 digits, which keeps the int from
    // overflowing. "   7:30" gives 450. "7:30 " (a trailing space) and "7.5:00" give nothing and
    // fall through to the general reader.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const auto digits = [&](int& out) {
        const size_t start = i;
        out = 0;
        while (i < text.size() && i - start < 9 && text[i] >= '0' && text[i] <= '9')
            out = out * 10 + (text[i++] - '0');
        return i > start;
    };
    int minutes = 0;
    int seconds = 0;
    if (!digits(minutes) || i >= text.size() || text[i] != ':') return std::nullopt;
    ++i;
    if (!digits(seconds) || i != text.size()) return std::nullopt;
    return 60.0 * minutes + seconds;
}

// The same of the stored bytes (a colon is one byte in UTF-8).
double paceSecondsOf(std::string_view paceText) {
    // Only texts of other shapes reach the general reader below.
    if (const std::optional<double> plain = plainPaceSeconds(paceText)) return *plain;
    const size_t colon = paceText.find(':');
    if (colon == std::string_view::npos) return 60 * values::leadingNumber(paceText);
    return 60 * values::leadingNumber(paceText.substr(0, colon)) +
           values::leadingNumber(paceText.substr(colon + 1));
}

// What one run adds to the sums: the date as yyyymmdd (0 when it is no
// date), the pace in seconds (0 for none).
struct RunFigures {
    int date = 0;
    double distance = 0;
    double seconds = 0;
    double pace = 0;
    double weight = 0;
    double calories = 0;
};

int dateNumber(const QDate& date) {
    // 5 January 2024 gives 20240105. An invalid date gives 0, which never counts toward the watch
    // distance.
    return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

// The watch date as a number when it is eight digits (as the program keeps
// it), so each run's date compares as a number; otherwise nothing.
std::optional<int> watchDateNumber(const QString& key) {
    // "20240105" gives 20240105. Any other shape, such as "2024-1-5", gives nothing, and
    // addFigures then compares zero-padded date texts instead.
    if (key.size() != 8) return std::nullopt;
    int n = 0;
    for (const QChar c : key) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

void addFigures(LifetimeSums& s, const RunFigures& run, const LifetimeSettings& settings,
                const std::optional<int>& watchDate) {
    // Distance and time are summed for every run, including runs without a distance, although runs
    // are counted only below.
    s.distance += run.distance;
    s.seconds += run.seconds;
    if (settings.trackWeight) {
        s.calories += run.calories;
        // The first weights taken may be 0; a later real weight replaces
        // them, so a run without a weight never becomes the low.
        if (s.weightLow == 0) {
            s.weightLow = run.weight;
        } else if (run.weight > 0 && run.weight < s.weightLow) {
            s.weightLow = run.weight;
        }
        // The high takes any larger weight and stays 0 only while every weight seen is 0.
        if (s.weightHigh == 0 || run.weight > s.weightHigh) s.weightHigh = run.weight;
    }
    if (run.distance > 0) {
        // The first run with a distance seeds both longest and shortest, so shortest never sticks
        // at its starting 0. Runs without a distance are not counted.
        if (s.runs == 0) {
            s.longest = s.shortest = run.distance;
        } else {
            s.longest = std::max(s.longest, run.distance);
            s.shortest = std::min(s.shortest, run.distance);
        }
        ++s.runs;
    }
    // Fastest is the lowest number of seconds. paceSum feeds the average pace, which divides by
    // pacedRuns rather than by runs.
    if (run.pace > 0) {
        if (s.pacedRuns == 0) {
            s.fastest = s.slowest = run.pace;
        } else {
            s.fastest = std::min(s.fastest, run.pace);
            s.slowest = std::max(s.slowest, run.pace);
        }
        ++s.pacedRuns;
        s.paceSum += run.pace;
    }
    if (settings.watchDateKey.isEmpty()) return;
    // Runs without a date (0) never count. With the key "20240105", a run dated 20240105 counts,
    // because the test is >=.
    const bool sinceWatch =
        watchDate ? run.date != 0 && run.date >= *watchDate
                  : run.date != 0 && QStringLiteral("%1").arg(run.date, 8, 10, QLatin1Char('0')) >=
                                         settings.watchDateKey;
    if (sinceWatch) s.watchDistance += run.distance;
}

// The fields the sums read, by name, so the same reader serves the table and
// a search's statement (which selects every column).
struct Columns {
    int date, dist, hrs, mins, secs, pace, weight, calories;
    // Columns are found by name once per statement, so the column order of the select does not
    // matter.
    explicit Columns(const Statement& st)
        : date(st.columnIndex(QStringLiteral("Date"))),
          dist(st.columnIndex(QStringLiteral("disttot"))),
          hrs(st.columnIndex(QStringLiteral("hrstot"))),
          mins(st.columnIndex(QStringLiteral("mintot"))),
          secs(st.columnIndex(QStringLiteral("sectot"))),
          pace(st.columnIndex(QStringLiteral("PaceTot"))),
          weight(st.columnIndex(QStringLiteral("Weight"))),
          calories(st.columnIndex(QStringLiteral("calories"))) {}
    RunFigures read(const Statement& st) const {
        RunFigures r;
        const std::optional<StoredDay> day = storedDay(st.utf8(date));
        // A stored date that storedDay cannot read gives 0.
        r.date = day ? day->year * 10000 + day->month * 100 + day->day : 0;
        r.distance = st.real(dist);
        r.seconds =
            Duration::of(static_cast<int>(st.integer(hrs)), static_cast<int>(st.integer(mins)),
                         static_cast<int>(st.integer(secs)))
                .seconds;
        const std::string_view paceText = st.utf8(pace);
        // An empty pace leaves 0, which addFigures skips.
        if (!paceText.empty()) r.pace = paceSecondsOf(paceText);
        r.weight = st.real(weight);
        r.calories = st.real(calories);
        return r;
    }
};

LifetimeSums sumRuns(Statement& st, const LifetimeSettings& settings) {
    LifetimeSums sums;
    const Columns columns(st);
    // The watch date is parsed once per statement rather than once per row.
    const std::optional<int> watchDate = watchDateNumber(settings.watchDateKey);
    while (st.step()) addFigures(sums, columns.read(st), settings, watchDate);
    return sums;
}

QString weightText(const QString& low, const QString& high) {
    return low + QStringLiteral(" / ") + high;
}

// The pace labels stay blank when no run of the selection has a pace.
QString paceOrBlank(const LifetimeSums& sums, double paceSeconds) {
    return sums.pacedRuns > 0 ? values::lifetimePaceText(paceSeconds) : QString();
}

}  // namespace

QString allRecordsCaption() {
    return QStringLiteral("Totals for: All Records");
}

void addToLifetimeSums(LifetimeSums& s, const Run& run, const LifetimeSettings& settings) {
    // Mirrors Columns::read for a Run already in memory, taking the date from its QDate.
    RunFigures r;
    r.date = dateNumber(run.date);
    r.distance = run.disttot;
    r.seconds = runDuration(run).seconds;
    if (!run.paceTot.isEmpty()) r.pace = paceSecondsOf(run.paceTot);
    r.weight = run.weight;
    r.calories = run.calories;
    addFigures(s, r, settings, watchDateNumber(settings.watchDateKey));
}

LifetimeFigures computedFigures(const LifetimeSums& s, const LifetimeSettings& settings,
                                const QString& caption) {
    LifetimeFigures f;
    f.caption = caption;
    f.totmiles = formatMask(s.distance, kMilesMask);
    f.totruns = formatMask(s.runs, kRunsMask);
    f.runtime = values::lifetimeTimeText(s.seconds);
    // An empty selection divides by 1.
    const int count = s.runs > 0 ? s.runs : 1;
    // The average pace stays blank unless some pace was summed.
    f.paceAve = s.paceSum > 0 ? values::averagePaceText(s.paceSum, s.pacedRuns) : QString();
    f.paceBest = paceOrBlank(s, s.fastest);
    f.paceWorst = paceOrBlank(s, s.slowest);
    f.distAve = formatMask(s.distance / count, kDistMask);
    f.distBest = formatMask(s.longest, kDistMask);
    f.distWorst = formatMask(s.shortest, kDistMask);
    f.showWatch = !settings.watchDateKey.isEmpty();
    if (f.showWatch) {
        f.watchCaption = QStringLiteral(" Watch:") + settings.watchDateText;
        f.watchDist = formatMask(s.watchDistance, kWatchMask);
    }
    f.showWeight = settings.trackWeight;
    if (f.showWeight) {
        f.weight =
            weightText(values::plainNumberText(s.weightLow), values::plainNumberText(s.weightHigh));
        // Calories are shown per run: the sum divided by count.
        f.totalCalories = formatMask(s.calories / count, kCaloriesMask);
    }
    return f;
}

TotalsRow lifetimeRowOf(const LifetimeSums& s, const LifetimeSettings& settings) {
    const LifetimeFigures f = computedFigures(s, settings, allRecordsCaption());
    TotalsRow row;
    row.totalMiles = f.totmiles;
    // The count itself, so an empty logbook stores 0 and stays stale.
    row.noRuns = formatMask(s.runs, kRunsMask);
    row.totalTime = f.runtime;
    row.paceAverage = f.paceAve;
    row.paceBest = f.paceBest;
    row.paceWorst = f.paceWorst;
    row.distAverage = f.distAve;
    // Best and worst distances are stored as plain text, whereas the average uses the mask.
    row.distBest = values::plainNumberText(s.longest);
    row.distWorst = values::plainNumberText(s.shortest);
    if (!settings.watchDateKey.isEmpty()) {
        row.watchDate = settings.watchDateText;
        row.watchDist = f.watchDist;
    }
    if (settings.trackWeight) {
        row.weightLow = values::plainNumberText(s.weightLow);
        row.weightHigh = values::plainNumberText(s.weightHigh);
        // The row stores total calories, and cachedFigures divides them by the stored run count on
        // reading.
        row.calories = formatMask(s.calories, kRunsMask);
    }
    return row;
}

LifetimeFigures cachedFigures(const TotalsRow& row, const LifetimeSettings& settings) {
    LifetimeFigures f;
    f.fromCache = true;
    f.caption = allRecordsCaption();
    // Stored texts are reformatted after their separators are removed.
    f.totmiles = formatMask(groupedNumber(row.totalMiles), QStringLiteral("###,###,###.##"));
    f.totruns = formatMask(groupedNumber(row.noRuns), QStringLiteral("###,###,###"));
    // Time and pace texts are shown exactly as stored.
    f.runtime = row.totalTime;
    f.paceAve = row.paceAverage;
    f.paceBest = row.paceBest;
    f.paceWorst = row.paceWorst;
    f.distAve = formatMask(groupedNumber(row.distAverage), kDistMask);
    f.distBest = formatMask(groupedNumber(row.distBest), kDistMask);
    f.distWorst = formatMask(groupedNumber(row.distWorst), kDistMask);
    f.showWatch = !settings.watchDateKey.isEmpty();
    if (f.showWatch) {
        f.watchCaption = QStringLiteral(" Watch:") + row.watchDate;
        f.watchDist = formatMask(groupedNumber(row.watchDist), kWatchMask);
    }
    f.showWeight = settings.trackWeight;
    if (f.showWeight) {
        f.weight = weightText(row.weightLow, row.weightHigh);
        const double runs = groupedNumber(row.noRuns);
        // Turns the stored total into the same per-run figure that computedFigures shows, or 0
        // when the row holds no runs.
        f.totalCalories =
            formatMask(runs > 0 ? groupedNumber(row.calories) / runs : 0, kCaloriesMask);
    }
    return f;
}

bool lifetimeRowValid(const std::optional<TotalsRow>& row) {
    // A row that is missing, or that stores fewer than 1 run, forces a fresh sum of all runs.
    return row && groupedNumber(row->noRuns) >= 1;
}

LifetimeSums allRunsSums(const Logbook& book, const LifetimeSettings& settings) {
    Statement st = book.db().prepare(QStringLiteral(
        "SELECT Date, disttot, hrstot, mintot, sectot, PaceTot, Weight, calories FROM runs"));
    return sumRuns(st, settings);
}

LifetimeFigures lifetimeTotals(Logbook& book, const LifetimeSettings& settings) {
    if (const auto row = book.lifetimeRow(); lifetimeRowValid(row)) {
        return cachedFigures(*row, settings);
    }
    const LifetimeSums sums = allRunsSums(book, settings);
    // A logbook open read-only (another window writes there) keeps its cache.
    if (sqlite3_db_readonly(book.db().handle(), "main") != 1)
        book.writeLifetimeRow(lifetimeRowOf(sums, settings));
    return computedFigures(sums, settings, allRecordsCaption());
}

LifetimeFigures searchTotals(const Logbook& book, const LifetimeSettings& settings,
                             const QString& runsSql, const QString& searchCaption,
                             const QueryProgress& progress) {
    // The search's SQL is translated once. The statement is prepared, stepped and formatted inside
    // the function handed to watched, along with progress.
    const BoundSql query = translateSelect(runsSql);
    return watched(book.db(), progress, [&] {
        Statement st = prepareBound(book.db(), query);
        return computedFigures(sumRuns(st, settings), settings, searchCaption);
    });
}

}  // namespace kestrun
