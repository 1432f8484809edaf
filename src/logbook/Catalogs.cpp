/*
 * Turns catalog form boxes into items and saves them. The catalogs are types, shoes, courses and
 * milestones; calendar events and the deletion of catalog items, events and a day's record are
 * handled too. catalogItemToSave builds the item from the loaded item and the boxes.
 * saveCatalogItem then writes it in one transaction, along with the single default flag and the
 * name copies that runs keep. Deleting a catalog item first checks that no run refers to it. The
 * event kinds table gives each kind's number, display text, colour and line captions.
 */
#include "logbook/Catalogs.h"

#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"

namespace kestrun {

// ------------------------------------------------------------ catalog items

const std::vector<CatalogTextField>& catalogTextFields() {
    using I = CatalogItem;
    using B = CatalogBoxes;
    // Built once on first use. Each entry maps a stored field name to a CatalogItem member and,
    // when a form box exists for it, to a CatalogBoxes member; a null box pointer means there is
    // no box.
    static const std::vector<CatalogTextField> fields = {
        {"Distance", &I::distance, &B::distance},
        {"BestTime", &I::bestTime, &B::bestTime},
        {"WorstTime", &I::worstTime, &B::worstTime},
        {"LastTime", &I::lastTime, &B::lastTime},
        {"LastPace", &I::lastPace, &B::lastPace},
        {"BestPace", &I::bestPace, &B::bestPace},
        {"WorstPace", &I::worstPace, &B::worstPace},
        {"TotalTime", &I::totalTime, &B::totalTime},
        {"Hrs", &I::hrs, nullptr},
        {"mins", &I::mins, nullptr},
        {"secs", &I::secs, nullptr},
        {"route", &I::route, nullptr},
        {"Map", &I::map, nullptr},
        {"Display", &I::display, nullptr},
        {"Remarks", &I::remarks, nullptr},
    };
    return fields;
}

// Case-insensitive, so "distance" finds "Distance"; returns null for an unknown name.
const CatalogTextField* catalogTextField(const QString& field) {
    for (const CatalogTextField& f : catalogTextFields())
        if (field.compare(QLatin1String(f.field), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

CatalogItem catalogItemToSave(CatalogKind kind, bool adding, const CatalogItem& loaded,
                              const CatalogBoxes& boxes) {
    // Courses and milestones form one group and every other kind the other; only courses also
    // write lastPace and map.
    const bool timed = kind == CatalogKind::Course || kind == CatalogKind::Milestone;
    CatalogItem item;
    if (timed) {
        // Numbers typed while adding are not used: a new item starts blank.
        item = adding ? CatalogItem::blank(kind, boxes.name) : loaded;
        if (!adding) {
            // The cast to int drops any fraction of the leading number.
            item.noRuns = static_cast<int>(values::leadingNumber(boxes.noRuns));
            item.distance = boxes.distance;
            item.lastTime = boxes.lastTime;
            item.bestTime = boxes.bestTime;
            item.worstTime = boxes.worstTime;
            if (kind == CatalogKind::Course) item.lastPace = boxes.lastPace;
        }
        item.route = toStoredText(boxes.description);
        // An empty map box keeps the map of the loaded item.
        if (kind == CatalogKind::Course && !boxes.map.isEmpty()) item.map = boxes.map;
    } else {
        // Types and shoes write their statistics boxes in both modes.
        if (adding) {
            item = CatalogItem{};
            item.hrs.clear();
            item.mins.clear();
            item.secs.clear();
        } else {
            item = loaded;
        }
        item.noRuns = static_cast<int>(values::leadingNumber(boxes.noRuns));
        // An empty distance box is stored as "0".
        item.distance = boxes.distance.isEmpty() ? QStringLiteral("0") : boxes.distance;
        item.totalTime = boxes.totalTime;
        item.bestPace = boxes.bestPace;
        item.worstPace = boxes.worstPace;
        item.remarks = toStoredText(boxes.description);
        // A type writes its display text from the colour and image tag; the other kinds write the
        // date box instead.
        if (kind == CatalogKind::Type)
            item.display = typeDisplayText(boxes.colour, boxes.imageTag);
        else
            item.date = boxes.date;
    }
    // Kind, name and default flag always come from the boxes. The id is zeroed when adding, so the
    // insert creates a new item.
    item.kind = kind;
    item.name = boxes.name;
    item.isDefault = boxes.isDefault;
    if (adding) item.id = 0;
    return item;
}

qint64 saveCatalogItem(Logbook& book, const CatalogItem& item, bool adding,
                       const QString& nameAtLoad) {
    const Database& db = book.db();
    const QString table = catalogTable(item.kind);
    Transaction tx(db);
    // At most one item of a catalog carries the flag.
    if (item.isDefault)
        db.prepare(QStringLiteral("UPDATE %1 SET \"Default\" = 0").arg(table)).run();
    qint64 id = item.id;
    if (adding) {
        id = book.insertCatalogItem(item);
    } else {
        book.updateCatalogItem(item);
    }
    // Runs keep a copy of the name; a new name reaches every one of them.
    if (adding || item.name != nameAtLoad) {
        Statement st =
            db.prepare(QStringLiteral("UPDATE runs SET %1 = ? WHERE %2 = ?")
                           .arg(catalogRunNameField(item.kind), catalogRunIdField(item.kind)));
        // The table and column names come from the item's kind. When adding, this reaches only the
        // runs that already carry the new id.
        st.bind(1, item.name).bind(2, id);
        st.run();
    }
    tx.commit();
    return id;
}

// Splits at the first slash, so "Green/12" gives "Green" and "12". Without a slash, the whole text
// is the first part and the second is empty.
TypeDisplay parseTypeDisplay(const QString& display) {
    const int slash = display.indexOf(QLatin1Char('/'));
    if (slash < 0) return {display, QString()};
    return {display.left(slash), display.mid(slash + 1)};
}

// An empty colour becomes "Yellow" and an empty tag gives the name alone, so parseTypeDisplay
// reads non-empty values back.
QString typeDisplayText(const QString& colour, const QString& imageTag) {
    const QString name = colour.isEmpty() ? QStringLiteral("Yellow") : colour;
    return imageTag.isEmpty() ? name : name + QLatin1Char('/') + imageTag;
}

// ------------------------------------------------------------------ events

const std::array<EventKind, 4>& eventKinds() {
    // The kinds are numbered 1 to 4 in this order. eventKindIndex returns the 0-based place, so
    // kind number = index + 1.
    static const std::array<EventKind, 4> kinds{{
        {1,
         "Calendar",
         0xFFFF00,
         "Calendar",
         {"Event's Title      (first line)", "Note 1", "Note 2"},
         false},
        {2,
         "Special",
         0xFF8000,
         "Special Event",
         {"Event's Title      (first line)", "Note 1", "Note 2"},
         false},
        {3,
         "Race",
         0x00FF00,
         "Race Goals",
         {"Race Name     / Distance", "Target Pace", "Target Time"},
         true},
        {4,
         "Goal",
         0x00FFFF,
         "Training Goals",
         {"Goal's Name     / Distance", "Target Pace", "Target Time"},
         true},
    }};
    return kinds;
}

// Exact, case-sensitive match of the display text; returns -1 when no kind matches.
int eventKindIndex(const QString& display) {
    const auto& kinds = eventKinds();
    for (int i = 0; i < 4; ++i)
        if (display == QLatin1String(kinds[i].display)) return i;
    return -1;
}

qint64 saveEvent(Logbook& book, const SpecialEvent& event, bool noneWhenEmpty) {
    SpecialEvent e = event;
    // An invalid date keeps the event's own month.
    if (e.date.isValid()) e.month = e.date.month();
    if (noneWhenEmpty && e.remarks.isEmpty()) e.remarks = QStringLiteral("None");
    const Database& db = book.db();
    Transaction tx(db);
    qint64 id = e.id;
    // Id 0 inserts a new event; any other id updates every column of that row.
    if (id == 0) {
        id = book.insertEvent(e);
    } else {
        Statement st = db.prepare(
            QStringLiteral("UPDATE Events SET Date = ?, Month = ?, Repeat = ?, SpecialEvent = ?, "
                           "Display = ?, Color = ?, Line1 = ?, Line2 = ?, Line3 = ?, Remarks = ? "
                           "WHERE Id = ?"));
        // An invalid date is bound as an empty QVariant.
        st.bind(1, e.date.isValid() ? QVariant(dateToStored(e.date)) : QVariant());
        st.bind(2, e.month).bind(3, e.repeat ? 1 : 0).bind(4, e.specialEvent);
        st.bind(5, e.display).bind(6, e.color).bind(7, e.line1).bind(8, e.line2);
        st.bind(9, e.line3).bind(10, e.remarks).bind(11, id);
        st.run();
    }
    tx.commit();
    return id;
}

// ---------------------------------------------------------------- deleting

InUse inUseCheck(const Logbook& book, CatalogKind kind, qint64 id, const QString& name) {
    InUse result;
    // The quote, then a space, opens the item name. Each run that runsOf returns adds one line
    // with its number and short date.
    result.itemName = QStringLiteral("' ") + name + QStringLiteral("' from '") +
                      catalogTable(kind) + QLatin1Char('\'');
    for (const Run& run : book.runsOf(kind, id)) {
        result.runs << QStringLiteral("Run #") + QString::number(run.runNo) +
                           QStringLiteral(" on date = ") + values::shortDateText(run.date);
    }
    return result;
}

bool deleteCatalogItem(Logbook& book, CatalogKind kind, qint64 id) {
    const Database& db = book.db();
    Transaction tx(db);
    // Checked inside the transaction, so no run can take the item meanwhile.
    Statement used = db.prepare(
        QStringLiteral("SELECT 1 FROM runs WHERE %1 = ? LIMIT 1").arg(catalogRunIdField(kind)));
    used.bind(1, id);
    // A referring run returns false with nothing deleted and the transaction not committed.
    if (used.step()) return false;
    Statement st =
        db.prepare(QStringLiteral("DELETE FROM %1 WHERE Id = ?").arg(catalogTable(kind)));
    st.bind(1, id);
    st.run();
    tx.commit();
    return true;
}

void deleteEvent(Logbook& book, qint64 id) {
    // Opens no transaction of its own; called from deleteDayRecord, it runs inside that one.
    Statement st = book.db().prepare(QStringLiteral("DELETE FROM Events WHERE Id = ?"));
    st.bind(1, id);
    st.run();
}

DayDeletion deleteDayRecord(Logbook& book, const QDate& date) {
    const Database& db = book.db();
    Transaction tx(db);
    DayDeletion done;
    // Deletes at most one record: the run with the lowest number on the date, else the event with
    // the lowest id. When neither exists, the result is left at its default.
    Statement run =
        db.prepare(QStringLiteral("SELECT Run FROM runs WHERE Date = ? ORDER BY Run LIMIT 1"));
    run.bind(1, dateToStored(date));
    if (run.step()) {
        done = {DayDeletion::Run, run.integer(0)};
        deleteRun(book, done.id);
    } else {
        Statement ev =
            db.prepare(QStringLiteral("SELECT Id FROM Events WHERE Date = ? ORDER BY Id LIMIT 1"));
        ev.bind(1, dateToStored(date));
        if (ev.step()) {
            done = {DayDeletion::Event, ev.integer(0)};
            deleteEvent(book, done.id);
        }
    }
    tx.commit();
    return done;
}

}  // namespace kestrun
