// A drop-down grid: a combo box whose list shows several columns with
// captions, as the search and the item picker use it for catalog items.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QStandardItemModel;

namespace kestrun {

struct GridColumn {
    QString caption;
    int twips = 1000;
    bool right = false;
    bool hidden = false;
};

// Makes `box` an editable drop-down grid with these columns; the text shown
// is column 0.
void setupDropGrid(QComboBox* box, const std::vector<GridColumn>& columns);
void clearDropGrid(QComboBox* box);
void addDropGridRow(QComboBox* box, const QStringList& cells);
QStandardItemModel* dropGridModel(QComboBox* box);

// The row whose name begins with the typed text, without regard to case;
// -1 when none does or the text is empty or a single blank.
int matchTypedName(const QComboBox* box, const QString& typed);
// Completes the typed text to that row's full name; returns the row.
int completeTypedName(QComboBox* box);

}  // namespace kestrun
