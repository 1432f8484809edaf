// The demonstration logbook: about two years of a runner's training, with
// laps, courses, milestones, types, shoes and events. Everything is made from
// a fixed seed so every build writes the same file.
#include "generator/Generator.h"

#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/Values.h"

#include <cmath>
#include <map>

namespace kestrun::generator {

namespace {

// A small deterministic generator: the standard distributions differ
// between library versions, this does not.
class Dice {
  public:
    // The seed is the whole starting state, so two Dice built with the same seed give the same
    // numbers in the same order.
    explicit Dice(quint64 seed) : state_(seed) {}
    // splitmix64, keeping 24 bits.
    quint32 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // The shift by 40 keeps the top 24 bits of the 64-bit mix, so every result is below 2^24.
        return quint32((z ^ (z >> 31)) >> 40);
    }
    // There are 24 bits of resolution; for example, next() returning 2^23 gives exactly 0.5.
    double uniform() { return next() / double(1u << 24); }  // [0, 1)
    // Both ends are included, and hi must not be below lo; between(0, 8) yields one of nine
    // values.
    int between(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
    // Gives a value in [centre - spread, centre + spread); for example, around(540, 21.6) gives
    // 518.4 up to just under 561.6.
    double around(double centre, double spread) { return centre + (uniform() * 2 - 1) * spread; }
    // A p of 0 is never true, and a p of 1 or more is always true.
    bool chance(double p) { return uniform() < p; }

  private:
    // Each next() call advances this by one fixed step, so every value depends on how many draws
    // came before. Adding, removing or reordering any draw in fillSampleLogbook changes everything
    // generated after it.
    quint64 state_;
};

struct CourseDef {
    const char* name;
    double distance;
    const char* route;
    bool map;
};

// The day loop picks courses by these names and looks them up here, so a rename must be made in
// both places. Only Park Loop carries a map.
const CourseDef kCourses[] = {
    {"Park Loop", 3.1,
     "Start at the Oak Park gate.\nCounter-clockwise around Mill Lake,\nfinish at the gate.", true},
    {"River Trail", 5.0, "Gravel path along the river to the old mill and back.", false},
    {"O'Malley's Hill", 4.0, "Up O'Malley's Hill twice.\nSteep on the north side.", false},
    {"Neighborhood", 2.0, "Around the block: Elm, Birch, Cedar and back.", false},
    {"Lakeshore Long Run", 10.0, "Out along the lakeshore to the lighthouse and back.", false},
    {"High School Track", 4.0, "400 m track, lane 1; warm-up and cool-down laps included.", false},
};

struct TypeDef {
    const char* name;
    const char* display;
    const char* remarks;
    // In seconds; for example, 540 is nine minutes a mile, before the progress factor in the day
    // loop scales it.
    double paceSeconds;  // typical pace per mile
};

const TypeDef kTypes[] = {
    {"Easy Run", "Green", "Conversational pace.", 540},
    {"Long Run", "Blue/12", "The weekly long one.\nTake water.", 560},
    {"Tempo", "Orange/30", "Comfortably hard, 20-30 minutes.", 450},
    {"Intervals", "Red/5", "Repeats on the track.", 420},
    {"Race", "Purple/40", "Race day.", 430},
    {"Recovery", "Yellow", "Very easy, the day after a hard one.", 590},
};

struct ShoeDef {
    const char* name;
    QDate bought;
    const char* remarks;
};

// The days on which the run loop switches to the grey trainers and to the trail shoes are these
// purchase days.
const ShoeDef kShoes[] = {
    {"Trainers (blue)", QDate(2024, 11, 20), "Daily trainers."},
    {"Trainers (grey)", QDate(2025, 8, 30), "Second pair of the same model."},
    {"Racing flats", QDate(2025, 3, 2), "Races and fast days only."},
    {"Trail shoes", QDate(2025, 9, 1), "For the river trail."},
};

struct MilestoneDef {
    const char* name;
    double distance;
    const char* route;
};

// Each distance is multiplied by the day's pace to give the milestone split of long runs and
// river-trail runs.
const MilestoneDef kMilestones[] = {
    {"Mill bridge", 1.5, "The wooden bridge at the old mill."},
    {"5K mark", 3.1, "Painted mark on the lakeshore path."},
    {"Lighthouse", 5.0, "Turn-around at the lighthouse."},
};

// The run loop remaps index 4 (heat) outside summer and index 6 (snow) outside winter, so the
// order here matters.
const char* const kComments[] = {
    "Felt good.",
    "Windy on the way back.",
    "Legs heavy after yesterday.",
    "Rain the whole way - loved it.",
    "Hot and humid.\nSlowed down after mile 3.",
    "New personal best on the hill!",
    "Snow on the path, careful footing.",
    "Ran with the club.",
    "Early start, beautiful sunrise.",
};

// Picked with between(0, 3), so the list must stay at exactly four entries.
const char* const kCompanions[] = {"Maria", "Tom", "the club", "Maria and Tom"};

// std::map::at throws std::out_of_range for a name that was never inserted into the catalog.
qint64 idOf(const std::map<QString, qint64>& ids, const char* name) {
    return ids.at(QString::fromUtf8(name));
}

// Splits the course into whole laps plus a remainder, each with its split time.
std::vector<Lap> makeLaps(Dice& dice, double distance, double pace, bool intervals) {
    std::vector<Lap> laps;
    double left = distance;
    // Interval days use half-mile repeats; every other run type uses one-mile laps.
    const double lapLength = intervals ? 0.5 : 1.0;
    int n = 0;
    // The small threshold stops rounding residue in left from producing a zero-length final lap.
    // Every lap that is made has d of at least 0.01.
    while (left > 0.005) {
        // Laps are whole hundredths. For example, 3.1 with one-mile laps gives 1, 1, 1 and 0.1,
        // and rounding turns a leftover like 0.0999999 back into 0.1.
        const double d = std::round(std::min(lapLength, left) * 100) / 100;
        // This draw is made even on interval days, where its result is overwritten, so each lap
        // consumes exactly one draw.
        double lapPace = dice.around(pace, pace * 0.04);
        // Even-numbered laps are fast and odd-numbered laps are slow; at a pace of 420 that gives
        // 369.6 and 525 seconds a mile.
        if (intervals) lapPace = (n % 2 == 0) ? pace * 0.88 : pace * 1.25;
        // For example, a pace of 540 over 1.0 gives 540 seconds, stored as 0 h 9 min 0 s.
        const int secs = int(std::lround(lapPace * d));
        Lap lap;
        // Laps are numbered from zero.
        lap.lap = n++;
        lap.dist = d;
        lap.hrs = secs / 3600;
        lap.min = (secs % 3600) / 60;
        lap.sec = secs % 60;
        lap.pace = values::lapPaceText(*values::paceSeconds(secs, d));
        laps.push_back(lap);
        left -= d;
    }
    return laps;
}

}  // namespace

void fillSampleLogbook(const QString& path) {
    Logbook book(path);
    // All inserts share one transaction, which is committed only after the last event.
    Transaction tx(book.db());

    // These maps hold the ids that insertCatalogItem returns, keyed by name, so each run can store
    // both the name and the id of its course, type, shoe and milestone.
    std::map<QString, qint64> courseIds, typeIds, shoeIds, milestoneIds;
    for (const CourseDef& c : kCourses) {
        CatalogItem item = CatalogItem::blank(CatalogKind::Course, QString::fromUtf8(c.name));
        item.distance = values::formatMask(c.distance, QStringLiteral("#####0.##"));
        item.route = toStoredText(QString::fromUtf8(c.route));
        item.map = c.map ? QStringLiteral("map.bmp") : QString();
        // Exactly one course, one type and one shoe are marked as the default; no milestone is.
        item.isDefault = QString::fromUtf8(c.name) == QLatin1String("Park Loop");
        courseIds[item.name] = book.insertCatalogItem(item);
    }
    for (const TypeDef& t : kTypes) {
        CatalogItem item = CatalogItem::blank(CatalogKind::Type, QString::fromUtf8(t.name));
        item.display = QString::fromUtf8(t.display);
        item.remarks = toStoredText(QString::fromUtf8(t.remarks));
        item.isDefault = item.name == QLatin1String("Easy Run");
        typeIds[item.name] = book.insertCatalogItem(item);
    }
    for (const ShoeDef& s : kShoes) {
        CatalogItem item = CatalogItem::blank(CatalogKind::Shoe, QString::fromUtf8(s.name));
        item.date = s.bought;
        item.remarks = toStoredText(QString::fromUtf8(s.remarks));
        item.isDefault = item.name == QLatin1String("Trainers (grey)");
        shoeIds[item.name] = book.insertCatalogItem(item);
    }
    for (const MilestoneDef& m : kMilestones) {
        CatalogItem item = CatalogItem::blank(CatalogKind::Milestone, QString::fromUtf8(m.name));
        item.distance = values::formatMask(m.distance, QStringLiteral("#####0.##"));
        item.route = toStoredText(QString::fromUtf8(m.route));
        milestoneIds[item.name] = book.insertCatalogItem(item);
    }

    // The fixed seed makes the logbook identical on every run of the generator.
    Dice dice(20250101);
    const QDate first(2025, 1, 2);
    const QDate last(2026, 11, 29);
    int runNo = 0;
    double weight = 156;
    // Both first and last are included.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const int dow = day.dayOfWeek();  // 1 Monday .. 7 Sunday
        // Rest on Mondays and Fridays, a few missed days, and a holiday in August.
        if (dow == 1 || dow == 5) continue;
        // The draw is made only on days that are not Mondays or Fridays. It comes before the
        // holiday check, so holiday days still use up a draw.
        if (dice.chance(0.12)) continue;
        if (day >= QDate(2025, 8, 4) && day <= QDate(2025, 8, 15)) continue;

        // Tuesdays and Thursdays stay Park Loop easy runs unless the 25% chance below makes them
        // Neighborhood recovery runs. Saturdays keep the Easy Run type on either course.
        const char* courseName = "Park Loop";
        const char* typeName = "Easy Run";
        if (dow == 7) {
            courseName = "Lakeshore Long Run";
            typeName = "Long Run";
        } else if (dow == 3) {
            courseName = dice.chance(0.5) ? "High School Track" : "O'Malley's Hill";
            // The two course names differ in their first letter, so checking one character is
            // enough to choose the type.
            typeName = courseName[0] == 'H' ? "Intervals" : "Tempo";
        } else if (dow == 6) {
            courseName = dice.chance(0.5) ? "River Trail" : "Park Loop";
        } else if (dice.chance(0.25)) {
            courseName = "Neighborhood";
            typeName = "Recovery";
        }
        const bool race = (day == QDate(2025, 4, 27) || day == QDate(2025, 10, 12) ||
                           day == QDate(2026, 5, 3) || day == QDate(2026, 10, 18));
        // A race day overrides whatever the weekday chose, including a Sunday long run.
        if (race) {
            courseName = "Park Loop";
            typeName = "Race";
        }

        const CourseDef* course = nullptr;
        for (const CourseDef& c : kCourses)
            if (QString::fromUtf8(c.name) == QString::fromUtf8(courseName)) course = &c;
        const TypeDef* type = nullptr;
        for (const TypeDef& t : kTypes)
            if (QString::fromUtf8(t.name) == QString::fromUtf8(typeName)) type = &t;

        // Fitness improves slowly over the two years.
        const double progress = first.daysTo(day) / double(first.daysTo(last));
        // The factor falls from 1.04 to 0.97; an Easy Run at 540 goes from 561.6 at the start to
        // 523.8 at the end.
        const double pace = type->paceSeconds * (1.04 - 0.07 * progress);
        double distance = course->distance;
        const bool longRun = dow == 7 && !race;
        // Centred on 9 miles at the start and 14 at the end, plus or minus 1.5, rounded to tenths.
        // This gives 7.5 to 10.5 miles early on and 12.5 to 15.5 late.
        if (longRun) distance = std::round(dice.around(9 + 5 * progress, 1.5) * 10) / 10;
        const std::vector<Lap> laps = makeLaps(
            dice, distance, pace, QString::fromUtf8(typeName) == QLatin1String("Intervals"));

        // The lap parts are summed separately, so minutes and seconds can go past 59 until
        // carryTimeParts below carries them.
        double h = 0, m = 0, s = 0, d = 0;
        for (const Lap& l : laps) {
            h += l.hrs;
            m += l.min;
            s += l.sec;
            d += l.dist;
        }
        const values::TimeParts total = values::carryTimeParts(h, m, s);
        Run run;
        run.runNo = ++runNo;
        run.date = day;
        // Sundays start at a fixed time. Other days take one draw for 0 to 30 five-minute steps
        // after 06:00, which gives 06:00 through 08:30.
        run.time = dow == 7
                       ? QStringLiteral("07:30:00")
                       : QTime(6, 0).addSecs(60 * 5 * dice.between(0, 30)).toString("HH:mm:ss");
        // Equals 1 on day 200 of the year and -1 half a year away, so temperatures run from 52 -
        // 25 - 6 = 21 to 52 + 25 + 6 = 83.
        const double season = std::cos((day.dayOfYear() - 200) / 365.0 * 2 * M_PI);
        run.temp = std::round(52 + 25 * season + dice.around(0, 6));
        run.course = QString::fromUtf8(courseName);
        run.courseId = idOf(courseIds, courseName);
        // The summed lap distances can carry floating residue, so the total is rounded back to
        // hundredths.
        run.disttot = std::round(d * 100) / 100;
        run.hrstot = total.hours;
        run.mintot = total.minutes;
        run.sectot = total.seconds;
        run.totalTime = values::runTimeText(total.hours, total.minutes, total.seconds);
        const auto p = values::paceSeconds(total.totalSeconds(), run.disttot);
        // When no pace can be worked out, the blank time text is stored instead.
        run.paceTot = p ? values::storedPaceText(*p) : values::kBlankTime;
        // Only a non-race Sunday counts as a long run, so a race held on a Sunday gets no
        // milestone.
        if (longRun || QString::fromUtf8(courseName) == QLatin1String("River Trail")) {
            const char* ms = longRun ? "Lighthouse" : "Mill bridge";
            const MilestoneDef* def = nullptr;
            for (const MilestoneDef& md : kMilestones)
                if (QString::fromUtf8(md.name) == QString::fromUtf8(ms)) def = &md;
            // For example, a pace of 540 to the Lighthouse at 5.0 gives 2700 seconds, which is
            // 0:45:00.
            const values::TimeParts split = values::splitSeconds(pace * def->distance);
            run.milestone = QString::fromUtf8(ms);
            run.milestoneId = idOf(milestoneIds, ms);
            run.msHrs = split.hours;
            run.msMins = split.minutes;
            run.msSecs = split.seconds;
            run.milestoneTime = values::runTimeText(split.hours, split.minutes, split.seconds);
        }
        if (dice.chance(0.3)) {
            // The range covers all nine comments. The two lines below turn an out-of-season snow
            // comment into "Felt good." and an out-of-season heat comment into the windy one.
            int pick = dice.between(0, 8);
            const int month = day.month();
            const bool winter = month == 12 || month <= 2;
            const bool summer = month >= 6 && month <= 8;
            if (pick == 6 && !winter) pick = 0;  // snow
            if (pick == 4 && !summer) pick = 1;  // heat
            run.comments = toStoredText(QString::fromUtf8(kComments[pick]));
        }
        // This overwrites any random comment, but the draws above have already been made, so the
        // sequence is unchanged.
        if (race) run.comments = toStoredText(QStringLiteral("Race day!\nFinished strong."));
        run.type = QString::fromUtf8(typeName);
        run.typeId = idOf(typeIds, typeName);
        // The later checks override earlier ones: first the trainers by date, then racing flats
        // for races and intervals, then trail shoes for river-trail runs once they were bought.
        const char* shoe = day < QDate(2025, 8, 30) ? "Trainers (blue)" : "Trainers (grey)";
        if (race || QString::fromUtf8(typeName) == QLatin1String("Intervals"))
            shoe = "Racing flats";
        if (QString::fromUtf8(courseName) == QLatin1String("River Trail") &&
            day >= QDate(2025, 9, 1))
            shoe = "Trail shoes";
        run.shoe = QString::fromUtf8(shoe);
        run.shoeId = idOf(shoeIds, shoe);
        // A random walk of about -0.03 per run, plus or minus 0.6, clamped to 148 to 158.
        weight = std::clamp(weight + dice.around(-0.03, 0.6), 148.0, 158.0);
        run.weight = std::round(weight * 10) / 10;
        run.calories =
            values::calories(run.weight, total.hours, total.minutes, total.seconds,
                             p ? values::runPaceText(*p) : QString(), values::Unit::Miles);
        run.pulse = dice.between(52, 64);
        // between is drawn only when the chance succeeds, so the number of draws per day varies.
        if (dice.chance(0.15)) run.optText = QString::fromUtf8(kCompanions[dice.between(0, 3)]);
        // Short-circuiting means the 30% draw is made only on Sundays that are not race days.
        run.imageNo = race ? 40 : (dow == 7 && dice.chance(0.3) ? 12 : 0);
        const qint64 id = book.insertRun(run);
        // The laps are stored under the id that insertRun returned.
        book.replaceLaps(id, laps);
    }

