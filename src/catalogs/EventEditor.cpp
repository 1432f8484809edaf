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

QColor rgb(quint32 value) {
    return QColor::fromRgb(QRgb(value | 0xFF000000u));
}

const QColor kRunButton(192, 255, 255);      // light cyan
const QColor kReplaceButton(255, 192, 192);  // calendar and special events

}  // namespace

EventEditor::EventEditor(AppState& state, DesktopApi& desktop, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("Info_Events"));
    setWindowTitle(QStringLiteral("Special Event"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
    EnterAsTab::install(this);
    load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EventEditor::~EventEditor() = default;

void EventEditor::build() {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* titleLabel = new QLabel(QStringLiteral("Event"), this);
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("SpecialEvent"));
    limitTyping(title_, 50);
    title_->setEnabled(false);
    titleLabel->setBuddy(title_);
    top->addWidget(titleLabel);
    top->addWidget(title_, 1);
    outer->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* kinds = new QGroupBox(this);
    kinds->setObjectName(QStringLiteral("frmColors"));
    auto* kindLayout = new QVBoxLayout(kinds);
    for (int i = 0; i < 4; ++i) {
        const EventKind& k = eventKinds()[static_cast<size_t>(i)];
        auto* option = new QRadioButton(QLatin1String(k.option), kinds);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        paint(option, rgb(k.rgb));
        kindLayout->addWidget(option);
        options_[static_cast<size_t>(i)] = option;
        connect(option, &QRadioButton::clicked, this, [this, i] { chooseKind(i); });
    }
    middle->addWidget(kinds);

    auto* when = new QGridLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Event's Date"), this);
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("Date"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(values::shortDateFormat());
    date_->setToolTip(QStringLiteral("Enter date for this event"));
    dateLabel->setBuddy(date_);
    repeat_ = new QCheckBox(QStringLiteral("Auto repeat each year?"), this);
    repeat_->setObjectName(QStringLiteral("Repeat"));
    repeat_->setToolTip(QStringLiteral("Show every year"));
    when->addWidget(dateLabel, 0, 0);
    when->addWidget(date_, 1, 0);
    when->addWidget(repeat_, 2, 0);
    when->setRowStretch(3, 1);
    middle->addLayout(when);
    outer->addLayout(middle);

    typeEvent_ = new QLabel(QStringLiteral("Text on the Calendar"), this);
    typeEvent_->setObjectName(QStringLiteral("TypeEvent"));
    typeEvent_->setFrameShape(QFrame::Box);
    typeEvent_->setAlignment(Qt::AlignCenter);
    typeEvent_->setMinimumHeight(24);
    outer->addWidget(typeEvent_);
    auto* lines = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QStringLiteral("Line #%1").arg(i + 1), this);
        label->setObjectName(QStringLiteral("lblLine%1").arg(i + 1));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        limitTyping(box, 24);
        label->setBuddy(box);
        lines->addWidget(label, i, 0);
        lines->addWidget(box, i, 1);
        lineLabels_[static_cast<size_t>(i)] = label;
        lines_[static_cast<size_t>(i)] = box;
    }
    lines->setColumnMinimumWidth(0, 190);
    outer->addLayout(lines);

    auto* remarksLabel = new QLabel(QStringLiteral("Description of Event"), this);
    remarks_ = new QPlainTextEdit(this);
    remarks_->setObjectName(QStringLiteral("Remarks"));
    remarks_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remarks_->setTabChangesFocus(true);
    remarks_->setFixedHeight(80);
    connect(remarks_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = remarks_->toPlainText();
        if (text.size() > 255) remarks_->setPlainText(text.left(255));
    });
    remarksLabel->setBuddy(remarks_);
    outer->addWidget(remarksLabel);
    outer->addWidget(remarks_);

    auto* buttons = new QHBoxLayout;
    run_ = new QPushButton(QStringLiteral("Convert and Log as a &Run"), this);
    run_->setObjectName(QStringLiteral("cmdRun"));
    paint(run_, kRunButton);
    save_ = new QPushButton(QStringLiteral("&Save"), this);
    save_->setObjectName(QStringLiteral("cmdSave"));
    exit_ = new QPushButton(QStringLiteral("&Cancel"), this);
    exit_->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(run_);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(exit_);
    outer->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &EventEditor::save);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    connect(run_, &QPushButton::clicked, this, &EventEditor::convert);
}

