// The rows of a report as its pages are laid out: one statement over the
// columns the template prints, the laps of a run read when its row is.
#include "logbook/Condition.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/LogbookFiles.h"
#include "logbook/MultiLine.h"
#include "logbook/Quantities.h"
#include "logbook/Reports.h"
#include "logbook/Runners.h"
#include "logbook/Values.h"

#include <QLocale>
#include <QTime>

namespace kestrun {

namespace {

// Every field a template may print, by where it comes from.
enum class Field {
    // the report
    Runner,
    Title,
    Printed,
    Unit,
    ShortUnit,
    SpeedUnit,
    Page,
    Pages,
    // the totals
    Count,
    TotalDistance,
    TotalTime,
    AveragePace,
    TotalRuns,
    // a run
    RunNo,
    Date,
    Weekday,
    Time,
    Course,
    Distance,
    RunTime,
    Pace,
    Speed,
    Milestone,
    MilestoneTime,
    Type,
    Shoe,
    Temp,
    // a catalog item
    Name,
    Default,
    ItemDistance,
    NoRuns,
    BestTime,
    WorstTime,
    LastTime,
    LastPace,
    BestPace,
    WorstPace,
    ItemTotalTime,
    Display,
    Bought,
    // list items
    Line,
    Caption,
    Value,
    Lap,
    LapDistance,
    LapTime,
    LapPace
};

// Pairs a template field name with its Field. A name may map to different Fields in different
// tables, and the table that compile consults decides which one applies.
struct Named {
    const char* name;
    Field field;
};

// Fields that any band may print; compile tries them last.
const Named kReportFields[] = {{"runner", Field::Runner},       {"title", Field::Title},
                               {"printed", Field::Printed},     {"unit", Field::Unit},
                               {"shortUnit", Field::ShortUnit}, {"speedUnit", Field::SpeedUnit}};
// Only page headers and footers may print the page number and count.
const Named kPageFields[] = {{"page", Field::Page}, {"pages", Field::Pages}};
// The total band of a runs report; "count" shares its Field with the catalog totals.
const Named kRunTotals[] = {{"count", Field::Count},
                            {"totalDistance", Field::TotalDistance},
                            {"totalTime", Field::TotalTime},
                            {"averagePace", Field::AveragePace}};
const Named kItemTotals[] = {{"count", Field::Count}, {"totalRuns", Field::TotalRuns}};
// "totalTime" means RunTime here but TotalTime in kRunTotals, so the same name prints the run's
// time in a detail band and the sum in a total band.
const Named kRunFields[] = {{"runNo", Field::RunNo},
                            {"date", Field::Date},
                            {"weekday", Field::Weekday},
                            {"time", Field::Time},
                            {"course", Field::Course},
                            {"distance", Field::Distance},
                            {"totalTime", Field::RunTime},
                            {"pace", Field::Pace},
                            {"speed", Field::Speed},
                            {"milestone", Field::Milestone},
                            {"milestoneTime", Field::MilestoneTime},
                            {"type", Field::Type},
                            {"shoe", Field::Shoe},
                            {"temp", Field::Temp}};
// When the report's table is a catalog, these names apply instead: "date" gives the item's Bought
// date and "distance" gives ItemDistance.
const Named kItemFields[] = {{"name", Field::Name},
                             {"default", Field::Default},
                             {"distance", Field::ItemDistance},
                             {"noRuns", Field::NoRuns},
                             {"bestTime", Field::BestTime},
                             {"worstTime", Field::WorstTime},
                             {"lastTime", Field::LastTime},
                             {"lastPace", Field::LastPace},
                             {"bestPace", Field::BestPace},
                             {"worstPace", Field::WorstPace},
                             {"totalTime", Field::ItemTotalTime},
                             {"display", Field::Display},
                             {"date", Field::Bought}};
const Named kLineFields[] = {{"line", Field::Line}};
const Named kExtraFields[] = {{"caption", Field::Caption}, {"value", Field::Value}};
// Inside a laps list, "distance" and "time" mean the lap's values, because compile tries this
// table before the run fields.
const Named kLapFields[] = {{"lap", Field::Lap},
                            {"distance", Field::LapDistance},
                            {"time", Field::LapTime},
                            {"pace", Field::LapPace}};

template <std::size_t N>
std::optional<Field> find(const Named (&names)[N], const QString& name) {
    for (const Named& n : names)
        if (name == QLatin1String(n.name)) return n.field;
    return std::nullopt;
}

// The lists of a row, by table.
enum class List { Laps, Comments, Extras, Route, Remarks };

// Runs offer laps, comments and extras. A catalog offers only "route" when it is a course or
// milestone catalog, and only "remarks" otherwise.
std::optional<List> listOf(const QString& name, bool runs, bool routes) {
    if (runs) {
        if (name == QLatin1String("laps")) return List::Laps;
        if (name == QLatin1String("comments")) return List::Comments;
        if (name == QLatin1String("extras")) return List::Extras;
    } else if (routes ? name == QLatin1String("route") : name == QLatin1String("remarks")) {
        return routes ? List::Route : List::Remarks;
    }
    return std::nullopt;
}

QString trimmedText(const QString& text) {
    return text.trimmed();
}

// A catalog's best, worst or last time or pace as printed: the mark of a
// time never set ("   00:00") prints as nothing, as an item never run has
// no best or worst.
QString catalogTimeText(const QString& stored) {
    const QString text = stored.trimmed();
    // Both sides are trimmed before the comparison, so the padding of the stored blank mark does
    // not matter.
    return text == values::kBlankTime.trimmed() ? QString() : text;
}

QString distanceText(double value) {
    // Printed with the mask's thousands separator and two decimals.
    return values::formatMask(value, QStringLiteral("#,##0.00"));
}

QStringList linesOf(const QString& stored) {
    const QString text = fromStoredText(stored);
    // A blank or whitespace-only text gives no lines rather than one empty line, so its list band
    // repeats zero times.
    if (text.trimmed().isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

// The columns of runs a field needs.
QStringList runColumnsOf(Field f) {
    // Distance and Speed need nothing here, as the columns they read are the totals' columns,
    // which prepare always selects.
    switch (f) {
        case Field::RunNo:
            return {"RunNo"};
        case Field::Date:
        case Field::Weekday:
            return {"Date"};
        case Field::Time:
            return {"Time"};
        case Field::Course:
            return {"Course"};
        case Field::RunTime:
            return {"TotalTime"};
        case Field::Pace:
            return {"PaceTot"};
        case Field::Milestone:
        case Field::MilestoneTime:
            // Both milestone fields also need the id, as runValue prints them only when
            // MilestoneId is not 0.
            return {"Milestone", "MilestoneId", "MilestoneTime"};
        case Field::Type:
            return {"Type"};
        case Field::Shoe:
            return {"Shoe"};
        case Field::Temp:
            return {"temp"};
        default:
            return {};  // the totals' columns are always read
    }
}

// Sets the member of a run that a column holds.
using RunSetter = void (*)(Run&, const Statement&, int);

// Finds the setter of a selected column, comparing names without regard to case; an unknown column
// gives nullptr, which prepare turns into a ReportError. The captureless lambdas convert to plain
// function pointers, so readRow calls setters[i] with the column's index. Integer columns pass
// through saturatingInt to fit an int member.
RunSetter runSetter(const QString& column) {
    static const std::pair<const char*, RunSetter> setters[] = {
        {"Run", [](Run& r, const Statement& s, int i) { r.run = s.integer(i); }},
        {"RunNo", [](Run& r, const Statement& s, int i) { r.runNo = saturatingInt(s.integer(i)); }},
        {"Date", [](Run& r, const Statement& s, int i) { r.date = dateFromStored(s.text(i)); }},
        {"Time", [](Run& r, const Statement& s, int i) { r.time = s.text(i); }},
        {"temp", [](Run& r, const Statement& s, int i) { r.temp = s.real(i); }},
        {"Course", [](Run& r, const Statement& s, int i) { r.course = s.text(i); }},
        {"disttot", [](Run& r, const Statement& s, int i) { r.disttot = s.real(i); }},
        {"hrstot",
         [](Run& r, const Statement& s, int i) { r.hrstot = saturatingInt(s.integer(i)); }},
        {"mintot",
         [](Run& r, const Statement& s, int i) { r.mintot = saturatingInt(s.integer(i)); }},
        {"sectot",
         [](Run& r, const Statement& s, int i) { r.sectot = saturatingInt(s.integer(i)); }},
        {"TotalTime", [](Run& r, const Statement& s, int i) { r.totalTime = s.text(i); }},
        {"PaceTot", [](Run& r, const Statement& s, int i) { r.paceTot = s.text(i); }},
        {"Milestone", [](Run& r, const Statement& s, int i) { r.milestone = s.text(i); }},
        {"MilestoneId", [](Run& r, const Statement& s, int i) { r.milestoneId = s.integer(i); }},
        {"MilestoneTime", [](Run& r, const Statement& s, int i) { r.milestoneTime = s.text(i); }},
        {"Comments", [](Run& r, const Statement& s, int i) { r.comments = s.text(i); }},
        {"Type", [](Run& r, const Statement& s, int i) { r.type = s.text(i); }},
        {"Shoe", [](Run& r, const Statement& s, int i) { r.shoe = s.text(i); }},
        {"Weight", [](Run& r, const Statement& s, int i) { r.weight = s.real(i); }},
        {"calories", [](Run& r, const Statement& s, int i) { r.calories = s.real(i); }},
        {"steps", [](Run& r, const Statement& s, int i) { r.steps = s.real(i); }},
        {"PedDist", [](Run& r, const Statement& s, int i) { r.pedDist = s.real(i); }},
        {"Pulse", [](Run& r, const Statement& s, int i) { r.pulse = s.real(i); }},
        {"OptText", [](Run& r, const Statement& s, int i) { r.optText = s.text(i); }},
    };
    for (const auto& [name, setter] : setters)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return setter;
    return nullptr;
}

// The text of an optional column of a run.
QString extraValue(const Run& run, const QString& field) {
    // Covers the six optional columns an extras list can show; any other field gives an empty
    // text.
    const auto is = [&](const char* name) {
        return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("OptText")) return run.optText;
    if (is("Weight")) return values::plainNumberText(run.weight);
    if (is("calories")) return values::plainNumberText(run.calories);
    if (is("Pulse")) return values::plainNumberText(run.pulse);
    if (is("steps")) return values::plainNumberText(run.steps);
    if (is("PedDist")) return values::plainNumberText(run.pedDist);
    return {};
}

// One piece of a compiled cell: literal text, or a field whose value text() prints in its place.
struct Piece {
    QString text;
    std::optional<Field> field;
};
using Cell = std::vector<Piece>;

}  // namespace

// Holds the compiled template, the row statement and the current row's run or catalog item. The
// constructor runs prepare once. seek then opens the row statement, and each next reads one row
// into run or item and may add it to the totals.
struct ReportSource::Impl {
    const Logbook& logbook;
    ReportRequest request;
    ReportTemplate layout;
    QString runner;
    values::Unit unit = values::Unit::Miles;
    // True for the runs table; otherwise kind names the catalog.
    bool runs = true;
    std::optional<CatalogKind> kind;
    std::vector<std::vector<Cell>> cells;    // by band, by cell
    std::vector<std::optional<List>> lists;  // by band

    BoundSql query;
    std::vector<RunSetter> setters;  // by selected column
    std::vector<ListColumn> extras;
    Statement rows;
    // Prepared once when a laps list is printed, then rebound to each run's id.
    Statement laps;
    bool readLaps = false;
    bool readComments = false;
    // Index of the last row read; seek sets it one before the row it starts at.
    qint64 row = -1;

    Run run;
    std::vector<Lap> runLaps;
    QStringList comments;
    CatalogItem item;
    QStringList itemLines;

    int count = 0;
    double distance = 0;
    // The average pace divides this by timedDistance, not by distance, so runs without a time do
    // not make the average look faster.
    double seconds = 0;
    double timedDistance = 0;  // distance of the runs that have a time
    qint64 totalRuns = 0;

    Impl(const Logbook& l, const ReportRequest& r) : logbook(l), request(r) {}

    Cell compile(const ReportBand& band, const ReportCell& cell, std::optional<List> list) const;
    void prepare();
    void readRow();
    QString value(Field f, std::optional<List> list, int item, int page, int pages) const;
    std::optional<QString> pageValue(Field f, int page, int pages) const;
    std::optional<QString> runValue(Field f) const;
    std::optional<QString> itemValue(Field f) const;
    std::optional<QString> lineValue(Field f, std::optional<List> list, int i) const;
};

// Resolves each field name once, most specific table first. First come the list's own fields in an
// Each band with a list. Then run or item fields in detail, each and first bands; totals in a
// total band; page fields in page headers and footers; and report fields in any band. A name that
// none of these holds makes the template count as damaged.
Cell ReportSource::Impl::compile(const ReportBand& band, const ReportCell& cell,
                                 std::optional<List> list) const {
    Cell result;
    for (const ReportPiece& p : cell.pieces) {
        if (!p.field) {
            result.push_back({p.text, std::nullopt});
            continue;
        }
        std::optional<Field> f;
        using Kind = ReportBand::Kind;
        if (band.kind == Kind::Each && list) {
            switch (*list) {
                case List::Laps:
                    f = find(kLapFields, p.text);
                    break;
                case List::Extras:
                    f = find(kExtraFields, p.text);
                    break;
                // Comment, route and remark lists share the single "line" field.
                default:
                    f = find(kLineFields, p.text);
                    break;
            }
        }
        if (!f &&
            (band.kind == Kind::Detail || band.kind == Kind::Each || band.kind == Kind::First))
            f = runs ? find(kRunFields, p.text) : find(kItemFields, p.text);
        if (!f && band.kind == Kind::Total)
            f = runs ? find(kRunTotals, p.text) : find(kItemTotals, p.text);
        if (!f && (band.kind == Kind::PageHeader || band.kind == Kind::PageFooter))
            f = find(kPageFields, p.text);
        if (!f) f = find(kReportFields, p.text);
        if (!f)
            throw ReportError(QStringLiteral("The report template %1 is damaged: its field {%2} "
                                             "is not one this report can print there.")
                                  .arg(request.templatePath, p.text));
        // A field piece keeps no text.
        result.push_back({QString(), f});
    }
    return result;
}

// Needs layout read and extras filled before it runs, as it compiles the bands and selects the
// extras' columns. The constructor keeps this order.
void ReportSource::Impl::prepare() {
    const TableColumns& columns = logbookTable(request.table);
    runs = columns.table.compare(QLatin1String("runs"), Qt::CaseInsensitive) == 0;
    kind = catalogOfTable(columns.table);
    // A table is either runs or a catalog; any other table has no report.
    if (!runs && !kind)
        throw ReportError(QStringLiteral("There is no report of the table %1.").arg(request.table));
    // Course and milestone catalogs list route lines; the other catalogs list remarks.
    const bool routes = kind == CatalogKind::Course || kind == CatalogKind::Milestone;
    for (const ReportBand& band : layout.bands) {
        std::optional<List> list;
        if (!band.list.isEmpty()) {
            list = listOf(band.list, runs, routes);
            if (!list)
                throw ReportError(QStringLiteral("The report template %1 is damaged: this report "
                                                 "has no list \"%2\".")
                                      .arg(request.templatePath, band.list));
        }
        // lists and cells stay index-aligned with layout.bands, since items and text look bands up
        // by number.
        lists.push_back(list);
        std::vector<Cell> compiled;
        for (const ReportCell& cell : band.cells) compiled.push_back(compile(band, cell, list));
        cells.push_back(std::move(compiled));
    }

    const BoundSql where = translateReportFormula(request.formula, columns);
    const BoundSql order = translateReportSort(request.sortFields, columns);
    QStringList selected;
    if (runs) {
        // Only what the template prints, and what the totals add up.
        selected = {"disttot", "hrstot", "mintot", "sectot"};
        const auto add = [&](const QStringList& more) {
            for (const QString& c : more)
                if (!selected.contains(c)) selected << c;
        };
        for (const std::vector<Cell>& band : cells)
            for (const Cell& cell : band)
                for (const Piece& p : cell)
                    if (p.field) {
                        add(runColumnsOf(*p.field));
                        if (*p.field == Field::Speed) add({"disttot"});
                    }
        for (const std::optional<List>& list : lists) {
            if (list == List::Laps) {
                // Laps are looked up by the run's id, so Run joins the selection.
                add({"Run"});
                readLaps = true;
            } else if (list == List::Comments) {
                add({"Comments"});
                readComments = true;
            } else if (list == List::Extras) {
                // An extras list reads each optional column the constructor kept.
                for (const ListColumn& c : extras) add({c.field});
            }
        }
        for (const QString& c : selected) {
            // setters[i] reads column i of each row, so this vector must follow the order of
            // selected.
            setters.push_back(runSetter(c));
            if (!setters.back())
                throw ReportError(QStringLiteral("There is no column %1 in the logbook.").arg(c));
        }
        // The laps are ordered by number, and rowid breaks ties between laps that share one.
        if (readLaps)
            laps =
                logbook.db().prepare(QStringLiteral("SELECT Lap, Dist, Hrs, Min, Sec, pace FROM "
                                                    "Laps WHERE Run = ? ORDER BY Lap, rowid"));
    }
    // Runs select only the chosen columns, each quoted. Catalogs select every column for
    // readCatalogItem.
    query.sql = QStringLiteral("SELECT %1 FROM \"%2\"")
                    .arg(runs ? QLatin1Char('"') + selected.join(QStringLiteral("\", \"")) +
                                    QLatin1Char('"')
                              : QStringLiteral("*"),
                         columns.table);
    if (!where.isEmpty()) query.sql += QStringLiteral(" WHERE ") + where.sql;
    // Without a sort, runs go by date and then run id, and catalog items by the column
    // catalogTable names.
    query.sql += QStringLiteral(" ORDER BY ") +
                 (order.isEmpty() ? runs ? QStringLiteral("\"Date\", \"Run\"")
                                         : QStringLiteral("\"%1\"").arg(catalogTable(*kind))
                                  : order.sql);
    // Parameters follow the order of their placeholders: the WHERE's before the ORDER BY's.
    query.params = where.params + order.params;
}

// Reads the current row of rows. For runs, resetting to Run() first keeps an earlier row's values
// out of the members whose columns are not selected.
void ReportSource::Impl::readRow() {
    if (!runs) {
        item = Logbook::readCatalogItem(*kind, rows);
        // A catalog row's lines come from the same member that listOf offers for that catalog:
        // route or remarks.
        itemLines =
            linesOf(kind == CatalogKind::Course || kind == CatalogKind::Milestone ? item.route
                                                                                  : item.remarks);
        return;
    }
    run = Run();
    for (int i = 0; i < int(setters.size()); ++i) setters[i](run, rows, i);
    if (readComments) comments = linesOf(run.comments);
    if (readLaps) {
        runLaps.clear();
        // The laps statement is reset and rebound for each run, so it yields only this run's laps.
        laps.reset();
        laps.bind(1, run.run);
        while (laps.step())
            runLaps.push_back(Lap{run.run, saturatingInt(laps.integer(0)), laps.real(1),
                                  laps.real(2), laps.real(3), laps.real(4), laps.text(5)});
    }
}

// The report's own fields: who, what, the page, the totals.
std::optional<QString> ReportSource::Impl::pageValue(Field f, int page, int pages) const {
    // Also serves the totals. It returns nothing for fields that belong to a row, so value goes on
    // to the next lookup.
    switch (f) {
        case Field::Runner:
            return runner;
        case Field::Title:
            return request.title;
        case Field::Printed:
            return values::shortDateText(request.printed);
        case Field::Unit:
            return values::distanceCaption(unit);
        case Field::ShortUnit:
            return values::shortUnitCaption(unit);
        case Field::SpeedUnit:
            return values::speedCaption(unit);
        case Field::Page:
            return QString::number(page);
        case Field::Pages:  // not known yet while a preview is still counting
            return pages > 0 ? QString::number(pages) : QStringLiteral("…");
        case Field::Count:
            return QString::number(count);
        case Field::TotalDistance:
            return distanceText(distance);
        case Field::TotalTime:
            return values::lifetimeTimeText(seconds);
        case Field::AveragePace: {
            // Time over the distance of the timed runs only: 5400 s over 10 units gives 540 s per
            // unit. When Pace::of yields no pace, the cell is empty.
            const auto pace = Pace::of(Duration{seconds}, timedDistance);
            return pace ? values::lifetimePaceText(pace->seconds) : QString();
        }
        case Field::TotalRuns:
            return QString::number(totalRuns);
        default:
            return std::nullopt;
    }
}

// The fields of the run on the row.
std::optional<QString> ReportSource::Impl::runValue(Field f) const {
    switch (f) {
        case Field::RunNo:
            return QString::number(run.runNo);
        case Field::Date:
            return values::shortDateText(run.date);
        case Field::Weekday:
            return QLocale().dayName(run.date.dayOfWeek(), QLocale::ShortFormat);
        case Field::Time:
            // The stored time is parsed as HH:mm:ss; a text in any other form gives an invalid
            // QTime.
            return values::timeOfDayText(QTime::fromString(run.time, QStringLiteral("HH:mm:ss")),
                                         false);
        case Field::Course:
            return run.course;
        case Field::Distance:
            return distanceText(run.disttot);
        case Field::RunTime:
            return trimmedText(run.totalTime);
        case Field::Pace:
            return trimmedText(run.paceTot);
        case Field::Speed: {
            // The speed is derived from the run's pace over its duration and disttot; with no pace
            // it prints as nothing.
            const auto pace = Pace::of(runDuration(run), run.disttot);
            return pace ? values::speedText(pace->seconds) : QString();
        }
        // A milestone prints only with its split time.
        case Field::Milestone:
            return !run.milestone.isEmpty() && run.milestoneId != 0 ? run.milestone : QString();
        case Field::MilestoneTime:
            return !run.milestone.isEmpty() && run.milestoneId != 0 ? trimmedText(run.milestoneTime)
                                                                    : QString();
        case Field::Type:
            return run.type;
        case Field::Shoe:
            return run.shoe;
        case Field::Temp:
            return values::plainNumberText(run.temp);
        default:
            return std::nullopt;
    }
}

// The fields of the catalog item or event on the row.
std::optional<QString> ReportSource::Impl::itemValue(Field f) const {
    switch (f) {
        case Field::Name:
            return item.name;
        case Field::Default:
            // Comes with its own leading space and parentheses, so a template can place it right
            // after the name.
            return item.isDefault ? QStringLiteral(" (default)") : QString();
        case Field::ItemDistance:
            // The stored distance is text, and leadingNumber takes the number it starts with.
            return distanceText(values::leadingNumber(item.distance));
        case Field::NoRuns:
            return QString::number(item.noRuns);
        case Field::BestTime:
            return catalogTimeText(item.bestTime);
        case Field::WorstTime:
            return catalogTimeText(item.worstTime);
        case Field::LastTime:
            return trimmedText(item.lastTime);
        case Field::LastPace:
            return catalogTimeText(item.lastPace);
        case Field::BestPace:
            return catalogTimeText(item.bestPace);
        case Field::WorstPace:
            return catalogTimeText(item.worstPace);
        case Field::ItemTotalTime:
            return trimmedText(item.totalTime);
        case Field::Display:
            return item.display;
        case Field::Bought:
            // An invalid date prints as nothing.
            return item.date.isValid() ? values::shortDateText(item.date) : QString();
        default:
            return std::nullopt;
    }
}

// The fields of a run's lists: its comment lines, optional fields and laps.
std::optional<QString> ReportSource::Impl::lineValue(Field f, std::optional<List> list,
                                                     int i) const {
    // An index past the end of its list gives an empty text: QStringList::value returns an empty
    // string there, and the other lists check their size first.
    switch (f) {
        case Field::Line:
            // Every line list other than comments reads the catalog item's lines.
            return list == List::Comments ? comments.value(i) : itemLines.value(i);
        case Field::Caption:
            return i < int(extras.size()) ? extras[i].caption : QString();
        case Field::Value:
            return i < int(extras.size()) ? extraValue(run, extras[i].field) : QString();
        case Field::Lap:
        case Field::LapDistance:
        case Field::LapTime:
        case Field::LapPace: {
            if (i >= int(runLaps.size())) return {};
            const Lap& lap = runLaps[i];
            // Laps are kept from 0; the run entry screen and the printed book count from 1.
            if (f == Field::Lap) return QString::number(lap.lap + 1);
            if (f == Field::LapDistance) return distanceText(lap.dist);
            if (f == Field::LapPace) return trimmedText(lap.pace);
            // The lap's hours, minutes and seconds go through carryTimeParts before runTimeText
            // formats them, and the padding is trimmed.
            const values::TimeParts t = values::carryTimeParts(lap.hrs, lap.min, lap.sec);
            return values::runTimeText(t.hours, t.minutes, t.seconds).trimmed();
        }
        default:
            return std::nullopt;
    }
}

// Tries page and total fields, then run, item and line fields. Each lookup returns nothing for
// fields it does not own, so the first value found wins, and a field that none owns prints empty.
QString ReportSource::Impl::value(Field f, std::optional<List> list, int i, int page,
                                  int pages) const {
    if (auto v = pageValue(f, page, pages)) return *v;
    if (auto v = runValue(f)) return *v;
    if (auto v = itemValue(f)) return *v;
    return lineValue(f, list, i).value_or(QString());
}

ReportSource::ReportSource(const Logbook& logbook, const ReportRequest& request)
    : d_(std::make_unique<Impl>(logbook, request)) {
    // Reading the template sits outside the try. Only the preferences read and prepare have their
    // ConditionError and DbError turned into ReportError.
    d_->layout = ReportTemplate::read(request.templatePath);
    try {
        Statement st = logbook.db().prepare(QStringLiteral("SELECT * FROM preferences LIMIT 1"));
        // Only the first preferences row is read. Without one, the runner stays empty, the unit
        // stays miles and no extras are shown.
        if (st.step()) {
            const Runner r = RunnersFile::readRunner(st);
            d_->runner = r.runner;
            // The unit follows the runner's start page.
            if (logbooks::startPage(r.starttab).kilometres) d_->unit = values::Unit::Kilometres;
            // Only shown columns at positions 14 to 19 become extras, in the order runsColumnsFor
            // gives them.
            for (const ListColumn& column : runsColumnsFor(r))
                if (column.position >= 14 && column.position <= 19 && column.shown)
                    d_->extras.push_back(column);
        }
        d_->prepare();
    } catch (const ConditionError& e) {
        throw ReportError(
            QStringLiteral("The report's selection could not be read: %1").arg(e.message()));
    } catch (const DbError& e) {
        throw ReportError(e.message());
    }
}

ReportSource::~ReportSource() = default;

const ReportTemplate& ReportSource::layout() const {
    return d_->layout;
}

const QString& ReportSource::runner() const {
    return d_->runner;
}

// Reopens the row statement so that the next call to next reads row `row`, counting from 0. A
// later start adds "LIMIT -1 OFFSET ?", SQLite's form of an offset without a limit.
void ReportSource::seek(qint64 row) {
    try {
        BoundSql q = d_->query;
        if (row > 0) {
            q.sql += QStringLiteral(" LIMIT -1 OFFSET ?");
            q.params << row;
        }
        // The previous statement is released before the new one is prepared.
        d_->rows = Statement();
        d_->rows = prepareBound(d_->logbook.db(), q);
        // row() reports the last row read, so it starts one before the first.
        d_->row = row - 1;
    } catch (const DbError& e) {
        throw ReportError(e.message());
    }
}

// Steps to the next row and reads it, returning false at the end; the totals change only when
// addToTotals is true.
bool ReportSource::next(bool addToTotals) {
    try {
        if (!d_->rows.step()) return false;
        ++d_->row;
        d_->readRow();
    } catch (const DbError& e) {
        throw ReportError(e.message());
    }
    if (addToTotals) {
        ++d_->count;
        if (d_->runs) {
            const Run& r = d_->run;
            const double s = runDuration(r).seconds;
            d_->distance += r.disttot;
            d_->seconds += s;
            // A run without a time adds its distance to distance but not to timedDistance.
            if (s > 0) d_->timedDistance += r.disttot;
        } else {
            // For catalogs, the total is the sum of the items' run counts.
            d_->totalRuns += d_->item.noRuns;
        }
    }
    return true;
}

qint64 ReportSource::row() const {
    return d_->row;
}

// How many times a band repeats for the current row; a band without a list gives 0, and at()
// throws for a band number outside the template.
int ReportSource::items(int band) const {
    const std::optional<List> l = d_->lists.at(band);
    if (!l) return 0;
    switch (*l) {
        case List::Laps:
            return int(d_->runLaps.size());
        case List::Comments:
            return int(d_->comments.size());
        case List::Extras:
            return int(d_->extras.size());
        default:
            return int(d_->itemLines.size());
    }
}

// Joins a cell's literal and field pieces for the current row. item picks the list entry, and page
// and pages feed the page fields.
QString ReportSource::text(int band, int cell, int item, int page, int pages) const {
    QString result;
    for (const Piece& p : d_->cells.at(band).at(cell))
        result += p.field ? d_->value(*p.field, d_->lists[band], item, page, pages) : p.text;
    return result;
}

}  // namespace kestrun
