#include "logbook/ResetTotals.h"

#include "logbook/Logbook.h"
#include "logbook/Values.h"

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

std::vector<RunRow> runsByDate(const Database& db) {
    Statement st = db.prepare(QStringLiteral(
        "SELECT Run, RunNo, PaceTot, TotalTime, hrstot, mintot, sectot, Milestone, MsHrs, "
        "Msmins, Mssecs, MilestoneTime, CourseId, MilestoneId, TypeId, ShoeId, disttot "
        "FROM runs ORDER BY Date ASC, Run ASC"));
    std::vector<RunRow> rows;
    while (st.step()) {
        RunRow r;
        r.run = st.integer(0);
        r.runNo = static_cast<int>(st.integer(1));
        r.paceTot = st.text(2);
        r.totalTime = st.text(3);
        r.hrs = static_cast<int>(st.integer(4));
        r.mins = static_cast<int>(st.integer(5));
        r.secs = static_cast<int>(st.integer(6));
        r.hasMilestone = !st.text(7).isEmpty();
        r.msHrs = static_cast<int>(st.integer(8));
        r.msMins = static_cast<int>(st.integer(9));
        r.msSecs = static_cast<int>(st.integer(10));
        r.milestoneTime = st.text(11);
        r.courseId = st.integer(12);
        r.milestoneId = st.integer(13);
        r.typeId = st.integer(14);
        r.shoeId = st.integer(15);
        r.distance = st.real(16);
        rows.push_back(std::move(r));
    }
    return rows;
}

using Items = std::unordered_map<qint64, CatalogItem>;

Items itemsOf(const Logbook& book, CatalogKind kind) {
    Items items;
    for (CatalogItem& item : book.catalogItems(kind)) items.emplace(item.id, std::move(item));
    return items;
}

CatalogItem* find(Items& items, qint64 id) {
    if (id <= 0) return nullptr;
    const auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

void addToCourse(CatalogItem& c, const RunRow& r) {
    const double time = minutesValue(QString::number(r.hrs * 60 + r.mins) + QLatin1Char(':') +
                                     values::formatMask(r.secs, QStringLiteral("00")));
    const QString best = c.bestTime;
    const QString worst = c.worstTime;
    if (time > minutesValue(worst)) {
        c.worstTime = r.totalTime;
        c.bestTime = best;
    }
    if (time <= minutesValue(best)) {
        c.bestTime = r.totalTime;
        c.worstTime = worst;
    }
    if (c.worstTime == kBlankTime) c.worstTime = r.totalTime;
    if (c.bestTime == kBlankTime) c.bestTime = r.totalTime;
    c.hrs = QString::number(r.hrs);
    c.mins = QString::number(r.mins);
    c.secs = QString::number(r.secs);
    c.lastPace = r.paceTot;
    ++c.noRuns;
    c.lastTime = values::runTimeText(r.hrs, r.mins, r.secs);
}

void addToMilestone(CatalogItem& m, const RunRow& r) {
    const QString s = values::splitText(QString::number(r.msHrs), r.msMins, r.msSecs);
    const double v = minutesValue(s);
    const bool worstBlank = m.worstTime == kBlankTime;
    const bool bestBlank = m.bestTime == kBlankTime;
    if (v >= minutesValue(m.worstTime)) m.worstTime = s;
    if (v < minutesValue(m.bestTime)) m.bestTime = s;
    if (worstBlank) m.worstTime = s;
    if (bestBlank) m.bestTime = s;
    m.hrs = QString::number(r.msHrs);
    m.mins = QString::number(r.msMins);
    m.secs = QString::number(r.msSecs);
    m.lastTime = values::runTimeText(r.msHrs, r.msMins, r.msSecs);
    ++m.noRuns;
}

// Types write their total time 11 characters wide, shoes 8.
void addToPacedItem(CatalogItem& c, const RunRow& r, bool wideTime) {
    const double pace = minutesValue(r.paceTot);
    const bool worstBlank = c.worstPace == kBlankTime;
    const bool bestBlank = c.bestPace == kBlankTime;
    if (pace >= minutesValue(c.worstPace)) c.worstPace = r.paceTot;
    if (pace < minutesValue(c.bestPace)) c.bestPace = r.paceTot;
    if (worstBlank) c.worstPace = r.paceTot;
    if (bestBlank) c.bestPace = r.paceTot;
    double s = c.secs.isEmpty()
                   ? 0
                   : values::leadingNumber(c.hrs) * 3600 + values::leadingNumber(c.mins) * 60 +
                         values::leadingNumber(c.secs);
    s += r.hrs * 3600.0 + r.mins * 60.0 + r.secs;
    const values::TimeParts t = values::splitSeconds(s);
    c.hrs = QString::number(t.hours);
    c.mins = QString::number(t.minutes);
    c.secs = QString::number(t.seconds);
    c.totalTime = wideTime ? values::wideCatalogTimeText(t.hours, t.minutes, t.seconds)
                           : values::catalogTimeText(t.hours, t.minutes, t.seconds);
    ++c.noRuns;
    c.distance = values::formatMask(values::leadingNumber(c.distance) + r.distance,
                                    QStringLiteral("####0.##"));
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

    std::vector<RunRow> rows = runsByDate(db);
    const int total = static_cast<int>(rows.size());
    Statement update = db.prepare(QStringLiteral(
        "UPDATE runs SET RunNo = ?, PaceTot = ?, TotalTime = ?, MilestoneTime = ? WHERE Run = ?"));
    int k = 0;
    for (RunRow& r : rows) {
        ++k;
        const int oldNo = r.runNo;
        const QString oldPace = r.paceTot, oldTime = r.totalTime, oldMs = r.milestoneTime;
        r.runNo = k;
        r.paceTot = values::rebuildPaceText(r.paceTot);
        r.totalTime = values::runTimeText(r.hrs, r.mins, r.secs);
        if (r.hasMilestone) r.milestoneTime = values::runTimeText(r.msHrs, r.msMins, r.msSecs);
        // Rows already in shape are left alone, which keeps a second reset cheap.
        if (oldNo != r.runNo || oldPace != r.paceTot || oldTime != r.totalTime ||
            oldMs != r.milestoneTime) {
            update.reset();
            update.bind(1, r.runNo).bind(2, r.paceTot).bind(3, r.totalTime);
            update.bind(4, r.milestoneTime.isNull() ? QVariant() : QVariant(r.milestoneTime));
            update.bind(5, r.run);
            update.run();
        }
        if (CatalogItem* c = find(courseItems, r.courseId)) addToCourse(*c, r);
        if (CatalogItem* m = find(milestoneItems, r.milestoneId)) addToMilestone(*m, r);
        if (CatalogItem* t = find(typeItems, r.typeId)) addToPacedItem(*t, r, true);
        if (CatalogItem* s = find(shoeItems, r.shoeId)) addToPacedItem(*s, r, false);
        if (progress) progress(k, total);
    }
    for (Items* items : {&courseItems, &milestoneItems, &typeItems, &shoeItems}) {
        for (const auto& [id, item] : *items) book.updateCatalogItem(item);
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
        compactInPlace(logbookPath);
        result.compacted = true;
    } catch (const DbError& e) {
        result.compactProblem = e.message();
    }
    Logbook book(logbookPath);
    result.runs = rebuildTotals(book, choice, progress);
    return result;
}

}  // namespace kestrun
