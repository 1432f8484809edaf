/*
 * Adds or edits one special event in a dialog built from the Info_Events form. build paints and
 * connects four kind buttons, one for each of the first four eventKinds() entries. load fills the
 * boxes from the stored event, or starts an add on kind 0 at the requested date. chooseKind
 * records the kind and its colour number and relabels the three line boxes. collect reads every
 * box into a SpecialEvent, and write stores it through saveEvent and keeps the returned id. save
 * closes after a write; convert writes, closes, and hands the event id and date to the run entry
 * screen.
 */
#include "catalogs/EventEditor.h"

#include "logbook/Catalogs.h"
#include "logbook/Clock.h"
#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/EnterAsTab.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/TypingLimit.h"
#include "ui_EventEditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrun {

namespace {

void paint(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Adds full alpha to a colour that has none, e.g. 0x00FFFF becomes 0xFF00FFFF.
QColor rgb(quint32 value) {
    return QColor::fromRgb(QRgb(value | 0xFF000000u));
}

const QColor kRunButton(192, 255, 255);      // light cyan
const QColor kReplaceButton(255, 192, 192);  // calendar and special events

}  // namespace

EventEditor::EventEditor(const EventRequest& request, Session& state, DesktopApi& desktop,
                         QWidget* parent)
    : QDialog(parent),
      state_(state),
      desktop_(desktop),
      request_(request),
      ui_(std::make_unique<Ui::Info_Events>()) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
    EnterAsTab::install(this);
    load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EventEditor::~EventEditor() = default;

// options_, lineLabels_ and lines_ are index-matched with eventKinds(), which must supply at least
// four kinds, each with three line labels. Remarks are capped at 255 characters as they change.
void EventEditor::build() {
    ui_->setupUi(this);
    options_ = {ui_->Option1, ui_->Option2, ui_->Option3, ui_->Option4};
    lineLabels_ = {ui_->lblLine1, ui_->lblLine2, ui_->lblLine3};
    lines_ = {ui_->Line1, ui_->Line2, ui_->Line3};
    limitTypingOfAll(this);
    for (int i = 0; i < 4; ++i) {
        paint(options_[static_cast<size_t>(i)], rgb(eventKinds()[static_cast<size_t>(i)].rgb));
        connect(options_[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { chooseKind(i); });
    }
    ui_->Date->setDisplayFormat(values::shortDateFormat());
    connect(ui_->Remarks, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = ui_->Remarks->toPlainText();
        if (text.size() > 255) ui_->Remarks->setPlainText(text.left(255));
    });
    paint(ui_->cmdRun, kRunButton);
    connect(ui_->cmdSave, &QPushButton::clicked, this, &EventEditor::save);
    connect(ui_->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cmdRun, &QPushButton::clicked, this, &EventEditor::convert);
}

// The run button shows only when a stored event is edited from outside the run entry screen, and
// it is enabled only if that screen exists.
void EventEditor::load() {
    fromRunEntry_ = request_.fromRunEntry;
    adding_ = !request_.EditEventId;
    // A new run needs the run entry screen; without it the command is off.
    ui_->cmdRun->setEnabled(desktop_.hasScreen(Screen::RunEntry));
    if (!ui_->cmdRun->isEnabled())
        ui_->cmdRun->setToolTip(
            QStringLiteral("The run entry screen is not available in this version yet."));
    ui_->cmdRun->setVisible(!fromRunEntry_ && !adding_);
    if (adding_) {
        setWindowTitle(QStringLiteral("Add a new EVENT"));
        ui_->SpecialEvent->setEnabled(true);
        paint(ui_->SpecialEvent, Qt::white);
        // Every opener hands over the date it starts from.
        const QDate asked = request_.NewRunDate;
        // An invalid requested date falls back to today.
        ui_->Date->setDate(asked.isValid() ? asked : Clock::today());
        // setChecked does not emit clicked, so chooseKind has to be called directly to relabel the
        // form.
        options_[0]->setChecked(true);
        chooseKind(0);
        return;
    }
    setWindowTitle(QStringLiteral("Edit an existing EVENT"));
    std::optional<SpecialEvent> event;
    try {
        if (state_.LogDb) event = state_.LogDb->event(request_.EditEventId->value);
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    if (!event) {
        // Nothing to edit: saving would write nowhere.
        ui_->cmdSave->setEnabled(false);
        ui_->cmdRun->setEnabled(false);
        return;
    }
    id_ = event->id;
    ui_->SpecialEvent->setText(event->specialEvent);
    ui_->Date->setDate(event->date.isValid() ? event->date : Clock::today());
    // Kept as stored unless Display matches a kind, in which case chooseKind replaces it. An
    // unknown Display gives index -1, so no button is checked and kind_ stays -1.
    colorNumber_ = event->color;
    ui_->Repeat->setChecked(event->repeat);
    lines_[0]->setText(event->line1);
    lines_[1]->setText(event->line2);
    lines_[2]->setText(event->line3);
    ui_->Remarks->setPlainText(fromStoredText(event->remarks));
    const int index = eventKindIndex(event->display);
    if (index >= 0) {
        options_[static_cast<size_t>(index)]->setChecked(true);
        chooseKind(index);
    }
}

// index must be 0 to 3. Kinds that are not convertible relabel the run button and paint it pink,
// with the &R mnemonic only for index 0.
void EventEditor::chooseKind(int index) {
    const EventKind& k = eventKinds()[static_cast<size_t>(index)];
    kind_ = index;
    colorNumber_ = k.color;
    paint(ui_->TypeEvent, rgb(k.rgb));
    ui_->TypeEvent->setText(QLatin1String(k.label));
    for (size_t i = 0; i < 3; ++i) lineLabels_[i]->setText(QLatin1String(k.lines[i]));
    // Races and goals leave the button as it was.
    if (!k.convertible) {
        ui_->cmdRun->setText(index == 0 ? QStringLiteral("Replace and log a &Run")
                                        : QStringLiteral("Replace and log a run"));
        paint(ui_->cmdRun, kReplaceButton);
    }
}

// month is taken from the date, e.g. 14 March gives 3. Display is empty when no kind is chosen.
SpecialEvent EventEditor::collect() const {
    SpecialEvent e;
    e.id = id_;
    e.specialEvent = ui_->SpecialEvent->text();
    e.date = ui_->Date->date();
    e.month = e.date.month();
    e.display =
        kind_ >= 0 ? QLatin1String(eventKinds()[static_cast<size_t>(kind_)].display) : QString();
    e.color = colorNumber_;
    e.repeat = ui_->Repeat->isChecked();
    e.line1 = lines_[0]->text();
    e.line2 = lines_[1]->text();
    e.line3 = lines_[2]->text();
    e.remarks = toStoredText(ui_->Remarks->toPlainText());
    return e;
}

// save passes true and convert passes false, and the flag goes on to saveEvent. On success id_
// takes the returned id, which convert then hands to the run entry screen.
bool EventEditor::write(bool noneWhenEmpty) {
    if (!state_.LogDb) return false;
    try {
        id_ = saveEvent(*state_.LogDb, collect(), noneWhenEmpty);
    } catch (const Error& e) {
        // The editor stays open with what was typed.
        tellFailure(this, e, {QStringLiteral("Nothing was written.")});
        return false;
    }
    saved_ = EventId(id_);
    return true;
}

void EventEditor::save() {
    if (write(true)) accept();
}

// The date is read before accept closes the dialog. The main window is then hidden and the run
// entry screen opened for the event.
void EventEditor::convert() {
    if (!write(false)) return;
    const QDate date = ui_->Date->date();
    accept();
    desktop_.showMainWindow(false);
    desktop_.openRunEntry(RunRequest::fromEvent(EventId(id_), date));
}

}  // namespace kestrun