    auto event = [&](QDate date, bool repeat, int color, const char* title, const char* l1,
                     const char* l2, const char* l3, const char* remarks) {
        // color indexes this table, so it must be 1 to 4. Index 0 would give an empty display.
        static const char* const kinds[] = {"", "Calendar", "Special", "Race", "Goal"};
        SpecialEvent e;
        e.date = date;
        e.month = date.month();
        e.repeat = repeat;
        e.color = color;
        e.display = QString::fromUtf8(kinds[color]);
        e.specialEvent = QString::fromUtf8(title);
        e.line1 = QString::fromUtf8(l1);
        e.line2 = QString::fromUtf8(l2);
        e.line3 = QString::fromUtf8(l3);
        e.remarks = toStoredText(QString::fromUtf8(remarks));
        book.insertEvent(e);
    };
    event(QDate(2025, 1, 1), true, 1, "New Year's Day", "New Year's Day", "", "", "");
    event(QDate(2025, 6, 14), true, 1, "Birthday", "My birthday", "Cake after the run", "",
          "Every year on the 14th of June.");
    event(QDate(2025, 8, 4), false, 2, "Vacation", "Family vacation", "No running",
          "Back on the 16th", "Beach week.\nRest the legs.");
    event(QDate(2025, 12, 25), true, 1, "Christmas Day", "Christmas Day", "", "", "");
    // Falls on the last spring race day of the run loop.
    event(QDate(2026, 5, 3), false, 3, "Spring 5K", "5K / 3.1", " 7:05", "   21:58",
          "Goal race of the spring.");
    event(QDate(2027, 4, 25), false, 3, "City Half Marathon", "Half Marathon / 13.1", " 7:45",
          " 1:41:34", "Registration done.\nStart 8:00 at City Hall.");
    event(QDate(2027, 1, 31), false, 4, "Sub-25 5K", "5K / 3.1", " 8:03", "   25:00",
          "Time trial on the Park Loop.");
    event(QDate(2026, 3, 15), false, 2, "Club dinner", "Running club dinner", "7 pm", "", "");

    // Nothing above is committed until this line.
    tx.commit();
}

}  // namespace kestrun::generator
