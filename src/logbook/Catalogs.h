// Changing the catalogs and the special events: saving an item from its
// editor (default flag, rename into every run), saving an event, and
// deleting runs, items and events. Every write here is one transaction.
#pragma once

#include "logbook/Rows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kestrun {

class Logbook;

// ------------------------------------------------------------ catalog items

// What the editor's boxes hold when Save is pressed (texts as typed).
struct CatalogBoxes {
    QString name;
    QString distance;
    QString noRuns;
    QString lastPace;
    QString lastTime;
    QString bestTime;
    QString worstTime;
    QString totalTime;
    QString bestPace;
    QString worstPace;
    QString description;  // with "\n" line breaks
    QString map;          // courses: an empty box keeps the stored path
    QString colour;       // types: the colour name picked, empty for none
    QString imageTag;     // types: the picture number picked, empty for none
    QDate date;           // shoes
    bool isDefault = false;
};

// A catalog field held as text, with the member of the item and of the
// editor's boxes that hold it: the one mapping that reading, writing and
// editing an item go by.
struct CatalogTextField {
    const char* field;
    QString CatalogItem::*item;
    QString CatalogBoxes::*box;  // null where the editor has no statistics box for it
};
const std::vector<CatalogTextField>& catalogTextFields();
// Case-insensitive; null for a field not held as text (the name, "Default",
// NoRuns, a shoe's Date).
const CatalogTextField* catalogTextField(const QString& field);

// The record the editor writes: a new item starts from the blank markers of
// its catalog (types and shoes from nothing but their boxes); an edited one
// keeps its loaded fields and takes the boxes its catalog writes back.
CatalogItem catalogItemToSave(CatalogKind kind, bool adding, const CatalogItem& loaded,
                              const CatalogBoxes& boxes);

// Writes the item (adds it when `adding`), clears the default flag of every
// other item when it carries it, and copies a changed name into every run of
// the item. Returns the item's id. One transaction; throws DbError.
qint64 saveCatalogItem(Logbook& book, const CatalogItem& item, bool adding,
                       const QString& nameAtLoad);

// A type's Display "Green/12": the colour name and the picture tag ("" when
// the field holds no "/").
struct TypeDisplay {
    QString colour;
    QString imageTag;
    int picture() const { return imageTag.toInt(); }  // 0 for none
};
TypeDisplay parseTypeDisplay(const QString& display);
QString typeDisplayText(const QString& colour, const QString& imageTag);

// ------------------------------------------------------------------ events

struct EventKind {
    int color;            // the number stored in Color
    const char* display;  // the word stored in Display
    quint32 rgb;          // colour of the option and of the label
    const char* label;    // caption of the TypeEvent label
    std::array<const char*, 3> lines;
    bool convertible;  // races and goals become runs as they are
};
const std::array<EventKind, 4>& eventKinds();
// Index into eventKinds() of a Display word; -1 when it names no kind.
int eventKindIndex(const QString& display);

// Writes the event (adds it when id is 0); Month follows the date. With
// noneWhenEmpty an empty description is stored as "None". Returns the id.
qint64 saveEvent(Logbook& book, const SpecialEvent& event, bool noneWhenEmpty = true);

// ---------------------------------------------------------------- deleting

// The window that refuses to delete an item in use.
struct InUse {
    QString itemName;  // "' Racers' from 'Shoes'"
    QStringList runs;  // "Run #12 on date = 3/4/2001"
    bool empty() const { return runs.isEmpty(); }
};
InUse inUseCheck(const Logbook& book, CatalogKind kind, qint64 id, const QString& name);

// Deletes an item no run uses; false (and nothing deleted) when one does.
bool deleteCatalogItem(Logbook& book, CatalogKind kind, qint64 id);
void deleteEvent(Logbook& book, qint64 id);

// A run goes with its laps through deleteRun (SaveRun.h).

// What a Delete on a calendar day removed: the first run stored on that
// date, else the first event stored on it (an event that only repeats there
// from another year is not touched), else nothing.
struct DayDeletion {
    enum Kind { None, Run, Event } kind = None;
    qint64 id = 0;
};
DayDeletion deleteDayRecord(Logbook& book, const QDate& date);

}  // namespace kestrun
