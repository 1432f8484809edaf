/*
 * Turns a QComboBox into a multi-column drop-down grid backed by a QStandardItemModel and a
 * QTreeView. setupDropGrid must run first. It builds or resets the columns and stores the
 * right-aligned column indexes as a "rightColumns" property on the view. addDropGridRow reads that
 * property to align new cells. matchTypedName and completeTypedName find and complete the row
 * whose column-0 text matches what was typed.
 */
#include "search/DropGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace kestrun {

void setupDropGrid(QComboBox* box, const std::vector<GridColumn>& columns) {
    auto* model = dropGridModel(box);
    // A plain combo box already has a one-column model and a list view.
    if (!qobject_cast<QTreeView*>(box->view())) {
        model = new QStandardItemModel(box);
        auto* view = new QTreeView(box);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setAllColumnsShowFocus(true);
        view->header()->setStretchLastSection(false);
        view->header()->setSectionsMovable(false);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setModel(model);
        box->setView(view);
        box->setModelColumn(0);
    }
    // clear() removes the rows and headers too, so old data does not survive a new column set.
    model->clear();
    model->setColumnCount(static_cast<int>(columns.size()));
    auto* view = static_cast<QTreeView*>(box->view());
    const int dpi = box->logicalDpiX();
    int width = 0;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridColumn& col = columns[c];
        auto* header = new QStandardItem(col.caption);
        header->setTextAlignment(col.right ? Qt::AlignRight | Qt::AlignVCenter
                                           : Qt::AlignLeft | Qt::AlignVCenter);
        model->setHorizontalHeaderItem(c, header);
        view->setColumnHidden(c, col.hidden);
        // Never narrower than the caption.
        const int pixels =
            std::max(col.twips * dpi / 1440,
                     view->header()->fontMetrics().horizontalAdvance(col.caption) + 16);
        view->setColumnWidth(c, pixels);
        // Only visible columns count toward the popup's minimum width.
        if (!col.hidden) width += pixels;
    }
    view->setProperty("rightColumns", [&] {
        QStringList right;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            if (columns[c].right) right << QString::number(c);
        return right;
    }());
    view->setMinimumWidth(width + 24);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

QStandardItemModel* dropGridModel(QComboBox* box) {
    return qobject_cast<QStandardItemModel*>(box->model());
}

void clearDropGrid(QComboBox* box) {
    // Rows are removed but the columns and captions stay; without a QStandardItemModel only the
    // selection and text are cleared.
    if (auto* model = dropGridModel(box)) model->removeRows(0, model->rowCount());
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void addDropGridRow(QComboBox* box, const QStringList& cells) {
    auto* model = dropGridModel(box);
    // Does nothing before setupDropGrid has installed a QStandardItemModel.
    if (!model) return;
    const QStringList right = box->view()->property("rightColumns").toStringList();
    QList<QStandardItem*> row;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Missing cells become empty text and extra cells are ignored; the column count comes from
        // the model.
        auto* item = new QStandardItem(cells.value(c));
        item->setEditable(false);
        if (right.contains(QString::number(c)))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row << item;
    }
    // Adding a row must not pick it.
    const int current = box->currentIndex();
    const QString text = box->currentText();
    model->appendRow(row);
    // Appending to an empty list can make the combo select the new row, so the earlier index and
    // typed text are put back.
    if (box->currentIndex() != current) {
        box->setCurrentIndex(current);
        box->setEditText(text);
    }
}

int matchTypedName(const QComboBox* box, const QString& typed) {
    // Empty text and a single blank match nothing.
    if (typed.isEmpty() || typed == QLatin1String(" ")) return -1;
    // MatchFixedString compares the whole text without regard to case, so an exact match wins over
    // a prefix match.
    const int exact = box->findText(typed, Qt::MatchFixedString);
    if (exact >= 0) return exact;
    // Otherwise the first row in order whose start equals the typed text wins, e.g. "ma" against
    // "Main St" then "Maple" gives row 0.
    for (int r = 0; r < box->count(); ++r)
        if (box->itemText(r).left(typed.size()).compare(typed, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

int completeTypedName(QComboBox* box) {
    const QString typed = box->currentText();
    const int row = matchTypedName(box, typed);
    if (row >= 0) {
        box->setCurrentIndex(row);
        // The edit text takes the row's full text, so the typed prefix is replaced by the full
        // name.
        box->setEditText(box->itemText(row));
    }
    // When nothing matches, -1 is returned and the box is left as it was.
    return row;
}

}  // namespace kestrun
