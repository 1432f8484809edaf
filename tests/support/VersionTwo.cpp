/*
 * Builds the three old databases in memory with the old files' column lists, and serves them to
 * the conversion by file name. Rows are given as field-name maps and laid out in each table's
 * column order. Replacing the user or options row rebuilds that database from empty, so it holds
 * one Preferences row; the options database keeps its shoes and types rows.
 */
#include "support/VersionTwo.h"

#include <QFileInfo>

namespace kestrun::test {

namespace {

const QStringList kUser = {"UserName", "stride",   "currentweight", "avepulse",
                           "lasttemp", "lasttime", "starttab"};
const QStringList kOptions = {"shoedate", "shoedesc",  "DefaultToday", "defaultLast", "field1",
                              "field2",   "field3",    "field4",       "field5",      "field6",
                              "use1",     "use2",      "use3",         "use4",        "use5",
                              "use6",     "UseWeight", "UsePedometer", "UseShoes",    "CalStart"};
const QStringList kCatalog = {"id", "Name", "dist", "secs", "mins", "Hrs", "worst", "best", "no"};
// Shoes and places extend the shared catalog columns; shoes has 11: the 9 catalog ones, then Date
// and Remarks.
const QStringList kShoes = kCatalog + QStringList{"Date", "Remarks"};
const QStringList kPlaces = kCatalog + QStringList{"Pace"};
const QStringList kRuns = {"id",      "date",     "Time",       "temp",    "weight",   "pulse",
                           "MsHrs",   "MsMins",   "MsSecs",     "Hrstot",  "disttot",  "mintot",
                           "sectot",  "calories", "steps",      "peddist", "Comments", "Milestone",
                           "pacetot", "Where",    "Milestones", "Runner",  "feeling"};
const QStringList kLaps = {"run", "Lap", "dist", "Pace", "Min", "Sec", "Hrs"};

// For each column, the map key matching it case-insensitively gives the value, and unmatched
// columns get an invalid QVariant (NULL). Keys that name no column are dropped. For example
// {"username": "Pat"} in user's Preferences gives "Pat" first, then six NULLs.
QVariantList ordered(const MemoryOldDatabase& db, const QString& table, const QVariantMap& f) {
    QVariantList values;
    const QStringList cols = db.columns(table);
    for (const QString& c : cols) {
        QVariant v;
        for (auto it = f.begin(); it != f.end(); ++it) {
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) v = it.value();
        }
        values << v;
    }
    return values;
}

}  // namespace

VersionTwo::VersionTwo() {
    user.addTable("Preferences", kUser);
    options.addTable("Preferences", kOptions);
    options.addTable("shoes", kShoes);
    options.addTable("types", kCatalog);
    log.addTable("places", kPlaces);
    log.addTable("milestones", kCatalog);
    log.addTable("runs", kRuns);
    log.addTable("laps", kLaps);
    setUser({{"UserName", " Pat Runner"},
             {"stride", 2.5},
             {"currentweight", "150"},
             {"avepulse", "60"},
             {"lasttemp", "65"},
             {"starttab", 3}});
    setOptions({{"shoedesc", "Trainers"},
                {"DefaultToday", -1},
                {"defaultLast", 0},
                {"field1", "Rain"},
                {"use1", -1},
                {"UseWeight", 0},
                {"UseShoes", -1}});
}

void VersionTwo::add(MemoryOldDatabase& db, const QString& table, const QVariantMap& fields) {
    db.addRow(table, ordered(db, table, fields));
}

// A fresh database replaces the old one because add only appends rows.
void VersionTwo::setUser(const QVariantMap& fields) {
    MemoryOldDatabase fresh;
    fresh.addTable("Preferences", kUser);
    user = fresh;
    add(user, "Preferences", fields);
}

void VersionTwo::setOptions(const QVariantMap& fields) {
    MemoryOldDatabase fresh;
    fresh.addTable("Preferences", kOptions);
    fresh.addTable("shoes", kShoes);
    fresh.addTable("types", kCatalog);
    // Copies the existing shoes and types rows column by column, so only the Preferences row
    // changes.
    for (const OldRow& r : options.rows("shoes")) {
        QVariantList v;
        for (const QString& c : kShoes) v << r.value(c);
        fresh.addRow("shoes", v);
    }
    for (const OldRow& r : options.rows("types")) {
        QVariantList v;
        for (const QString& c : kCatalog) v << r.value(c);
        fresh.addRow("types", v);
    }
    options = fresh;
    add(options, "Preferences", fields);
}

// The lambda captures this, so the fixture must outlive the opener. Only the lowercased file name
// counts, so any folder and any letter case match: "D:/old/KESTRUN.MDB" gets the log tables. Any
// other name throws OldDataError.
OldFileOpener VersionTwo::opener() const {
    return [this](const QString& path) -> std::unique_ptr<OldDatabase> {
        const QString name = QFileInfo(path).fileName().toLower();
        auto copy = std::make_unique<MemoryOldDatabase>();
        if (name == "kestrun.mdb")
            *copy = log;
        else if (name == "options.mdb")
            *copy = options;
        else if (name == "user.mdb")
            *copy = user;
        else
            throw OldDataError(QStringLiteral("The old file \"%1\" could not be read.").arg(name));
        return copy;
    };
}

}  // namespace kestrun::test