void EventEditor::load() {
    fromRunEntry_ = state_.ListMode == QLatin1String("Runs");
    adding_ = state_.EditMode == QLatin1String("Add");
    // A new run needs the run entry screen; without it the command is off.
    run_->setEnabled(desktop_.hasScreen(Screen::RunEntry));
    if (!run_->isEnabled())
        run_->setToolTip(
            QStringLiteral("The run entry screen is not available in this version yet."));
    run_->setVisible(!fromRunEntry_ && !adding_);
    if (adding_) {
        setWindowTitle(QStringLiteral("Add a new EVENT"));
        title_->setEnabled(true);
        paint(title_, Qt::white);
        // Every opener hands over the date it starts from.
        const QDate asked = values::parseShortDate(state_.NewRunDate);
        date_->setDate(asked.isValid() ? asked : Clock::today());
        options_[0]->setChecked(true);
        chooseKind(0);
        return;
    }
    setWindowTitle(QStringLiteral("Edit an existing EVENT"));
    std::optional<SpecialEvent> event;
    try {
        if (state_.LogDb) event = state_.LogDb->event(state_.EditEventId.trimmed().toLongLong());
    } catch (const Error& e) {
        tellFailure(this, e);
    }
    if (!event) {
        // Nothing to edit: saving would write nowhere.
        save_->setEnabled(false);
        run_->setEnabled(false);
        return;
    }
    id_ = event->id;
    title_->setText(event->specialEvent);
    date_->setDate(event->date.isValid() ? event->date : Clock::today());
    colorNumber_ = event->color;
    repeat_->setChecked(event->repeat);
    lines_[0]->setText(event->line1);
    lines_[1]->setText(event->line2);
    lines_[2]->setText(event->line3);
    remarks_->setPlainText(fromStoredText(event->remarks));
    const int index = eventKindIndex(event->display);
    if (index >= 0) {
        options_[static_cast<size_t>(index)]->setChecked(true);
        chooseKind(index);
    }
}

void EventEditor::chooseKind(int index) {
    const EventKind& k = eventKinds()[static_cast<size_t>(index)];
    kind_ = index;
    colorNumber_ = k.color;
    paint(typeEvent_, rgb(k.rgb));
    typeEvent_->setText(QLatin1String(k.label));
    for (size_t i = 0; i < 3; ++i) lineLabels_[i]->setText(QLatin1String(k.lines[i]));
    // Races and goals leave the button as it was.
    if (!k.convertible) {
        run_->setText(index == 0 ? QStringLiteral("Replace and log a &Run")
                                 : QStringLiteral("Replace and log a run"));
        paint(run_, kReplaceButton);
    }
}

SpecialEvent EventEditor::collect() const {
    SpecialEvent e;
    e.id = id_;
    e.specialEvent = title_->text();
    e.date = date_->date();
    e.month = e.date.month();
    e.display =
        kind_ >= 0 ? QLatin1String(eventKinds()[static_cast<size_t>(kind_)].display) : QString();
    e.color = colorNumber_;
    e.repeat = repeat_->isChecked();
    e.line1 = lines_[0]->text();
    e.line2 = lines_[1]->text();
    e.line3 = lines_[2]->text();
    e.remarks = toStoredText(remarks_->toPlainText());
    return e;
}

bool EventEditor::write(bool noneWhenEmpty) {
    if (!state_.LogDb) return false;
    try {
        id_ = saveEvent(*state_.LogDb, collect(), noneWhenEmpty);
    } catch (const Error& e) {
        // The editor stays open with what was typed.
        tellFailure(this, e, {QStringLiteral("Nothing was written.")});
        return false;
    }
    state_.EditEventId = QString::number(id_);
    return true;
}

void EventEditor::save() {
    if (write(true)) accept();
}

void EventEditor::convert() {
    if (!write(false)) return;
    state_.NewRunDate = values::shortDateText(date_->date());
    state_.CurrentRunId = 0;
    accept();
    desktop_.showMainWindow(false);
    desktop_.openScreen(Screen::RunEntry);
}

}  // namespace kestrun
