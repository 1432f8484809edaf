/*
 * Runs the Search Options dialog. The user picks one of four catalogs (Option1 to Option4) and an
 * item in the drop grid, or other fields (Option6) with a field in List1 and a typed value, plus a
 * comparison from Search1 to Search4. search() passes the choice to searchCatalogItem or
 * searchOtherField, which write it into the Lists state, then re-queries the runs list and
 * accepts. showEvent resets the choices on each opening. An application-wide event filter turns
 * Enter into a search.
 */
#include "search/Run_Search.h"

#include "logbook/Search.h"
#include "search/DropGrid.h"
#include "search/Placement.h"
#include "ui/AppState.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui_Run_Search.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace kestrun {

namespace {

const QString kTitle = QStringLiteral("Search Options");

}  // namespace

// The window flags ask for a title bar only, so the dialog's buttons are the usual ways to close
// it.
Run_Search::Run_Search(Session& session, Lists& lists, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session),
      lists_(lists),
      ui_(std::make_unique<Ui::Run_Search>()) {
    ui_->setupUi(this);
    // The dialog resizes itself to its layout as panels are hidden and shown, and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setupDropGrid(ui_->SearchList, {});
    ui_->SearchInfo->hide();
    ui_->List1->hide();
    ui_->Label2->hide();
    ui_->Label2->setMaximumWidth(320);

    // Option1 to Option4 each fix one catalog; Option6, connected below, switches to the other
    // fields.
    const std::pair<QRadioButton*, CatalogKind> catalogs[] = {
        {ui_->Option1, CatalogKind::Course},
        {ui_->Option2, CatalogKind::Milestone},
        {ui_->Option3, CatalogKind::Type},
        {ui_->Option4, CatalogKind::Shoe},
    };
    for (const auto& [button, kind] : catalogs)
        connect(button, &QRadioButton::clicked, this, [this, kind = kind] { chooseCatalog(kind); });
    connect(ui_->Option6, &QRadioButton::clicked, this, &Run_Search::chooseOtherFields);
    connect(ui_->List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickField(ui_->List1->row(item)); });
    connect(ui_->cmdSearch, &QPushButton::clicked, this, &Run_Search::search);
    // The "Clear Last Search" button.
    connect(ui_->cmdExit, &QPushButton::clicked, this, &Run_Search::clearLastSearch);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the list moves on to "Search".
    connect(ui_->SearchList, QOverload<int>::of(&QComboBox::activated), this,
            [this] { ui_->cmdSearch->setFocus(); });

    EnterAsTab::install(this);
    // Installed after Enter-as-Tab, so it sees Enter first.
    qApp->installEventFilter(this);
    // Watches the drop grid itself, so leaving it completes a partly typed name.
    ui_->SearchList->installEventFilter(this);
}

Run_Search::~Run_Search() {
    // Removed here, before ui_ and the child widgets are destroyed, so the application-wide filter
    // does not reach a half-destroyed dialog.
    qApp->removeEventFilter(this);
}

bool Run_Search::run(Session& session, Lists& lists, QWidget* parent) {
    Run_Search dialog(session, lists, parent);
    // True after a search and also after "Clear Last Search"; false after Cancel.
    return dialog.exec() == QDialog::Accepted;
}

void Run_Search::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placed after the base showEvent, so the frame geometry used for centring is known.
    placeOverDesktop();
    ui_->Search1->setChecked(true);
    ui_->Option3->setChecked(true);
    chooseCatalog(CatalogKind::Type);
    lists_.SortCaption.clear();
}

void Run_Search::placeOverDesktop() {
    placeLeftOfPanel(this);
}

// Search2 to Search4 give 2 to 4; Search1, or no checked button, gives 1.
int Run_Search::searchOperator() const {
    if (ui_->Search2->isChecked()) return 2;
    if (ui_->Search3->isChecked()) return 3;
    if (ui_->Search4->isChecked()) return 4;
    return 1;
}

void Run_Search::chooseCatalog(CatalogKind kind) {
    kind_ = kind;
    otherFields_ = false;
    ui_->SearchInfo->clear();
    ui_->SearchInfo->hide();
    ui_->List1->hide();
    ui_->Label2->hide();
    ui_->SearchList->show();

    // The widths are twips. The third flag right-aligns the counts, and the Id column has zero
    // width and is hidden.
    setupDropGrid(ui_->SearchList, {{catalogSearch(kind).column, 2500, false},
                                    {QStringLiteral("# Runs"), 700, true},
                                    {QStringLiteral("Distance"), 750, true},
                                    {QStringLiteral("Id"), 0, false, true}});
    // Without an open log the grid keeps only its headers; a read failure is reported and leaves
    // the rows added so far.
    if (session_.LogDb) {
        try {
            for (const CatalogItem& item : catalogByName(session_.LogDb->catalogItems(kind)))
                addDropGridRow(ui_->SearchList, {item.name, QString::number(item.noRuns),
                                                 item.distance, QString::number(item.id)});
        } catch (const Error& e) {
            tellFailure(this, e, {{}, QMessageBox::Critical});
        }
    }
    ui_->SearchList->setFocus();
}

void Run_Search::chooseOtherFields() {
    otherFields_ = true;
    ui_->SearchInfo->clear();
    clearDropGrid(ui_->SearchList);
    ui_->SearchInfo->show();
    ui_->List1->show();
    ui_->SearchList->hide();
    ui_->List1->clear();
    QStringList names = session_.OptionalFieldNames;
    if (names.isEmpty() && session_.RunnersDb) {
        // The chart fills the names when it loads; read them if it has not.
        try {
            if (const auto runner = session_.RunnersDb->runner(session_.CurrentRunnerId))
                names = optionalFieldNames(*runner);
        } catch (const Error& e) {
            // The list still shows, the optional fields read as unused.
            tellFailure(this, e, {QStringLiteral("The optional fields are listed as not used.")});
        }
    }
    // Each List1 row is the entry at the same index of otherFields(); pickField and search rely on
    // that match.
    ui_->List1->addItems(otherFieldEntries(names));
    // The time label shows straight away when the remembered field is one of the three time
    // fields.
    ui_->Label2->setVisible(lists_.SearchField == QLatin1String("TotalTime") ||
                            lists_.SearchField == QLatin1String("PaceTot") ||
                            lists_.SearchField == QLatin1String("Time"));
}

void Run_Search::pickField(int row) {
    const auto& fields = otherFields();
    // Clicks outside the field table are ignored.
    if (row < 0 || row >= static_cast<int>(fields.size())) return;
    // An unassigned optional field cannot be chosen, and SearchField keeps its previous value.
    if (ui_->List1->item(row)->text() == kOptionalNotUsed) {
        MessageBox::information(this, kTitle,
                                QStringLiteral("This optional field has not been assigned yet"));
        ui_->SearchInfo->setFocus();
        return;
    }
    // The choice lives in the list state, so search() finds it again by field name, even on a
    // later opening.
    lists_.SearchField = fields[row].field;
    ui_->Label2->setVisible(fields[row].time);
}

void Run_Search::search() {
    // The typed text is upper-cased before either branch reads it.
    ui_->SearchInfo->setText(ui_->SearchInfo->text().toUpper());
    const int op = searchOperator();
    if (!otherFields_) {
        // The catalog branch always accepts: a partly typed name is completed first, and the
        // grid's text goes through even when it is empty.
        completeTypedName(ui_->SearchList);
        searchCatalogItem(lists_, lists_, catalogSearch(kind_).field, op,
                          ui_->SearchList->currentText());
        // Re-queries with the list's current mode and kind, so the new condition shows at once.
        searchTheRunsList(lists_, lists_.ListMode, lists_.ListKind);
        accept();
        return;
    }
    const QString typed = ui_->SearchInfo->text();
    if (typed.isEmpty()) {
        MessageBox::information(this, kTitle,
                                QStringLiteral("You have not entered any search criteria yet"));
        ui_->SearchInfo->setFocus();
        return;
    }
    // The field of the entry picked now or, without a pick, of the last search.
    const auto& fields = otherFields();
    // The loop keeps the last match; row stays -1 when SearchField names no listed field, as on a
    // first use.
    int row = -1;
    for (int r = 0; r < static_cast<int>(fields.size()); ++r)
        if (fields[r].field == lists_.SearchField) row = r;
    if (row < 0 || ui_->List1->item(row)->text() == kOptionalNotUsed) {
        MessageBox::information(this, kTitle, QStringLiteral("You have not picked a field yet"));
        ui_->List1->setFocus();
        return;
    }
    // The entry's shown text goes in, not the field name; `shown` replaces the typed text and a
    // non-empty `error` keeps the dialog open.
    const OtherFieldResult result =
        searchOtherField(lists_, lists_, ui_->List1->item(row)->text(), op, typed);
    ui_->SearchInfo->setText(result.shown);
    if (!result.error.isEmpty()) {
        MessageBox::warning(this, kTitle, result.error);
        ui_->SearchInfo->setFocus();
        return;
    }
    searchTheRunsList(lists_, lists_.ListMode, lists_.ListKind);
    accept();
}

void Run_Search::clearLastSearch() {
    // Only the flag is reset, and the list is not re-queried here.
    lists_.SearchActive = 0;
    accept();
}

bool Run_Search::eventFilter(QObject* watched, QEvent* event) {
    // The application-wide filter also passes the grid's events, so a completion can run more than
    // once.
    if (event->type() == QEvent::FocusOut && watched == ui_->SearchList) {
        completeTypedName(ui_->SearchList);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // hasFocus limits the handling to the focused widget, not parents or other windows that
        // see the same key press.
        if (!widget || !widget->hasFocus()) return false;
        if (widget == ui_->SearchInfo) {
            search();
            return true;
        }
        // With the popup open, Enter is left to the combo box to pick the row; its activation then
        // moves focus to "Search".
        if ((widget == ui_->SearchList || widget == ui_->SearchList->lineEdit()) &&
            !ui_->SearchList->view()->isVisible()) {
            completeTypedName(ui_->SearchList);
            search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrun
