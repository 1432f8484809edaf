// The four catalog pickers of the run entry screen.
#include "runentry/RunLog.h"

#include "logbook/Clock.h"
#include "logbook/Database.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"
#include "runentry/RunLogForm.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/Product.h"
#include "ui/SystemActions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <set>
#include <utility>

namespace kestrun {

namespace {

constexpr int kNameLimit = 50;

// Refuses the key that would make a picker's name longer than 50 characters.
class NameLimit : public QObject {
  public:
    explicit NameLimit(QLineEdit* edit) : QObject(edit), edit_(edit) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool typing = key->key() == Qt::Key_Backspace ||
                            (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (!typing || edit_->text().trimmed().size() < kNameLimit) return false;
        QApplication::beep();
        return true;
    }

  private:
    QLineEdit* edit_;
};

// Notes that a row of a picker's dropped list was clicked.
class RowClick : public QObject {
  public:
    RowClick(QObject* parent, bool* clicked) : QObject(parent), clicked_(clicked) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) *clicked_ = true;
        return false;
    }

  private:
    bool* clicked_;
};

// While a picker's list is dropped down the keyboard reaches the list; the
// keys that write the name go on to the picker's text, so the runner keeps
// typing with the list in view. Arrows, Enter and Escape stay with the list.
class TypingThroughList : public QObject {
  public:
    explicit TypingThroughList(QComboBox* combo) : QObject(combo), combo_(combo) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Tab leaves the picker as it does with the list closed up.
            combo_->hidePopup();
            QApplication::sendEvent(combo_, key);
            return true;
        }
        if (!writesText(*key)) return false;
        QApplication::sendEvent(combo_->lineEdit(), key);
        return true;
    }

  private:
    static bool writesText(const QKeyEvent& key) {
        switch (key.key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            default:
                return !key.text().isEmpty() && key.text().at(0).isPrint();
        }
    }
    QComboBox* combo_;
};

// Whether the widget is a picker's dropped list or inside it.
bool inList(const QComboBox* combo, const QWidget* widget) {
    const QWidget* list = combo->view()->window();
    return widget != nullptr && (widget == list || list->isAncestorOf(widget));
}

// Whether the picker's focus went to its own dropped list (the list's window
// may also take the activation from the screen): the runner has not left it.
bool focusInOwnList(const QComboBox* combo) {
    const QWidget* list = combo->view()->window();
    return list->isVisible() &&
           (QApplication::activeWindow() == list || QApplication::activePopupWidget() == list ||
            inList(combo, QApplication::focusWidget()));
}

}  // namespace

CatalogPicker* RunLog::combo(CatalogKind kind) const {
    switch (kind) {
        case CatalogKind::Course:
            return ui_->Where;
        case CatalogKind::Milestone:
            return ui_->Milestones;
        case CatalogKind::Type:
            return ui_->Types;
        case CatalogKind::Shoe:
            return ui_->Shoes;
    }
    return ui_->Where;
}

QString RunLog::pickerText(CatalogKind kind) const {
    return combo(kind)->currentText();
}

void RunLog::setPickerText(CatalogKind kind, const QString& text) {
    combo(kind)->setEditText(text);
}

