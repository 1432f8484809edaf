/*
 * Turns an editable combo box into a picker whose drop-down is a table. setKind installs a new
 * item model, with one column for each picker column of the kind, and a table view that selects
 * whole rows. showList then refills that model from a list that was read. showList needs setKind
 * to have run first, because it casts the current model and view back to the types setKind
 * created. Visible column widths grow to fit their heading and every cell, and the text typed
 * before the refill is put back afterwards.
 */
#include "runentry/CatalogPicker.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace kestrun {

namespace {

// The width a column needs to show its heading and every cell whole.
int wholeWidth(const QTableView& table, const QString& caption,
               const std::vector<QStringList>& rows, size_t col) {
    // The heading needs its caption's width plus the header's margin on each side.
    const QHeaderView* header = table.horizontalHeader();
    int needed = header->fontMetrics().horizontalAdvance(caption) +
                 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Each cell adds its focus frame margin plus one pixel, on both sides: a margin of 2 gives 2 ×
    // (2 + 1) = 6 extra pixels.
    const int margin =
        2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
    const QFontMetrics metrics = table.fontMetrics();
    for (const QStringList& cells : rows)
        needed = std::max(needed, metrics.horizontalAdvance(cells.value(qsizetype(col))) + margin);
    return needed;
}

}  // namespace

CatalogPicker::CatalogPicker(QWidget* parent) : QComboBox(parent) {
    // Typed names are never added to the list, and no completer is set.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void CatalogPicker::setKind(CatalogKind kind) {
    kind_ = kind;
    // The model is parented to the picker, so Qt deletes it with the picker.
    auto* model = new QStandardItemModel(0, int(pickerColumns(kind).size()), this);
    setModel(model);
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    setView(view);
    // The combo's current text and edit box come from column 0.
    setModelColumn(0);
}

void CatalogPicker::showList(const PickerList& list) {
    // Kept so it can be put back at the end, after clearing the model has changed the current
    // item.
    const QString text = currentText();
    const std::vector<PickerColumn> columns = pickerColumns(kind_);
    auto* model = static_cast<QStandardItemModel*>(this->model());
    // Signals stay blocked for the whole refill, so nothing connected to the picker sees the index
    // or text changes it causes.
    const QSignalBlocker block(this);
    // clear() also drops the header items and the column count, so both are set again before the
    // rows go in.
    model->clear();
    model->setColumnCount(int(columns.size()));
    for (size_t col = 0; col < columns.size(); ++col)
        model->setHorizontalHeaderItem(int(col), new QStandardItem(columns[col].caption));
    for (const QStringList& cells : list.rows) {
        QList<QStandardItem*> row;
        for (size_t col = 0; col < columns.size(); ++col) {
            auto* item = new QStandardItem(cells.value(qsizetype(col)));
            item->setTextAlignment(columns[col].alignment | Qt::AlignVCenter);
            item->setEditable(false);
            row << item;
        }
        model->appendRow(row);
    }
    auto* table = static_cast<QTableView*>(view());
    int width = 0;
    for (size_t col = 0; col < columns.size(); ++col) {
        // A hidden column still holds its cells but adds no width.
        table->setColumnHidden(int(col), columns[col].hidden);
        if (columns[col].hidden) continue;
        // Widths are given in twips (15 to a pixel), and grow to show every
        // heading and figure whole in the runner's font.
        const int columnWidth = std::max(columns[col].widthTwips / 15,
                                         wholeWidth(*table, columns[col].caption, list.rows, col));
        table->setColumnWidth(int(col), columnWidth);
        width += columnWidth;
    }
    // The last column is not stretched, so the popup's minimum width is the sum of the visible
    // columns plus 24 pixels.
    table->horizontalHeader()->setStretchLastSection(false);
    table->setMinimumWidth(width + 24);
    setEditText(text);
}

}  // namespace kestrun
