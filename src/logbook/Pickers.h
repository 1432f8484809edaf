// The four catalog pickers of the run entry screen: their rows and columns,
// choosing an item by its typed name, completing a typed prefix, making a
// new catalog item from a typed name, and what a chosen item prefills.
#pragma once

#include "logbook/LapSheet.h"
#include "logbook/Logbook.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kestrun {

struct PickerColumn {
    QString caption;
    int widthTwips = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool hidden = false;
};

// The columns of a picker's list, in order (hidden columns included).
std::vector<PickerColumn> pickerColumns(CatalogKind kind);

// A picker's list: rows of cells, PickerIds and PickerNames by position,
// the default name, and the chosen position (-1 for none).
struct PickerList {
    CatalogKind kind = CatalogKind::Course;
    std::vector<QStringList> rows;
    std::vector<qint64> PickerIds;
    QStringList PickerNames;
    QString defaultName;
    int chosen = -1;

    // Position of the first row whose name equals the text exactly, or -1.
    int find(const QString& text) const;
    // Position of an id, or -1.
    int positionOf(qint64 id) const;
    qint64 chosenId() const { return chosen >= 0 ? PickerIds[size_t(chosen)] : 0; }
};

// Fills a picker from its catalog: default first, then by name. The default
// name is the last row marked default.
PickerList readPickerList(const Logbook& log, CatalogKind kind);

// The cell texts of one row in column order (a course without a route has
// no last cell).
QStringList pickerRowCells(const CatalogItem& item);

// Whether a typed text names an item to create when no row matches: any
// non-empty text for a course (" " included), for the others neither empty
// nor " ".
bool isNewName(CatalogKind kind, const QString& text);
// The empty text and " " choose no item.
bool isNoItem(const QString& text);

// Leaving a picker: a typed prefix of the highlighted name (ignoring case)
// completes to it, and an empty text takes it; anything else stays.
QString completeTyped(const QString& typed, const QString& highlighted);

// The catalog row made from a typed name, with the starting values of an
// item no run has used yet (shoes get today's date).
CatalogItem newCatalogItem(CatalogKind kind, const QString& name, const QDate& today);

// Chooses the row named by the text, creating the item first when the text
// is a new name (the list is then read again). Returns true when an item
// was created.
bool chooseByName(Logbook& log, PickerList& list, const QString& text, const QDate& today);

// The colour name and picture of a type's display text: "Green/12" is
// "Green" with picture 12; "Green" alone has no picture number.
struct TypeLook {
    QString colour;
    std::optional<int> picture;
};
TypeLook typeLook(const QString& display);

// Calendar colour of a colour name as 0xRRGGBB; none for a name not listed.
std::optional<unsigned> calendarColour(const QString& name);

// The first lap a course prefills: its distance and last time and pace.
LapEntry courseLap(const CatalogItem& course);

}  // namespace kestrun