void RunLog::connectPickerHandlers() {
    const std::pair<CatalogKind, QPushButton*> editors[] = {
        {CatalogKind::Course, ui_->cmdRoute},
        {CatalogKind::Milestone, ui_->cmdMilestone},
        {CatalogKind::Type, ui_->cmdTypes},
        {CatalogKind::Shoe, ui_->cmdShoes},
    };
    for (const auto& [kind, button] : editors) {
        const CatalogKind k = kind;
        QComboBox* c = combo(k);
        // Keys reach the text through the combo box or its line edit.
        c->installEventFilter(new NameLimit(c->lineEdit()));
        c->lineEdit()->installEventFilter(new NameLimit(c->lineEdit()));
        c->view()->installEventFilter(new TypingThroughList(c));
        connect(c->lineEdit(), &QLineEdit::textEdited, this,
                [this, k](const QString& text) { pickerTyped(k, text); });
        // The combo box also reports a typed name that matches a row as
        // activated; only a row clicked in the list is previewed.
        c->view()->viewport()->installEventFilter(new RowClick(c, &rowClicked_[size_t(k)]));
        connect(c, &QComboBox::activated, this, [this, k](int row) {
            highlighted_[size_t(k)] = row;
            if (std::exchange(rowClicked_[size_t(k)], false)) previewRow(k, row);
            if (k == CatalogKind::Course) pick(k);
        });
        onFocus(
            c,
            [this, k, c] {
                if (!pickerText(k).isEmpty()) return;
                QTimer::singleShot(0, c, [c] {
                    if (c->hasFocus() && c->currentText().isEmpty() && c->count() > 0)
                        c->showPopup();
                });
                if (k == CatalogKind::Course) pick(k);
            },
            [this, k, c] {
                if (!focusInOwnList(c)) pickerLeft(k);
            });
        // Leaving from the dropped list is leaving the picker; a focus that
        // goes back to the picker, or out of the window, is not.
        connect(qApp, &QApplication::focusChanged, c, [this, k, c](QWidget* old, QWidget* now) {
            if (inList(c, old) && now != nullptr && now != c && !inList(c, now)) pickerLeft(k);
        });
        button->setEnabled(desktop_.hasScreen(editorOf(k)));
        connect(button, &QPushButton::clicked, this, [this, k] { openEditor(k); });
    }
}

void RunLog::fillList(CatalogKind kind) {
    try {
        lists_[size_t(kind)] = readPickerList(*state_.LogDb, kind);
    } catch (const DbError& error) {
        // A damaged course list ends the program, but only while the screen
        // loads, with nothing typed yet. A file held by another program, or
        // any failure later, is told and the list stays as it was.
        if (kind == CatalogKind::Course && loading_ && !error.inUse()) {
            MessageBox::critical(
                this, product::kName,
                QStringLiteral("Kestrun has detected an error in your logbook.  To "
                               "correct it you should go to the Edit/Review Data "
                               "Screen and click on Reset"));
            SystemActions::current().quit();
        } else {
            tellFailure(this, error);
        }
        return;
    }
    rebuildModel(kind);
}

void RunLog::rebuildModel(CatalogKind kind) {
    combo(kind)->showList(lists_[size_t(kind)]);
    if (kind == CatalogKind::Shoe) hideRetiredShoes();
    highlighted_[size_t(kind)] = 0;
}

