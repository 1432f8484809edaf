/*
 * Builds a logbook file of made-up runs for the benchmarks and caches it in the temporary folder
 * under a name made of the run count and the seed. Catalogs are filled first. Then each run is
 * made and inserted with its laps, and the events are added, all inside one transaction on a
 * ".new" file. Reset Totals is then run on that file, and only then is it renamed into place. A
 * single Random is passed through makeRun and addEvents in a fixed order, so the contents depend
 * only on the run count and the seed. The laps vector is shared across makeRun calls because each
 * even run takes its lap count from the run before it.
 */
#include "LargeLogbook.h"

#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/ResetTotals.h"
#include "logbook/Values.h"

#include <QDir>
#include <QFile>

namespace kestrun::bench {

namespace {

// These counts are also the ranges makeRun draws its indices from, so each draw stays inside the
// vectors addCatalogs filled.
constexpr int kCourses = 40, kMilestones = 20, kTypes = 12, kShoes = 30, kEvents = 500;
// Run dates and event dates are spread over the days from this date up to kLastDay.
const QDate kFirstDay(1971, 1, 1);
const QDate kLastDay(2025, 12, 31);

// A small seeded generator, so the same seed gives the same logbook on every machine.
class Random {
  public:
    explicit Random(unsigned seed) : state_(seed) {}
    unsigned next(unsigned below) {
        // This is a linear congruential step. Unsigned arithmetic wraps, so the state never
        // overflows into undefined behaviour. The low bits of such a generator repeat quickly, so
        // the eight lowest bits are dropped before the modulo.
        state_ = state_ * 1664525u + 1013904223u;
        // The result lies in 0 to below-1, so below must be positive.
        return (state_ >> 8) % below;
    }

