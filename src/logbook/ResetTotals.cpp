#include "logbook/ResetTotals.h"

#include "logbook/Logbook.h"
#include "logbook/Quantities.h"
#include "logbook/Values.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrun {

using values::kBlankTime;
using values::minutesValue;

namespace {

// The blank statistics of each catalog, exactly as an unused item has them.
const char* const kBlankCourses =
    "UPDATE courses SET noruns = 0, besttime = '   00:00', worsttime = '   00:00', "
    "lastpace = '   00:00', LastTime = ' ', hrs = ' ', mins = '0', secs = '0';";
const char* const kBlankMilestones =
    "UPDATE milestones SET noruns = 0, LastTime = ' ', hrs = ' ', mins = '0', secs = '0', "
    "besttime = '   00:00', worsttime = '   00:00'; ";
const char* const kBlankTypes =
    "UPDATE types SET noruns = 0, bestpace = '   00:00', worstpace = '   00:00', "
    "distance = '0', TotalTime = ' ', hrs = ' ', mins = '0', secs = '0';";
const char* const kBlankShoes =
    "UPDATE shoes SET noruns = 0, bestpace = '   00:00', worstpace = '   00:00', "
    "distance = '0', TotalTime = ' ', hrs = ' ', mins = '0', secs = '0';";

// What the pass reads of a run.
struct RunRow {
    qint64 run = 0;
    int runNo = 0;
    QString paceTot;
    QString totalTime;
    int hrs = 0, mins = 0, secs = 0;
    bool hasMilestone = false;
    int msHrs = 0, msMins = 0, msSecs = 0;
    QString milestoneTime;
    qint64 courseId = 0, milestoneId = 0, typeId = 0, shoeId = 0;
    double distance = 0;
};

const char* const kRunsByDate =
    "SELECT Run, RunNo, PaceTot, TotalTime, hrstot, mintot, sectot, Milestone, MsHrs, Msmins, "
    "Mssecs, MilestoneTime, CourseId, MilestoneId, TypeId, ShoeId, disttot "
    "FROM runs ORDER BY Date ASC, Run ASC";

bool readRun(Statement& st, RunRow& r) {
    if (!st.step()) return false;
    r.run = st.integer(0);
    r.runNo = static_cast<int>(st.integer(1));
    r.paceTot = st.text(2);
    r.totalTime = st.text(3);
    r.hrs = static_cast<int>(st.integer(4));
    r.mins = static_cast<int>(st.integer(5));
    r.secs = static_cast<int>(st.integer(6));
    r.hasMilestone = !st.utf8(7).empty();
    r.msHrs = static_cast<int>(st.integer(8));
    r.msMins = static_cast<int>(st.integer(9));
    r.msSecs = static_cast<int>(st.integer(10));
    r.milestoneTime = st.text(11);
    r.courseId = st.integer(12);
    r.milestoneId = st.integer(13);
    r.typeId = st.integer(14);
    r.shoeId = st.integer(15);
    r.distance = st.real(16);
    return true;
}

// What an item's texts need of the latest run added to it.
struct LastRun {
    int hrs = 0, mins = 0, secs = 0;
    int msHrs = 0, msMins = 0, msSecs = 0;
    QString paceTot;
    explicit LastRun(const RunRow& r)
        : hrs(r.hrs),
          mins(r.mins),
          secs(r.secs),
          msHrs(r.msHrs),
          msMins(r.msMins),
          msSecs(r.msSecs),
          paceTot(r.paceTot) {}
};

// An item being rebuilt: its row, the values of its best and worst texts
// (read once each time a text changes, not once a run), and for types and
// shoes the time and distance sums kept as the numbers their texts would
// read back as. The texts themselves are written once, at the end.
struct Item {
    CatalogItem row;
    double best = 0, worst = 0;
    std::optional<LastRun> last;  // the latest run added
    values::TimeParts time{0, 0, 0};
    double timeStart = 0;          // the seconds the item's own texts held
    double distance = 0;           // as the distance text reads back
    double distanceUnrounded = 0;  // the last sum, before its text was made
};

using Items = std::unordered_map<qint64, Item>;

Items itemsOf(const Logbook& book, CatalogKind kind) {
    Items items;
    for (CatalogItem& row : book.catalogItems(kind)) {
        Item item;
        const bool paced = kind == CatalogKind::Type || kind == CatalogKind::Shoe;
        item.best = minutesValue(paced ? row.bestPace : row.bestTime);
        item.worst = minutesValue(paced ? row.worstPace : row.worstTime);
        if (paced) {
            item.timeStart = row.secs.isEmpty() ? 0
                                                : Duration::of(values::leadingNumber(row.hrs),
                                                               values::leadingNumber(row.mins),
                                                               values::leadingNumber(row.secs))
                                                      .seconds;
            item.distance = values::leadingNumber(row.distance);
        }
        item.row = std::move(row);
        items.emplace(item.row.id, std::move(item));
    }
    return items;
}

Item* find(Items& items, qint64 id) {
    if (id <= 0) return nullptr;
    const auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

void setBest(Item& item, QString& text, const QString& to) {
    text = to;
    item.best = minutesValue(to);
}
void setWorst(Item& item, QString& text, const QString& to) {
    text = to;
    item.worst = minutesValue(to);
}

void addToCourse(Item& item, const RunRow& r) {
    CatalogItem& c = item.row;
    const double time = values::minutesValueOf(r.hrs * 60 + r.mins, r.secs);
    const QString best = c.bestTime;
    const double bestValue = item.best;
    const QString worst = c.worstTime;
    const double worstValue = item.worst;
    if (time > worstValue) {
        setWorst(item, c.worstTime, r.totalTime);
        if (c.bestTime != best) setBest(item, c.bestTime, best);
    }
    if (time <= bestValue) {
        setBest(item, c.bestTime, r.totalTime);
        if (c.worstTime != worst) setWorst(item, c.worstTime, worst);
    }
    if (c.worstTime == kBlankTime) setWorst(item, c.worstTime, r.totalTime);
    if (c.bestTime == kBlankTime) setBest(item, c.bestTime, r.totalTime);
    ++c.noRuns;
    item.last.emplace(r);
}

void addToMilestone(Item& item, const RunRow& r) {
    CatalogItem& m = item.row;
    const QString s = values::splitText(QString::number(r.msHrs), r.msMins, r.msSecs);
    const double v = minutesValue(s);
    const bool worstBlank = m.worstTime == kBlankTime;
    const bool bestBlank = m.bestTime == kBlankTime;
    if (v >= item.worst) setWorst(item, m.worstTime, s);
    if (v < item.best) setBest(item, m.bestTime, s);
    if (worstBlank) setWorst(item, m.worstTime, s);
    if (bestBlank) setBest(item, m.bestTime, s);
    ++m.noRuns;
    item.last.emplace(r);
}

// `pace` is the value of the run's pace text.
void addToPacedItem(Item& item, const RunRow& r, double pace) {
    CatalogItem& c = item.row;
    const bool worstBlank = c.worstPace == kBlankTime;
    const bool bestBlank = c.bestPace == kBlankTime;
    if (pace >= item.worst) setWorst(item, c.worstPace, r.paceTot);
    if (pace < item.best) setBest(item, c.bestPace, r.paceTot);
    if (worstBlank) setWorst(item, c.worstPace, r.paceTot);
    if (bestBlank) setBest(item, c.bestPace, r.paceTot);
    // The sums as their texts would read back: whole hours, minutes and
    // seconds, and the distance rounded to two decimals.
    const double start =
        item.last ? Duration::of(item.time.hours, item.time.minutes, item.time.seconds).seconds
                  : item.timeStart;
    item.time = values::splitSeconds(start + Duration::of(r.hrs, r.mins, r.secs).seconds);
    item.distanceUnrounded = item.distance + r.distance;
    item.distance = values::roundHalfAway(item.distanceUnrounded, 2);
    ++c.noRuns;
    item.last.emplace(r);
}

// The texts of the latest run, written once when the pass is over. Types
// write their total time 11 characters wide, shoes 8.
void finish(Item& item, CatalogKind kind) {
    if (!item.last) return;
    CatalogItem& c = item.row;
    const LastRun& r = *item.last;
    switch (kind) {
        case CatalogKind::Course:
            c.hrs = QString::number(r.hrs);
            c.mins = QString::number(r.mins);
            c.secs = QString::number(r.secs);
            c.lastPace = r.paceTot;
            c.lastTime = values::runTimeText(r.hrs, r.mins, r.secs);
            break;
        case CatalogKind::Milestone:
            c.hrs = QString::number(r.msHrs);
            c.mins = QString::number(r.msMins);
            c.secs = QString::number(r.msSecs);
            c.lastTime = values::runTimeText(r.msHrs, r.msMins, r.msSecs);
            break;
        case CatalogKind::Type:
        case CatalogKind::Shoe: {
            const values::TimeParts& t = item.time;
            c.hrs = QString::number(t.hours);
            c.mins = QString::number(t.minutes);
            c.secs = QString::number(t.seconds);
            c.totalTime = kind == CatalogKind::Type
                              ? values::wideCatalogTimeText(t.hours, t.minutes, t.seconds)
                              : values::catalogTimeText(t.hours, t.minutes, t.seconds);
            c.distance = values::formatMask(item.distanceUnrounded, QStringLiteral("####0.##"));
            break;
        }
    }
}

enum class Change : unsigned char { None, Number, Texts };

// A run's new number, and what of it is written.
struct Rewrite {
    qint64 run = 0;
    int runNo = 0;
    Change change = Change::None;
    std::size_t texts = 0;  // in the list of new texts, for Change::Texts
};

struct RunTexts {
    QString paceTot, totalTime, milestoneTime;
};

// The share of the file's pages on its free list.
double freeShare(const QString& path) {
    Database db(path, Database::Mode::ReadOnly);
    Statement pages = db.prepare(QStringLiteral("PRAGMA page_count"));
    Statement free = db.prepare(QStringLiteral("PRAGMA freelist_count"));
    if (!pages.step() || !free.step() || pages.integer(0) <= 0) return 0;
    return double(free.integer(0)) / double(pages.integer(0));
}

bool resets(ResetChoice choice, ResetChoice catalog) {
    return choice == ResetChoice::All || choice == catalog;
}

}  // namespace

ResetChoice resetChoiceOf(int listKind) {
    if (listKind >= 2 && listKind <= 5) return static_cast<ResetChoice>(listKind);
    return ResetChoice::All;
}

int rebuildTotals(Logbook& book, ResetChoice choice, const ResetProgress& progress) {
    const Database& db = book.db();
    Transaction tx(db);
    const bool courses = resets(choice, ResetChoice::Courses);
    const bool milestones = resets(choice, ResetChoice::Milestones);
    const bool types = resets(choice, ResetChoice::Types);
    const bool shoes = resets(choice, ResetChoice::Shoes);
    if (courses) db.exec(QString::fromLatin1(kBlankCourses));
    if (milestones) db.exec(QString::fromLatin1(kBlankMilestones));
    if (types) db.exec(QString::fromLatin1(kBlankTypes));
    if (shoes) db.exec(QString::fromLatin1(kBlankShoes));

    // The catalogs are small: their rows are rebuilt in memory and written
    // once each at the end instead of once per run.
    Items courseItems, milestoneItems, typeItems, shoeItems;
    if (courses) courseItems = itemsOf(book, CatalogKind::Course);
    if (milestones) milestoneItems = itemsOf(book, CatalogKind::Milestone);
    if (types) typeItems = itemsOf(book, CatalogKind::Type);
    if (shoes) shoeItems = itemsOf(book, CatalogKind::Shoe);

    // One pass in date order gives each run its number and texts and adds it
    // to its items; what changes is kept, a few bytes a run, to be written
    // after, when how many runs move is known.
    std::vector<Rewrite> rewrites;
    std::vector<RunTexts> newTexts;  // of the runs whose texts change
    int renumbered = 0;
    {
        Statement st = db.prepare(QString::fromLatin1(kRunsByDate));
        RunRow r;
        while (readRun(st, r)) {
            Rewrite w{r.run, static_cast<int>(rewrites.size()) + 1};
            const QString oldPace = r.paceTot, oldTime = r.totalTime, oldMs = r.milestoneTime;
            r.paceTot = values::rebuildPaceText(r.paceTot);
            r.totalTime = values::runTimeText(r.hrs, r.mins, r.secs);
            if (r.hasMilestone) r.milestoneTime = values::runTimeText(r.msHrs, r.msMins, r.msSecs);
            // Rows already in shape are left alone, which keeps a second reset cheap.
            if (oldPace != r.paceTot || oldTime != r.totalTime || oldMs != r.milestoneTime) {
                w.change = Change::Texts;
                w.texts = newTexts.size();
                newTexts.push_back({r.paceTot, r.totalTime, r.milestoneTime});
            } else if (r.runNo != w.runNo) {
                w.change = Change::Number;
            }
            if (r.runNo != w.runNo) ++renumbered;
            rewrites.push_back(w);
            if (Item* c = find(courseItems, r.courseId)) addToCourse(*c, r);
            if (Item* m = find(milestoneItems, r.milestoneId)) addToMilestone(*m, r);
            Item* t = find(typeItems, r.typeId);
            Item* s = find(shoeItems, r.shoeId);
            if (t || s) {
                const double pace = minutesValue(r.paceTot);
                if (t) addToPacedItem(*t, r, pace);
                if (s) addToPacedItem(*s, r, pace);
            }
        }
    }
    const int total = static_cast<int>(rewrites.size());
    // When many runs move (one early run added shifts them all), moving each
    // one's entry in the number index costs more than building it afresh.
    const QStringList indexes =
        renumbered * 10 > total ? dropIndexes(db, QStringLiteral("runs"), QStringLiteral("RunNo"))
                                : QStringList();
    Statement texts = db.prepare(QStringLiteral(
        "UPDATE runs SET RunNo = ?, PaceTot = ?, TotalTime = ?, MilestoneTime = ? WHERE Run = ?"));
    Statement number = db.prepare(QStringLiteral("UPDATE runs SET RunNo = ? WHERE Run = ?"));
    int k = 0;
    for (const Rewrite& w : rewrites) {
        switch (w.change) {
            case Change::None:
                break;
            case Change::Number:
                number.reset();
                number.bind(1, w.runNo).bind(2, w.run);
                number.run();
                break;
            case Change::Texts: {
                const RunTexts& t = newTexts[w.texts];
                texts.reset();
                texts.bind(1, w.runNo).bind(2, t.paceTot).bind(3, t.totalTime);
                texts.bind(4, t.milestoneTime.isNull() ? QVariant() : QVariant(t.milestoneTime));
                texts.bind(5, w.run);
                texts.run();
                break;
            }
        }
        if (progress) progress(++k, total);
    }
    for (const QString& sql : indexes) db.exec(sql);
    const std::pair<Items*, CatalogKind> catalogs[] = {{&courseItems, CatalogKind::Course},
                                                       {&milestoneItems, CatalogKind::Milestone},
                                                       {&typeItems, CatalogKind::Type},
                                                       {&shoeItems, CatalogKind::Shoe}};
    for (const auto& [items, kind] : catalogs) {
        for (auto& [id, item] : *items) {
            finish(item, kind);
            book.updateCatalogItem(item.row);
        }
    }
    if (!book.lifetimeRow()) book.writeLifetimeRow(TotalsRow{});
    book.markLifetimeStale();
    tx.commit();
    return total;
}

ResetResult resetTotals(const QString& logbookPath, ResetChoice choice,
                        const ResetProgress& progress) {
    ResetResult result;
    try {
        if (freeShare(logbookPath) >= 0.1) compactInPlace(logbookPath);
        result.compacted = true;
    } catch (const DbError& e) {
        result.compactProblem = e.message();
    }
    Logbook book(logbookPath);
    result.runs = rebuildTotals(book, choice, progress);
    return result;
}

}  // namespace kestrun