void RunLog::pickerTyped(CatalogKind kind, const QString& text) {
    // The list drops down while the runner types and its current row is the
    // first name the text begins, the name leaving the picker completes to.
    QComboBox* c = combo(kind);
    if (c->count() > 0 && !c->view()->isVisible()) {
        c->showPopup();
        // Some platforms hand the list's window the activation later: let it
        // come while the list is open, where it is ignored, not after the
        // list closed, where it would take the screen's focus away.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const PickerList& list = lists_[size_t(kind)];
    if (text.isEmpty()) return;
    for (qsizetype i = 0; i < list.PickerNames.size(); ++i) {
        if (list.PickerNames.at(i).startsWith(text, Qt::CaseInsensitive)) {
            highlighted_[size_t(kind)] = int(i);
            c->view()->setCurrentIndex(c->model()->index(int(i), 0));
            return;
        }
    }
}

void RunLog::pick(CatalogKind kind) {
    PickerList& list = lists_[size_t(kind)];
    const QString text = pickerText(kind);
    try {
        if (chooseByName(*state_.LogDb, list, text, Clock::today())) {
            rebuildModel(kind);
            setPickerText(kind, text);
            // The calendars paint the new type in its own colour at once.
            if (kind == CatalogKind::Type) desktop_.logbookChanged({.typeColours = true});
        }
    } catch (const Error& error) {
        tellFailure(this, error, {QStringLiteral("The new item was not added.")});
        list.chosen = list.find(text);
    }
    if (kind == CatalogKind::Type && list.chosen >= 0) proposeShoe(list.chosenId());
    if (kind == CatalogKind::Course && !ui_->lapGrid->RunDist[0]->text().isEmpty() &&
        request_.CurrentRunId)
        return;
    if (text == QLatin1String(" ") || list.chosen < 0) return;
    if (kind == CatalogKind::Shoe) warnIfRetired();
    showItem(kind, true);
}

// Retired pairs stay in the list, so their names are still known, but are
// not offered, unless the run on screen was saved with one.
void RunLog::hideRetiredShoes() {
    const PickerList& list = lists_[size_t(CatalogKind::Shoe)];
    std::set<qint64> retired;
    guarded([&] { retired = progress::retiredShoes(state_.LogDb->db()); });
    auto* view = static_cast<QTableView*>(combo(CatalogKind::Shoe)->view());
    for (size_t i = 0; i < list.PickerIds.size(); ++i)
        view->setRowHidden(int(i), retired.count(list.PickerIds[i]) &&
                                       list.PickerNames.at(qsizetype(i)) != loadedNames_[3]);
}

// The list leaves retired pairs out; one typed by name is taken, but the
// runner is told once, unless the run on screen was saved with it.
void RunLog::warnIfRetired() {
    const PickerList& list = lists_[size_t(CatalogKind::Shoe)];
    const qint64 id = list.chosenId();
    if (id <= 0 || id == warnedRetired_ || list.PickerNames.at(list.chosen) == loadedNames_[3])
        return;
    std::set<qint64> retired;
    if (!guarded([&] { retired = progress::retiredShoes(state_.LogDb->db()); })) return;
    if (!retired.count(id)) return;
    warnedRetired_ = id;
    MessageBox::warning(this, product::kName,
                        QStringLiteral("The shoes %1 are retired. The run is saved with them "
                                       "unless you choose another pair.")
                            .arg(list.PickerNames.at(list.chosen)));
}

void RunLog::proposeShoe(qint64 typeId) {
    qint64 shoe = 0;
    guarded([&] { shoe = progress::proposedShoe(state_.LogDb->db(), typeId); });
    PickerList& shoes = lists_[size_t(CatalogKind::Shoe)];
    const int at = shoes.positionOf(shoe);
    if (shoe == 0 || at < 0) return;
    shoes.chosen = at;
    setPickerText(CatalogKind::Shoe, shoes.PickerNames.at(at));
    showItem(CatalogKind::Shoe, false);
}

void RunLog::showItem(CatalogKind kind, bool prefill) {
    Form& f = *ui_;
    const PickerList& list = lists_[size_t(kind)];
    std::optional<CatalogItem> item;
    if (!guarded([&] { item = state_.LogDb->catalogItem(kind, list.chosenId()); })) return;
    if (!item) return;
    const QString runs = QString::number(item->noRuns);
    switch (kind) {
        case CatalogKind::Course:
            f.WhereDist->setText(item->distance);
            f.CourseNo->setText(runs);
            f.WhereWorst->setText(item->worstTime);
            f.WhereBest->setText(item->bestTime);
            courseWorst_ = item->worstTime;
            courseBest_ = item->bestTime;
            if (prefill) {
                laps_.setSingleLap(courseLap(*item));
                setlaps(0);
                f.lapGrid->RunDist[0]->setText(item->distance);
                showTotals();
                f.lapGrid->form().TotalDist->setText(item->distance);
            }
            break;
        case CatalogKind::Milestone:
            if (prefill) {
                f.MsTimeHr->setText(item->hrs);
                f.MsTimeMin->setText(item->mins);
                f.MsTimeSec->setText(item->secs);
            }
            f.MilestoneNo->setText(runs);
            f.MSWorst->setText(item->worstTime);
            f.MSBest->setText(item->bestTime);
            f.MsDist->setText(item->distance);
            if (f.MsDist->text() != QLatin1String(" ")) {
                QPalette p = f.MsDist->palette();
                p.setColor(QPalette::Base, QColor(192, 255, 192));
                f.MsDist->setPalette(p);
            }
            break;
        case CatalogKind::Type:
            f.TypesNo->setText(runs);
            if (prefill) {
                showTypeLook(item->display);
            } else {
                // A stored run keeps its own picture.
                const TypeLook look = typeLook(item->display);
                f.Color->setText(look.colour);
                paintColour();
                if (!look.picture && !pictureSet_) setPicture(0);
            }
            break;
        case CatalogKind::Shoe:
            f.ShoeDist->setText(item->distance);
            break;
    }
}

void RunLog::showTypeLook(const QString& display) {
    const TypeLook look = typeLook(display);
    ui_->Color->setText(look.colour);
    paintColour();
    setPicture(look.picture.value_or(0));
    pictureSet_ = look.picture.has_value();
}

void RunLog::previewRow(CatalogKind kind, int row) {
    Form& f = *ui_;
    const PickerList& list = lists_[size_t(kind)];
    if (pickerText(kind).isEmpty() || row < 0 || row >= int(list.rows.size())) return;
    const QStringList& cells = list.rows[size_t(row)];
    switch (kind) {
        case CatalogKind::Course:
            f.WhereDist->setText(cells.value(1));
            f.CourseNo->setText(cells.value(2));
            f.WhereBest->setText(cells.value(5));
            f.WhereWorst->setText(cells.value(6));
            break;
        case CatalogKind::Milestone:
            f.MsDist->setText(cells.value(1));
            f.MilestoneNo->setText(cells.value(2));
            f.MSBest->setText(cells.value(3));
            f.MSWorst->setText(cells.value(4));
            break;
        case CatalogKind::Type:
            f.TypesNo->setText(cells.value(1));
            showTypeLook(cells.value(6));
            break;
        case CatalogKind::Shoe:
            f.ShoeDist->setText(cells.value(5));
            break;
    }
}

void RunLog::pickerLeft(CatalogKind kind) {
    const PickerList& list = lists_[size_t(kind)];
    const int h = highlighted_[size_t(kind)];
    const QString highlighted =
        h >= 0 && h < list.PickerNames.size() ? list.PickerNames.at(h) : QString();
    const QString text = pickerText(kind);
    if (kind != CatalogKind::Course && isNoItem(text)) {
        lists_[size_t(kind)].chosen = -1;
        if (kind == CatalogKind::Milestone) {
            QLineEdit* first = ui_->lapGrid->RunDist[0];
            QTimer::singleShot(0, first, [first] { first->setFocus(); });
        }
        return;
    }
    setPickerText(kind, completeTyped(text, highlighted));
    pick(kind);
    combo(kind)->hidePopup();
    if (kind == CatalogKind::Course) {
        recompute(0);
    } else if (kind == CatalogKind::Milestone) {
        QLineEdit* next = ui_->MsDist->text() != QLatin1String("0") ? ui_->MsTimeMin : ui_->MsDist;
        QTimer::singleShot(0, next, [next] { next->setFocus(); });
    }
}

void RunLog::openEditor(CatalogKind kind) {
    PickerList& list = lists_[size_t(kind)];
    const Screen editor = editorOf(kind);
    if (!desktop_.hasScreen(editor)) return;
    CatalogRequest request{kind, std::nullopt, false};
    if (!pickerText(kind).isEmpty()) request.EditId = CatalogId(list.chosenId());
    // Nothing saved: the list on screen is still the logbook's.
    if (!desktop_.editCatalogItem(request)) return;
    const int chosen = list.chosen;
    fillList(kind);
    lists_[size_t(kind)].chosen = chosen;
    if (chosen >= 0 && chosen < lists_[size_t(kind)].PickerNames.size())
        setPickerText(kind, lists_[size_t(kind)].PickerNames.at(chosen));
}

}  // namespace kestrun