  private:
    unsigned state_;
};

// Comments are one to three of these words joined by ", ". The same word can be drawn twice.
const char* const kCommentWords[] = {"Windy",  "cold",  "hot",   "felt good",     "tired",
                                     "hills",  "rain",  "track", "with club",     "sore calf",
                                     "strong", "humid", "snow",  "negative split"};

// Fills ids[k] and names[k] in the order Course, Milestone, Type, Shoe, with index i-1 holding
// item i, so makeRun can pick a matching id and name with one index.
void addCatalogs(Logbook& book, std::vector<qint64> ids[4], QStringList names[4]) {
    const struct {
        CatalogKind kind;
        int count;
        const char* name;
    } catalogs[] = {{CatalogKind::Course, kCourses, "Course"},
                    {CatalogKind::Milestone, kMilestones, "Milestone"},
                    {CatalogKind::Type, kTypes, "Type"},
                    {CatalogKind::Shoe, kShoes, "Shoes"}};
    for (int k = 0; k < 4; ++k)
        for (int i = 1; i <= catalogs[k].count; ++i) {
            CatalogItem item = CatalogItem::blank(
                catalogs[k].kind, QStringLiteral("%1 %2").arg(catalogs[k].name).arg(i));
            if (catalogs[k].kind == CatalogKind::Course)
                item.distance = QString::number(2 + i % 12);
            names[k] << item.name;
            ids[k].push_back(book.insertCatalogItem(item));
        }
}

// Builds run n of runs. Random values are drawn in a fixed order, so reordering these lines
// changes every later run and event for the same seed.
Run makeRun(int n, int runs, Random& random, const std::vector<qint64> ids[4],
            const QStringList names[4], std::vector<Lap>& laps) {
    // Spread evenly over the decades, several a day in the largest logbooks.
    const qint64 span = kFirstDay.daysTo(kLastDay);
    Run r;
    r.runNo = n;
    // Run 1 falls on kFirstDay. Run n=runs gets span*(runs-1)/runs, which is just under the full
    // span. With more runs than days, several runs share a date.
    r.date = kFirstDay.addDays(span * (n - 1) / runs);
    // The hour is 05 to 18 and the minute is 00 to 59, both zero-padded.
    r.time = QStringLiteral("%1:%2:00")
                 .arg(5 + random.next(14), 2, 10, QLatin1Char('0'))
                 .arg(random.next(60), 2, 10, QLatin1Char('0'));
    r.temp = 20 + random.next(70);
    const int c = random.next(kCourses);
    r.courseId = ids[0][c];
    r.course = names[0][c];
    const int t = random.next(kTypes);
    r.typeId = ids[2][t];
    r.type = names[2][t];
    // A pair of shoes lasts a stretch of the decades.
    const int s = (n - 1) * kShoes / runs;
    r.shoeId = ids[3][s];
    r.shoe = names[3][s];
    // Laps pair up around five, so every logbook has five laps per run.
    const int lapCount = n % 2 ? 1 + random.next(9) : 10 - int(laps.size());
    laps.clear();
    double secs = 0, dist = 0;
    for (int l = 0; l < lapCount; ++l) {
        // Lap distance is 0.5, 0.75, 1.0 or 1.25. The lap's seconds are that distance times 390 to
        // 569, truncated. For d=1.0 and a draw of 100, the lap takes 490 s, stored as 8 minutes
        // and 10 seconds.
        const double d = 0.5 + random.next(4) * 0.25;
        const int ls = int(d * (390 + random.next(180)));
        laps.push_back(
            Lap{0, l, d, 0, double(ls / 60), double(ls % 60), values::lapPaceText(ls / d)});
        secs += ls;
        dist += d;
    }
    // Every run has at least one lap of at least 0.5, so the division by dist below never divides
    // by zero.
    const values::TimeParts tp = values::splitSeconds(secs);
    r.disttot = dist;
    r.hrstot = tp.hours;
    r.mintot = tp.minutes;
    r.sectot = tp.seconds;
    r.totalTime = values::runTimeText(tp.hours, tp.minutes, tp.seconds);
    r.paceTot = values::storedPaceText(secs / dist);
    // About one run in eight gets a random milestone, timed at half the run's total seconds.
    if (random.next(8) == 0) {
        const int m = random.next(kMilestones);
        r.milestoneId = ids[1][m];
        r.milestone = names[1][m];
        const values::TimeParts mp = values::splitSeconds(secs / 2);
        r.msHrs = mp.hours;
        r.msMins = mp.minutes;
        r.msSecs = mp.seconds;
        r.milestoneTime = values::runTimeText(mp.hours, mp.minutes, mp.seconds);
    }
    // About one run in three gets a comment.
    if (random.next(3) == 0) {
        QStringList words;
        for (int w = 0, count = 1 + random.next(3); w < count; ++w)
            words << QString::fromLatin1(kCommentWords[random.next(std::size(kCommentWords))]);
        r.comments = toStoredText(words.join(QStringLiteral(", ")));
    }
    r.weight = 140 + random.next(25);
    r.pulse = 48 + random.next(15);
    r.calories = int(dist * 100);
    return r;
}

// Event i lands at its even share of the span plus 0 to 29 days. Colour 1 to 4 picks the display
// kind. Only colour-1 events repeat, one in four of them.
void addEvents(Logbook& book, Random& random) {
    const char* const kinds[] = {"Calendar", "Special", "Race", "Goal"};
    const qint64 span = kFirstDay.daysTo(kLastDay);
    for (int i = 0; i < kEvents; ++i) {
        SpecialEvent e;
        e.color = 1 + random.next(4);
        e.display = QString::fromLatin1(kinds[e.color - 1]);
        e.date = kFirstDay.addDays(span * i / kEvents + random.next(30));
        e.month = e.date.month();
        e.repeat = e.color == 1 && random.next(4) == 0;
        e.specialEvent = QStringLiteral("%1 %2").arg(e.display).arg(i + 1);
        e.line1 = QStringLiteral("Bench event");
        e.remarks = QStringLiteral("None");
        book.insertEvent(e);
    }
}

}  // namespace

// Reads KESTRUN_BENCH_SIZES as a comma list and keeps only positive integers. toInt gives 0 on bad
// text, so "1000, x,20000" yields {1000, 20000}. If nothing is left, the defaults are used.
std::vector<int> benchSizes() {
    std::vector<int> sizes;
    for (const QString& s :
         qEnvironmentVariable("KESTRUN_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (s.trimmed().toInt() > 0) sizes.push_back(s.trimmed().toInt());
    if (sizes.empty()) sizes = {1000, 5000, 20000, 100000};
    return sizes;
}

void atEverySize(benchmark::internal::Benchmark* b) {
    b->ArgName("runs");
    for (int n : benchSizes()) b->Arg(n);
}

QString largeLogbook(int runs, unsigned seed) {
    const QString path =
        QDir::temp().filePath(QStringLiteral("kestrun-bench-%1-s%2.mdb").arg(runs).arg(seed));
    // An existing file is trusted as already complete. The build writes to tmp and renames only at
    // the end, so an interrupted build never leaves a partial file at path.
    if (QFile::exists(path)) return path;
    const QString tmp = path + QStringLiteral(".new");
    // Clears a ".new" file left by an interrupted build, so create starts empty.
    QFile::remove(tmp);
    {
        Logbook book = Logbook::create(tmp);
        Random random(seed);
        // One transaction around every insert, committed only after the events are added.
        Transaction tx(book.db());
        std::vector<qint64> ids[4];
        QStringList names[4];
        addCatalogs(book, ids, names);
        std::vector<Lap> laps;
        for (int n = 1; n <= runs; ++n) {
            const Run r = makeRun(n, runs, random, ids, names, laps);
            book.replaceLaps(book.insertRun(r), laps);
        }
        addEvents(book, random);
        tx.commit();
    }
    // The catalogs' statistics as the program keeps them: one Reset Totals.
    resetTotals(tmp, ResetChoice::All);
    QFile::rename(tmp, path);
    return path;
}

// QFile::copy does not overwrite, hence the remove first. Owner read and write are set so the copy
// can be opened for writing whatever permissions the cached file has.
QString copyOfLargeLogbook(int runs, const QString& folder) {
    const QString copy = QDir(folder).filePath(QStringLiteral("copy-%1.mdb").arg(runs));
    QFile::remove(copy);
    QFile::copy(largeLogbook(runs), copy);
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

}  // namespace kestrun::bench
