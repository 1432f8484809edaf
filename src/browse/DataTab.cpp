/*
 * Drives the Data tab's six list grids, each found through slot in parallel arrays of grids,
 * models, captions, query texts, pending flags and last finished fills. Showing a list runs
 * showOnly for visibility and caption, then setList, which takes the query text from Lists,
 * empties the model and either reads it at once or marks it pending until showEvent. fill reads
 * rows under a busy dialog; on a cancel it puts back the list state, query and caption kept in
 * filled_ and reads that query again. Toolbar buttons, header clicks and the event filter's Enter,
 * double-click and context menu lead to editList, onNew, ListDel or setList, and the editors are
 * reached through DesktopApi.
 */
#include "browse/DataTab.h"

#include "browse/Deleting.h"
#include "browse/ListModel.h"
#include "browse/RecordedMenu.h"
#include "logbook/Clock.h"
#include "logbook/Condition.h"
#include "logbook/Logbook.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"
#include "ui/BusyDialog.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/ReadOnly.h"
#include "ui_DataTab.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTableView>

namespace kestrun {

namespace {

// Subtracts one from the ListId value to index the six per-list arrays; the constructor puts the
// grids in the same order, so each list finds its own grid and model.
int slot(ListId list) {
    return static_cast<int>(list) - 1;
}

// Runs, and any value not named here, falls to the run entry screen, so hasScreen(editorFor(list))
// also gates New and editing on the runs list.
Screen editorFor(ListId list) {
    switch (list) {
        case ListId::Courses:
            return Screen::CourseEditor;
        case ListId::Milestones:
            return Screen::MilestoneEditor;
        case ListId::Types:
            return Screen::TypeEditor;
        case ListId::Shoes:
            return Screen::ShoeEditor;
        case ListId::Events:
            return Screen::EventEditor;
        case ListId::Runs:
            break;
    }
    return Screen::RunEntry;
}

}  // namespace

// The order counts: grids_ is filled before setupGrid indexes it, the models exist before the runs
// model gets its 24-hour flag, and deleteAction_ is set before showOnly calls updateCommands,
// which enables Delete from it.
DataTab::DataTab(Session& session, Lists& lists, DesktopApi& desktop, QWidget* parent)
    : QWidget(parent),
      session_(session),
      lists_(lists),
      desktop_(desktop),
      ui_(std::make_unique<Ui::DataTab>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("DataTab"));
    grids_ = {ui_->runs,       ui_->Grid_Courses, ui_->Grid_Milestones,
              ui_->Grid_Types, ui_->Grid_Shoes,   ui_->Grid_Events};
    for (ListId list : allLists()) setupGrid(list);
    // The milestones list is narrow: it keeps a fixed width, centred.
    ui_->pageLayout->setAlignment(ui_->Grid_Milestones, Qt::AlignHCenter);
    setOptionalColumnsFromState();
    wireToolbar();
    // The default Delete action; setDeleteAction replaces it and re-enables the buttons to match.
    deleteAction_ = [this] { ListDel(); };
    showOnly(ListId::Runs);
    updateCommands();
}

DataTab::~DataTab() = default;

void DataTab::setOptionalColumnsFromState() {
    // Until setOptionalColumns gets a runner, the runs list takes its 24-hour flag from the
    // session's WeekStartsMonday value.
    models_[slot(ListId::Runs)]->setUse24Hour(session_.WeekStartsMonday);
}

void DataTab::setupGrid(ListId list) {
    QTableView* grid = grids_[slot(list)];
    // Parented to the tab, so Qt deletes the model along with it.
    auto* model = new ListModel(list, this);
    models_[slot(list)] = model;
    captions_[slot(list)] = listInfo(list).designCaption;
    grid->setModel(model);
    // Rows read later, as they come into view, report failures here as a critical message.
    connect(model, &ListModel::readFailed, this,
            [this](const QString& message) { showError(Error(message)); });
    // Row height is the font height plus 6 pixels: a 14-pixel font gives 20-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    // Clicks do not sort in the view; they go to onHeaderClicked, which may open the header menu
    // and always queries the list again.
    connect(header, &QHeaderView::sectionClicked, this,
            [this, list](int position) { onHeaderClicked(list, position); });
    // Keys arrive at the grid, but mouse and context menu events arrive at its viewport, so both
    // are filtered.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    applyColumnLayout(list);
}

void DataTab::applyColumnLayout(ListId list) {
    QTableView* grid = grids_[slot(list)];
    const auto& columns = models_[slot(list)]->columns();
    const int dpi = grid->logicalDpiX();
    for (const ListColumn& c : columns) {
        grid->setColumnHidden(c.position, !c.shown);
        // Widths are kept in twips, 1440 to the inch: 1440 twips at 96 dpi gives 96 pixels,
        // rounded down by the integer division.
        grid->setColumnWidth(c.position, c.width * dpi / 1440);
    }
}

void DataTab::wireToolbar() {
    connect(ui_->New, &QPushButton::clicked, this, &DataTab::onNew);
    // Goes through deleteAction_ at click time, so a replaced action takes effect without
    // rewiring.
    connect(ui_->ListDel, &QPushButton::clicked, this, [this] {
        if (deleteAction_) deleteAction_();
    });
    connect(ui_->ReDoTotals, &QPushButton::clicked, this, [this] {
        if (desktop_.hasScreen(Screen::ResetTotals)) desktop_.resetTotals(lists_.ListKind);
    });
    connect(ui_->Print_List, &QPushButton::clicked, this, [this] {
        if (desktop_.hasScreen(Screen::PrintOptions)) desktop_.openPrintOptions();
    });
    connect(ui_->btCalc, &QPushButton::clicked, this, [this] {
        if (desktop_.hasScreen(Screen::Calculator)) desktop_.openCalculator();
    });
    // Clears the sort and filter, then shows the list of the current ListMode afresh; for the runs
    // list the lifetime totals are asked for too.
    connect(ui_->All, &QPushButton::clicked, this, [this] {
        cleartots();
        const ListId list = listIdForMode(lists_.ListMode);
        displayList(list);
        if (list == ListId::Runs) desktop_.lifetimeTotals();
    });
    const std::pair<QPushButton*, ListId> buttons[] = {
        {ui_->List_Runs, ListId::Runs},
        {ui_->List_Courses, ListId::Courses},
        {ui_->List_Milestones, ListId::Milestones},
        {ui_->List_Types, ListId::Types},
        {ui_->List_Shoes, ListId::Shoes},
        {ui_->List_Events, ListId::Events},
    };
    for (const auto& [button, list] : buttons) {
        connect(button, &QPushButton::clicked, this, [this, list = list] {
            if (list != ListId::Runs) lists_.ListMode = listInfo(list).mode;
            // ListKind holds the ListId number, which ReDoTotals later hands to resetTotals.
            lists_.ListKind = static_cast<int>(list);
            cleartots();
            displayList(list);
        });
    }
}

void DataTab::updateCommands() {
    const ListId list = listIdForMode(lists_.ListMode);
    // New follows the editor of the list of ListMode, not necessarily the grid on screen.
    ui_->New->setEnabled(desktop_.hasScreen(editorFor(list)));
    ui_->ListDel->setEnabled(static_cast<bool>(deleteAction_));
    ui_->ReDoTotals->setEnabled(desktop_.hasScreen(Screen::ResetTotals));
    ui_->Print_List->setEnabled(desktop_.hasScreen(Screen::PrintOptions));
    ui_->btCalc->setEnabled(desktop_.hasScreen(Screen::Calculator));
}

// The row count check guards the empty new-record row below the last row, which the grid can make
// current.
void DataTab::ListDel() {
    const ListId list = listIdForMode(lists_.ListMode);
    const int row = currentRow(list);
    const ListModel& rows = *models_[slot(list)];
    if (row < 0 || row >= rows.rowCount()) return;
    if (list == ListId::Runs) {
        // The empty row at the end of the list carries no run.
        if (rows.text(row, 0) == QLatin1String("*") || rows.text(row, 0).trimmed().isEmpty())
            return;
        // Column 0 of the runs list holds the run's id.
        delrecordlist(session_, desktop_, this, rows.integer(row, 0));
        return;
    }
    // Other lists keep their id in the column named by listInfo; a blank or non-numeric id turns
    // into 0 through toLongLong.
    const qint64 id = rows.text(row, listInfo(list).idColumn).trimmed().toLongLong();
    // The list is read again only when deleteedit reports a deletion; column 0's text goes with it
    // for the prompt.
    if (deleteedit(session_, this, id, listInfo(list).mode, rows.text(row, 0))) displayList(list);
}

void DataTab::setDeleteAction(std::function<void()> action) {
    deleteAction_ = std::move(action);
    updateCommands();
}

QTableView* DataTab::grid(ListId list) const {
    return grids_[slot(list)];
}

ListModel* DataTab::model(ListId list) const {
    return models_[slot(list)];
}

int DataTab::currentRow(ListId list) const {
    const QModelIndex current = grids_[slot(list)]->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString DataTab::caption() const {
    return ui_->GridCaption->text();
}

void DataTab::showOnly(ListId list) {
    shown_ = list;
    for (ListId other : allLists()) grids_[slot(other)]->setVisible(other == list);
    ui_->GridCaption->setText(captions_[slot(list)]);
    // Focus is set only while the tab is on screen; showEvent reads a pending list and the runner
    // can use focusList later.
    if (isVisible()) grids_[slot(list)]->setFocus();
    updateCommands();
}

void DataTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The milestones list is 9000 twips wide, centred, or as wide as the page
    // allows.
    QTableView* milestones = ui_->Grid_Milestones;
    const QMargins margins = ui_->pageLayout->contentsMargins();
    const int available = width() - margins.left() - margins.right();
    // 9000 twips is 6.25 inches, 600 pixels at 96 dpi; it shrinks to the width available but never
    // below 100, so an available 450 gives 450 and an available 50 gives 100.
    milestones->setFixedWidth(std::max(100, std::min(available, 9000 * logicalDpiX() / 1440)));
}

void DataTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A search, a menu or a calendar may have turned ListMode to another
    // list: it shows with its own order and condition, not the former list's.
    const ListId current = listIdForMode(lists_.ListMode);
    if (current != shown_) displayList(current);
    updateCommands();
    // A list queried while out of sight is read now, on its first showing.
    if (pending_[slot(shown_)]) fill(shown_);
}

void DataTab::focusList() {
    grids_[slot(shown_)]->setFocus();
}

// ---------------------------------------------------------------- list state

void DataTab::cleartots() {
    // Qualified because this member hides the free function of the same name, which works on the
    // shared Lists.
    kestrun::cleartots(lists_);
}

// ---------------------------------------------------------------- showing

void DataTab::displayList(ListId list) {
    // showOnly comes first so shown_ already names this list when setList decides between reading
    // now and leaving it pending.
    showOnly(list);
    // Resets the order and condition for the list's mode before the query text is built.
    startList(list, lists_.ListMode, lists_);
    updateCommands();
    setList(list);
}

void DataTab::showCurrentList() {
    const ListId current = listIdForMode(lists_.ListMode);
    if (current != shown_) {
        displayList(current);
        return;
    }
    // Same list: startList is skipped, so the runs list keeps its order and condition.
    showOnly(current);
    setList(current);
}

void DataTab::DisplayRuns() {
    displayList(ListId::Runs);
}

void DataTab::setList(ListId list) {
    const ListQueryText query = lists_.queryFor(list);
    // Kept per list so fill and a later restore read the same query that was set here.
    queries_[slot(list)] = query.sql;
    setCaption(list, query.caption);

    // The rows of the former query go first, so a reload never holds two
    // lists. A list out of sight is read when it is shown: the runner who
    // starts on a calendar does not wait for the whole runs list.
    models_[slot(list)]->clear();
    if (isVisible() && shown_ == list)
        fill(list);
    else
        pending_[slot(list)] = true;

    // After a search on this list, the lifetime totals are refreshed.
    if (lists_.searchQueried(list)) desktop_.lifetimeTotals();
}

ListModel::DatabaseSource DataTab::logbookSource() const {
    // LogDb is looked up on each call, so a logbook closed after the rows were set yields null
    // rather than the old database.
    return [this]() -> const Database* { return session_.LogDb ? &session_.LogDb->db() : nullptr; };
}

void DataTab::setCaption(ListId list, const QString& caption) {
    captions_[slot(list)] = caption;
    if (shown_ == list) ui_->GridCaption->setText(caption);
}

void DataTab::fill(ListId list) {
    // Cleared first, so a failure does not leave the list to be read again on each showing.
    pending_[slot(list)] = false;
    ListModel* model = models_[slot(list)];
    model->clear();
    // With no logbook open the model stays empty and selectFirstRow finds no row.
    if (session_.LogDb) {
        BusyDialog busy(this);
        try {
            model->setRows(
                ListPages::read(session_.LogDb->db(), list, queries_[slot(list)], busy.progress()),
                logbookSource());
            if (list == ListId::Shoes)
                model->setShoeShares(progress::shoeShares(session_.LogDb->db()));
            // Recorded only after a read that finished, so a cancel always falls back to the last
            // good query.
            filled_[slot(list)] = Filled{lists_, queries_[slot(list)], captions_[slot(list)]};
        } catch (const QueryCancelled&) {
            // Hidden before the second read, which runs without a progress callback and so cannot
            // be cancelled.
            busy.hide();
            restoreFilled(list);
        } catch (const Error& e) {
            showError(e);
        }
    }
    // Runs after success, cancel or error alike.
    selectFirstRow(list);
}

// A cancelled query changes nothing: the list state, its caption and its rows
// are those of the last query that finished.
void DataTab::restoreFilled(ListId list) {
    const std::optional<Filled> before = filled_[slot(list)];
    if (!before) return;
    // Copies only the ListState part of Lists back, leaving its other members as they are.
    static_cast<ListState&>(lists_) = before->state;
    // The runs list's query is also held in Lists.RunsSql, where other screens read it.
    if (list == ListId::Runs) lists_.RunsSql = before->sql;
    queries_[slot(list)] = before->sql;
    setCaption(list, before->caption);
    // Read once more without a way out: it finished before, and the runner
    // must not be left with an empty list.
    try {
        models_[slot(list)]->setRows(ListPages::read(session_.LogDb->db(), list, before->sql),
                                     logbookSource());
    } catch (const Error& e) {
        showError(e);
    }
}

void DataTab::selectFirstRow(ListId list) {
    QTableView* grid = grids_[slot(list)];
    ListModel* model = models_[slot(list)];
    if (model->rowCount() > 0) {
        int row = 0;
        // ListPosition is the runs row that editruns remembered; with 25 rows, a position of 40 is
        // clamped to row 24.
        if (list == ListId::Runs && lists_.ListPosition > 0)
            row = std::min(lists_.ListPosition, model->rowCount() - 1);
        int column = 0;
        while (column + 1 < model->columnCount() && grid->isColumnHidden(column)) ++column;
        const QModelIndex current = model->index(row, column);
        grid->setCurrentIndex(current);
        // A restored row is centred; row 0 only needs to be visible.
        grid->scrollTo(current, row > 0 ? QAbstractItemView::PositionAtCenter
                                        : QAbstractItemView::EnsureVisible);
    }
}

void DataTab::setruns() {
    setList(ListId::Runs);
}

void DataTab::setOptionalColumns(const Runner& runner) {
    ListModel* model = models_[slot(ListId::Runs)];
    model->setColumns(runsColumnsFor(runner));
    model->setUse24Hour(runner.calStart);
    // Re-applied so widths and hidden columns follow the new column set.
    applyColumnLayout(ListId::Runs);
}

void DataTab::showError(const Error& error) {
    tellFailure(this, error, {{}, QMessageBox::Critical});
}

// ---------------------------------------------------------------- opening

void DataTab::editList(ListId list) {
    if (list == ListId::Runs) {
        editruns();
        return;
    }
    const Screen editor = editorFor(list);
    if (!desktop_.hasScreen(editor)) return;
    const int row = currentRow(list);
    const ListModel* model = models_[slot(list)];
    // No current row, or a blank id, opens the editor on a new record.
    const QString id = row >= 0 ? model->text(row, listInfo(list).idColumn).trimmed() : QString();
    // The list is read again only when the editor saved something.
    if (openEditor(list, id.isEmpty() ? std::nullopt : std::optional<qint64>(id.toLongLong())))
        setList(list);
}

bool DataTab::openEditor(ListId list, std::optional<qint64> id) {
    if (list == ListId::Events) {
        EventRequest request{std::nullopt, Clock::today(), false};
        if (id) request.EditEventId = EventId(*id);
        // Saved means the editor returned a value; events open on today's date.
        return desktop_.editEvent(request).has_value();
    }
    // Dereferenced without a check, so only lists whose mode maps to a catalog may reach this
    // line.
    CatalogRequest request{*catalogOfTable(listInfo(list).mode), std::nullopt, true};
    if (id) request.EditId = CatalogId(*id);
    return desktop_.editCatalogItem(request).has_value();
}

void DataTab::editruns() {
    if (!desktop_.hasScreen(Screen::RunEntry)) return;
    const int row = currentRow(ListId::Runs);
    const ListModel& rows = *models_[slot(ListId::Runs)];
    // A real run has text in column 1 and no "*" marker in column 0; anything else opens a new
    // run.
    const bool hasRun = row >= 0 && row < rows.rowCount() && !rows.text(row, 1).isEmpty() &&
                        rows.text(row, 0) != QLatin1String("*");
    // Remembered so selectFirstRow returns to this row after setruns reads the list again; no row
    // counts as 0.
    lists_.ListPosition = std::max(row, 0);
    // Refused before the main window is hidden, which would leave an empty desktop.
    if (writesRefused(session_, this)) return;
    desktop_.showMainWindow(false);
    QDate runDate;
    if (hasRun) {
        // Column 2 holds the run's date in its stored form.
        runDate = dateFromStored(rows.text(row, 2));
        desktop_.openRunEntry(RunRequest::existing(RunId(rows.integer(row, 0)), runDate));
    } else {
        // No run on this row: a new run dated today.
        desktop_.openRunEntry(RunRequest::newRun(Clock::today()));
    }
    // As from the calendars: the run may have moved to another day, which
    // the next painting of the year colours afresh.
    if (runDate.isValid()) desktop_.logbookChanged({.daysCleared = {runDate}});
    setruns();
}

void DataTab::onNew() {
    const ListId list = listIdForMode(lists_.ListMode);
    if (!desktop_.hasScreen(editorFor(list))) return;
    if (list == ListId::Runs) {
        // For runs no editor reply is awaited, so the list is not read again here.
        if (writesRefused(session_, this)) return;
        desktop_.showMainWindow(false);
        desktop_.openRunEntry(RunRequest::newRun(Clock::today()));
        return;
    }
    // A new event starts on today's date.
    if (openEditor(list, std::nullopt)) setList(list);
}

// ---------------------------------------------------------------- grid events

void DataTab::onHeaderClicked(ListId list, int position) {
    const auto& columns = models_[slot(list)]->columns();
    if (position < 0 || position >= static_cast<int>(columns.size())) return;
    // Without the header menu a click still moves to the first row and queries again.
    if (desktop_.hasHeaderMenu()) {
        // A default order is dropped as soon as the runner starts to sort or
        // filter; user orders start with " [".
        if (lists_.SortOrder.mid(1, 1) != QLatin1String("[")) lists_.SortOrder.clear();
        desktop_.showHeaderMenu(HeaderClick{position, columns[position].field,
                                            headerKindCode(list, position),
                                            columns[position].caption});
    }
    // The new query starts at the top instead of the remembered row.
    lists_.ListPosition = 0;
    setList(list);
}

bool DataTab::eventFilter(QObject* watched, QEvent* event) {
    // Finds the grid or viewport the event belongs to among all six lists.
    for (ListId list : allLists()) {
        QTableView* grid = grids_[slot(list)];
        if (watched == grid && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editList(list);
                // Consumed so the grid does not also move to the next row.
                return true;
            }
        } else if (list == ListId::Runs && watched == grid->viewport() &&
                   event->type() == QEvent::ContextMenu) {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            const QModelIndex index = grid->indexAt(menu->pos());
            // Returning false leaves events off a row, or on the "*" row, to the default handling.
            if (!index.isValid()) return false;
            grid->setCurrentIndex(index);
            const ListModel& rows = *models_[slot(ListId::Runs)];
            const int row = index.row();
            if (row >= rows.rowCount() || rows.text(row, 0) == QLatin1String("*")) return false;
            popUpRecordedMenu(session_, desktop_, grid, RunId(rows.integer(row, 0)),
                              menu->globalPos());
            return true;
        } else if (watched == grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            // Below the last row stands the grid's empty new-record row.
            if (index.isValid())
                grid->setCurrentIndex(index);
            else
                grid->setCurrentIndex({});
            editList(list);
            return true;
        }
    }
    // Events not handled above go on to QWidget's handling.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrun
