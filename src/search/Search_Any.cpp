/*
 * Runs the free-text picker for one column. Each of the five comparisons SOpt_0 to SOpt_4 is
 * enabled or disabled by anyOptionAllowed for the column's data type. "ONE" takes a value in SText
 * with a comparison, and "MULTI" adds Text1 to Text4. ShowSearch returns the condition text that
 * searchText builds with anySearchText or anySearchTextSeveral, or none after Cancel.
 */
#include "search/Search_Any.h"

#include "logbook/ListFilter.h"
#include "search/Placement.h"
#include "ui/EnterAsTab.h"
#include "ui_Search_Any.h"

#include <QApplication>
#include <QKeyEvent>

namespace kestrun {

Search_Any::Search_Any(const QString& FilterColumn, int kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      filterColumn_(FilterColumn),
      ui_(std::make_unique<Ui::Search_Any>()),
      kind_(kind) {
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    const QRadioButton* options[] = {ui_->SOpt_0, ui_->SOpt_1, ui_->SOpt_2, ui_->SOpt_3,
                                     ui_->SOpt_4};
    // The casts are needed only because the array holds const pointers; the buttons themselves are
    // changed here.
    for (int i = 0; i < 5; ++i) {
        auto* button = const_cast<QRadioButton*>(options[i]);
        button->setEnabled(anyOptionAllowed(kind, i));
        // After a comparison is picked, focus goes back to the value box.
        connect(button, &QRadioButton::clicked, this, [this] { ui_->SText->setFocus(); });
    }
    connect(ui_->Criteria_0, &QRadioButton::clicked, this, [this] { setSeveral(false); });
    connect(ui_->Criteria_1, &QRadioButton::clicked, this, [this] { setSeveral(true); });
    connect(ui_->cmdSearch, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
    // Filters the whole application for Enter in SText; the destructor removes it.
    qApp->installEventFilter(this);
}

Search_Any::~Search_Any() {
    qApp->removeEventFilter(this);
}

std::optional<QString> Search_Any::ShowSearch(const QString& FilterColumn, QWidget* parent,
                                              int kind) {
    Search_Any picker(FilterColumn, kind, parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.searchText();
}

void Search_Any::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeLeftOfPanel(this);
    // Each opening starts again with SOpt_0 and a single value.
    ui_->SOpt_0->setChecked(true);
    ui_->Criteria_0->setChecked(true);
    setSeveral(false);
    ui_->SText->setFocus();
}

void Search_Any::setSeveral(bool several) {
    for (QLineEdit* box : {ui_->Text1, ui_->Text2, ui_->Text3, ui_->Text4})
        box->setVisible(several);
    ui_->Frame1->setVisible(!several);
    // Several values always go with SOpt_0 checked, and Frame1 is hidden.
    if (several) ui_->SOpt_0->setChecked(true);
    ui_->Label1->setText(
        (several ? QStringLiteral("Search for 'MULTI' ") : QStringLiteral("Search for 'ONE' ")) +
        filterColumn_);
}

int Search_Any::option() const {
    const QRadioButton* options[] = {ui_->SOpt_0, ui_->SOpt_1, ui_->SOpt_2, ui_->SOpt_3,
                                     ui_->SOpt_4};
    // A checked but disabled option does not count: when showEvent checks SOpt_0 and the type
    // disables it, the result is anyop::Equal.
    for (int i = 0; i < 5; ++i)
        if (options[i]->isChecked() && options[i]->isEnabled()) return i;
    return anyop::Equal;
}

QString Search_Any::searchText() const {
    // The "MULTI" text ignores option() and passes the column caption along with the five values.
    if (ui_->Criteria_1->isChecked())
        return anySearchTextSeveral(
            ui_->SText->text(),
            {ui_->Text1->text(), ui_->Text2->text(), ui_->Text3->text(), ui_->Text4->text()}, kind_,
            filterColumn_);
    return anySearchText(ui_->SText->text(), option(), kind_);
}

bool Search_Any::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == ui_->SText && ui_->SText->hasFocus()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An empty value lets Enter through, so "Search" is not pressed with nothing typed.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ui_->SText->text().isEmpty()) {
            ui_->cmdSearch->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrun
