/*
 * Describes and fills the catalog pickers. pickerColumns gives each kind's column layout, and
 * pickerRowCells gives one item's cells in that order. readPickerList collects those rows from
 * Logbook::catalogItems, with parallel PickerIds and PickerNames. chooseByName looks up the typed
 * text; when the text counts as a new name, it inserts a catalog item and rereads the whole list,
 * so positions match the logbook again. The other helpers interpret stored text: they complete
 * typed prefixes, split a type's display text into colour and picture, map colour names to
 * calendar colours, and build a course's first lap.
 */
#include "logbook/Pickers.h"

#include "logbook/MultiLine.h"

namespace kestrun {

namespace {

PickerColumn col(const char* caption, int width, Qt::Alignment align = Qt::AlignLeft) {
    return {QString::fromLatin1(caption), width, align, false};
}
PickerColumn hiddenColumn() {
    // A placeholder column: it has no caption and zero width.
    return {QString(), 0, Qt::AlignLeft, true};
}

}  // namespace

std::vector<PickerColumn> pickerColumns(CatalogKind kind) {
    const Qt::Alignment right = Qt::AlignRight;
    switch (kind) {
        case CatalogKind::Course:
            // A course has nine columns, the last of them hidden; the route is the eighth, and
            // pickerRowCells fills at most eight cells.
            return {col("Course", 2500),
                    col("Dist", 550, right),
                    col("#Runs", 650, right),
                    col("Last Pace", 850, right),
                    col("Last Time", 850, right),
                    col("Best", 700, right),
                    col("Worst", 800, right),
                    col("Route", 2500),
                    hiddenColumn()};
        case CatalogKind::Milestone:
            return {col("Place", 2500),       col("Dist", 550, right),
                    col("#Runs", 650, right), col("Best", 650, right),
                    col("Worst", 650, right), col("Last Time", 850, right),
                    hiddenColumn(),           hiddenColumn()};
        case CatalogKind::Type:
            return {col("Type", 2250),
                    col("#Runs", 650, right),
                    col("Best", 650, right),
                    col("Worst", 650, right),
                    col("Total Dist", 850, right),
                    col("Total Time", 900, right),
                    col("Color", 800, Qt::AlignHCenter),
                    hiddenColumn()};
        case CatalogKind::Shoe:
            return {col("Shoe", 2250),
                    col("Date", 700),
                    col("#Runs", 650, right),
                    col("Best", 650, right),
                    col("Worst", 650, right),
                    col("Total Dist", 850, right),
                    col("Total Time", 900, right),
                    hiddenColumn()};
    }
    // Reached only for a kind value outside the four enumerators.
    return {};
}

QStringList pickerRowCells(const CatalogItem& c) {
    const QString runs = QString::number(c.noRuns);
    switch (c.kind) {
        case CatalogKind::Course: {
            QStringList cells{c.name,     c.distance, runs,       c.lastPace,
                              c.lastTime, c.bestTime, c.worstTime};
            // A course without a route has no route cell.
            if (!c.route.isEmpty()) cells << fromStoredText(c.route).replace(u'\n', u' ');
            return cells;
        }
        case CatalogKind::Milestone:
            // Cells follow the captions Place, Dist, #Runs, Best, Worst, Last Time; the two hidden
            // columns get no cells.
            return {c.name, c.distance, runs, c.bestTime, c.worstTime, c.lastTime};
        case CatalogKind::Type:
            // For types, Best and Worst hold paces rather than times, and Color holds the display
            // text that typeLook splits.
            return {c.name, runs, c.bestPace, c.worstPace, c.distance, c.totalTime, c.display};
        case CatalogKind::Shoe:
            return {c.name,      values::shortDateText(c.date),
                    runs,        c.bestPace,
                    c.worstPace, c.distance,
                    c.totalTime};
    }
    return {};
}

int PickerList::find(const QString& text) const {
    for (size_t i = 0; i < rows.size(); ++i) {
        // The match is exact and case-sensitive; when names repeat, the earliest row wins.
        if (PickerNames.at(qsizetype(i)) == text) return int(i);
    }
    return -1;
}

int PickerList::positionOf(qint64 id) const {
    // Id 0 stands for no item (chosenId returns 0 when nothing is chosen), so it never matches a
    // row.
    if (id == 0) return -1;
    for (size_t i = 0; i < PickerIds.size(); ++i) {
        if (PickerIds[i] == id) return int(i);
    }
    return -1;
}

PickerList readPickerList(const Logbook& log, CatalogKind kind) {
    PickerList list;
    list.kind = kind;
    for (const CatalogItem& item : log.catalogItems(kind)) {
        // Each default item overwrites defaultName, so the last one marked default wins; with none
        // marked, it stays empty.
        if (item.isDefault) list.defaultName = item.name;
        // The three containers are pushed together, so one position indexes a row, its id and its
        // name alike.
        list.rows.push_back(pickerRowCells(item));
        list.PickerIds.push_back(item.id);
        list.PickerNames << item.name;
    }
    return list;
}

bool isNoItem(const QString& text) {
    return text.isEmpty() || text == QLatin1String(" ");
}

bool isNewName(CatalogKind kind, const QString& text) {
    // For a course, " " counts as a new name; for the other kinds it means no item.
    return kind == CatalogKind::Course ? !text.isEmpty() : !isNoItem(text);
}

QString completeTyped(const QString& typed, const QString& highlighted) {
    if (typed.isEmpty()) return highlighted;
    // The prefix is compared ignoring case: typed "gre" with "Green Loop" highlighted gives "Green
    // Loop", while typed "Park" stays "Park".
    if (highlighted.left(typed.size()).compare(typed, Qt::CaseInsensitive) == 0) return highlighted;
    return typed;
}

CatalogItem newCatalogItem(CatalogKind kind, const QString& name, const QDate& today) {
    CatalogItem item = CatalogItem::blank(kind, name);
    // Only a new course starts its last split seconds as "0".
    if (kind != CatalogKind::Course) item.secs = QStringLiteral("00");
    if (kind == CatalogKind::Shoe) {
        item.date = today;
        // A new shoe also gets a single-space remarks text.
        item.remarks = QStringLiteral(" ");
    }
    return item;
}

bool chooseByName(Logbook& log, PickerList& list, const QString& text, const QDate& today) {
    list.chosen = list.find(text);
    // Returns false both when the text already names a row (chosen is then set) and when it is not
    // a new name (chosen stays -1).
    if (list.chosen >= 0 || !isNewName(list.kind, text)) return false;
    log.insertCatalogItem(newCatalogItem(list.kind, text, today));
    // The list is replaced as a whole, since the insert can shift every position; chosen is then
    // looked up again by name.
    list = readPickerList(log, list.kind);
    list.chosen = list.find(text);
    return true;
}

TypeLook typeLook(const QString& display) {
    const qsizetype slash = display.indexOf(u'/');
    if (slash < 0) return {display, std::nullopt};
    // The text after the first slash is read by its leading number and rounded, so "Blue/7.6"
    // gives "Blue" with picture 8.
    return {display.left(slash), values::roundToInt(values::leadingNumber(display.mid(slash + 1)))};
}

std::optional<unsigned> calendarColour(const QString& name) {
    static const std::pair<const char*, unsigned> table[] = {
        {"Yellow", 0xFFFFC0}, {"Blue", 0xC0FFFF},   {"Red", 0xFFC0C0},
        {"Green", 0xC0FFC0},  {"Orange", 0xFFE0C0}, {"Purple", 0xFFC0FF},
    };
    for (const auto& [colour, rgb] : table) {
        // Names must match exactly, case included.
        if (name == QLatin1String(colour)) return rgb;
    }
    return std::nullopt;
}

LapEntry courseLap(const CatalogItem& course) {
    LapEntry lap;
    // The prefilled lap is always numbered "1".
    lap.lapText = QStringLiteral("1");
    lap.distance = values::leadingNumber(course.distance);
    // Hours are set only when they are non-zero, and minutes and seconds only when their text is
    // non-empty; otherwise the LapEntry defaults remain.
    if (values::leadingNumber(course.hrs) != 0)
        lap.hours = values::roundToInt(values::leadingNumber(course.hrs));
    if (!course.mins.isEmpty())
        lap.minutes = values::roundToInt(values::leadingNumber(course.mins));
    if (!course.secs.isEmpty())
        lap.seconds = values::roundToInt(values::leadingNumber(course.secs));
    if (!course.lastPace.isEmpty()) lap.pace = course.lastPace;
    return lap;
}

}  // namespace kestrun
