/*
 * Runs the picker for one catalog, chosen by a `kind` of -1 to -4, with two modes. In single mode
 * the drop grid RList offers one item with any of four comparisons. In several mode a table with a
 * tick column lets many items be chosen, with "=" or "<>" only. fill() rebuilds the shown widget
 * whenever the mode changes. result() turns the choice into an ItemPick after "Search" has stored
 * the comparison in picked_.
 */
#include "search/Search_Table.h"

#include "logbook/ListFilter.h"
#include "logbook/Search.h"
#include "search/DropGrid.h"
#include "search/Placement.h"
#include "ui/AppState.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui_Search_Table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace kestrun {

namespace {

// The caption, field and name column heading for one catalog.
struct Filling {
    CatalogKind catalog;
    const char* caption;
    const char* field;
    const char* nameColumn;
};

const Filling& fillingFor(int kind) {
    static const Filling fillings[] = {
        {CatalogKind::Course, "Select a Course", "Course", "Course"},
        {CatalogKind::Type, "Select a Type of Run", "Type", "Type"},
        {CatalogKind::Shoe, "Select a Pair of Shoes", "Shoe", "Shoe"},
        {CatalogKind::Milestone, "Select a Milestone", "Milestone", "Place"},
    };
    // -1 gives Course, -2 Type, -3 Shoe and -4 Milestone; any other kind falls back to Course.
    const int index = kind <= -1 && kind >= -4 ? -kind - 1 : 0;
    return fillings[index];
}

// The name column comes first and the hidden Id column last; the order must match rowFor, since
// cells are placed by index.
std::vector<GridColumn> columnsFor(CatalogKind catalog, const QString& nameColumn) {
    std::vector<GridColumn> columns{{nameColumn, 2500, false}};
    switch (catalog) {
        case CatalogKind::Course:
            columns.insert(columns.end(), {{QStringLiteral("Dist"), 550, true},
                                           {QStringLiteral("#Runs"), 650, true},
                                           {QStringLiteral("Last Pace"), 850, true},
                                           {QStringLiteral("Last Time"), 850, true}});
            break;
        case CatalogKind::Milestone:
            columns.insert(columns.end(), {{QStringLiteral("Dist"), 550, true},
                                           {QStringLiteral("#Runs"), 650, true},
                                           {QStringLiteral("Last Time"), 850, true}});
            break;
        case CatalogKind::Type:
        case CatalogKind::Shoe:
            columns.insert(columns.end(), {{QStringLiteral("#Runs"), 650, true},
                                           {QStringLiteral("Total Dist"), 850, true},
                                           {QStringLiteral("Total Time"), 850, true}});
            break;
    }
    columns.push_back({QStringLiteral("Id"), 0, false, true});
    return columns;
}

QStringList rowFor(const CatalogItem& item) {
    const QString id = QString::number(item.id);
    const QString runs = QString::number(item.noRuns);
    switch (item.kind) {
        case CatalogKind::Course:
            return {item.name, item.distance, runs, item.lastPace, item.lastTime, id};
        case CatalogKind::Milestone:
            return {item.name, item.distance, runs, item.lastTime, id};
        case CatalogKind::Type:
        case CatalogKind::Shoe:
            break;
    }
    // Type and Shoe rows fill the "Total Dist" column from `distance`.
    return {item.name, runs, item.distance, item.totalTime, id};
}

}  // namespace

Search_Table::Search_Table(const Session& session, int kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      ui_(std::make_unique<Ui::Search_Table>()) {
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    const Filling& f = fillingFor(kind);
    catalog_ = f.catalog;
    field_ = QString::fromLatin1(f.field);
    nameColumn_ = QString::fromLatin1(f.nameColumn);
    setWindowTitle(QString::fromLatin1(f.caption));
    ui_->Label1->setText(QString::fromLatin1(f.caption));
    setupDropGrid(ui_->RList, {});
    // The table selects whole rows and its text cannot be edited; only the ticks change.
    ui_->Grid->verticalHeader()->hide();
    ui_->Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_->Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->Grid->hide();

    connect(ui_->Option1, &QRadioButton::clicked, this, [this] { setSeveral(false); });
    connect(ui_->Option2, &QRadioButton::clicked, this, [this] { setSeveral(true); });
    // The comparison is read at the click, before accept, so result() sees it.
    connect(ui_->cmdSearch, &QPushButton::clicked, this, [this] {
        picked_ = pickedOperator();
        accept();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        // Cancel clears the typed name and goes back to single mode, which refills the list,
        // before closing.
        ui_->RList->setEditText(QString());
        setSeveral(false);
        reject();
    });
    connect(ui_->RList, QOverload<int>::of(&QComboBox::activated), this,
            [this] { ui_->cmdSearch->setFocus(); });
    EnterAsTab::install(this);
    qApp->installEventFilter(this);
    ui_->RList->installEventFilter(this);
    // Filled at construction, so the list is ready before the dialog shows.
    fill();
}

Search_Table::~Search_Table() {
    qApp->removeEventFilter(this);
}

std::optional<ItemPick> Search_Table::Sel(const Session& session, QWidget* parent, int kind) {
    Search_Table picker(session, kind, parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.result();
}

std::optional<ItemPick> Search_Table::result() {
    if (!several_) {
        // Completes a partly typed name first; an empty name gives none. The third value is the
        // grid's current row.
        completeTypedName(ui_->RList);
        const QString text = ui_->RList->currentText();
        if (text.isEmpty()) return std::nullopt;
        return ItemPick{PickedItems(text), picked_, ui_->RList->currentIndex()};
    }
    QStringList names;
    for (int r = 0; r < ui_->Grid->rowCount(); ++r) {
        const QTableWidgetItem* tick = ui_->Grid->item(r, 0);
        if (!tick || tick->checkState() != Qt::Checked) continue;
        // Column 1 holds the name, after the tick column.
        names << ui_->Grid->item(r, 1)->text();
    }
    const PickedItems picked = pickedItemsValue(field_, picked_, names);
    if (picked.value.isEmpty()) return std::nullopt;
    // The third value is the number of ticked names.
    return ItemPick{picked, picked_, static_cast<int>(names.size())};
}

void Search_Table::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeLeftOfPanel(this);
    ui_->Search1->setChecked(true);
    ui_->Option1->setChecked(true);
    // A reopening in several mode goes back to single mode, which refills the list.
    if (several_) setSeveral(false);
    ui_->RList->setFocus();
}

QString Search_Table::pickedOperator() const {
    if (ui_->Search2->isChecked()) return QStringLiteral("<>");
    if (ui_->Search3->isChecked()) return QStringLiteral(">");
    if (ui_->Search4->isChecked()) return QStringLiteral("<=");
    return QStringLiteral("=");
}

void Search_Table::setSeveral(bool several) {
    several_ = several;
    ui_->Option1->setChecked(!several);
    ui_->Option2->setChecked(several);
    ui_->Grid->setVisible(several);
    ui_->RList->setVisible(!several);
    // Several mode hides ">" and "<=", and checks "=", so only "=" or "<>" remain.
    ui_->Search3->setVisible(!several);
    ui_->Search4->setVisible(!several);
    if (several) ui_->Search1->setChecked(true);
    // The two modes show different widgets, so the one now in view is rebuilt.
    fill();
}

void Search_Table::fill() {
    const std::vector<GridColumn> columns = columnsFor(catalog_, nameColumn_);
    std::vector<CatalogItem> items;
    // Without an open log, or after a reported read failure, the list stays empty.
    if (session_.LogDb) {
        try {
            items = catalogByName(session_.LogDb->catalogItems(catalog_));
        } catch (const Error& e) {
            tellFailure(this, e, {{}, QMessageBox::Critical});
        }
    }
    if (!several_) {
        setupDropGrid(ui_->RList, columns);
        for (const CatalogItem& item : items) addDropGridRow(ui_->RList, rowFor(item));
        return;
    }
    QTableWidget* grid = ui_->Grid;
    grid->clear();
    // One extra column for the ticks.
    grid->setColumnCount(static_cast<int>(columns.size()) + 1);
    grid->setRowCount(static_cast<int>(items.size()));
    const int dpi = logicalDpiX();
    QStringList headers{QStringLiteral("Pick")};
    // Twips become pixels by dpi / 1440: at 96 dpi 500 twips give 33 pixels.
    grid->setColumnWidth(0, 500 * dpi / 1440);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        headers << columns[c].caption;
        // A 2500-twip column at 96 dpi is 166 pixels, but never narrower than its caption plus 16;
        // the Id column is then hidden.
        grid->setColumnWidth(
            c + 1,
            std::max(columns[c].twips * dpi / 1440,
                     grid->horizontalHeader()->fontMetrics().horizontalAdvance(columns[c].caption) +
                         16));
        grid->setColumnHidden(c + 1, columns[c].hidden);
    }
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
        auto* tick = new QTableWidgetItem;
        // Checkable and enabled only, so a click toggles the tick and the cell has no text to
        // edit.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        grid->setItem(r, 0, tick);
        const QStringList cells = rowFor(items[r]);
        // Cell c lines up with columns[c] and is placed one column to the right.
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (columns[c].right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c + 1, item);
        }
    }
}

bool Search_Table::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == ui_->RList) {
        completeTypedName(ui_->RList);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* widget = qobject_cast<QWidget*>(watched);
        // With the popup closed, Enter completes the name and presses "Search", which also stores
        // the comparison; with it open, Enter passes to the combo box.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget && widget->hasFocus() &&
            (widget == ui_->RList || widget == ui_->RList->lineEdit()) &&
            !ui_->RList->view()->isVisible()) {
            completeTypedName(ui_->RList);
            ui_->cmdSearch->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrun
