/*
 * Drives the pace calculator's nine line edits. The chosen formula and unit give each box a role
 * through calculator::role, which sets its colours and whether it can be typed in. A box's
 * computation runs when it loses focus. All texts are gathered into a Boxes value, the function
 * for that box's group updates it, and showTexts writes back the changed texts. Window activation
 * resets the formula, reloads the unit from the session and focuses the distance box.
 */
#include "calculator/Calculator.h"

#include "logbook/ProgressTexts.h"
#include "ui/AppState.h"
#include "ui/TypingLimit.h"
#include "ui_Calculator.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>

namespace kestrun {

using calculator::Box;
using calculator::Formula;
using calculator::Role;

namespace {

// Three orders must agree: this list, edits_ in the constructor, and the numeric values of Box.
// edit() indexes edits_ by the enum value, while eventFilter maps an edit's position back through
// this list.
constexpr Box kBoxes[] = {Box::PHr,        Box::PMin, Box::PSec, Box::PerHr, Box::Miles,
                          Box::Kilometers, Box::Hrs,  Box::Min,  Box::Sec};

int indexOf(Box box) {
    return static_cast<int>(box);
}

// Results and unused boxes are light yellow, the other unit's distance light
// orange, both with black text; open boxes white.
const QColor kResultColour(0xFF, 0xFF, 0xC0);
const QColor kOtherUnitColour(0xFF, 0xE0, 0xC0);

}  // namespace

Calculator::Calculator(Session& state, QWidget* parent)
    : QWidget(parent), state_(state), ui_(std::make_unique<Ui::Calculator>()) {
    ui_->setupUi(this);
    limitTypingOfAll(this);
    edits_ = {ui_->pHr,        ui_->pMin, ui_->pSec, ui_->PerHr, ui_->Miles,
              ui_->Kilometers, ui_->Hrs,  ui_->Min,  ui_->Sec};
    for (QLineEdit* e : edits_) e->installEventFilter(this);

    connect(ui_->ckPace, &QRadioButton::toggled, this, [this](bool on) {
        if (on) formulaChosen(Formula::Pace);
    });
    connect(ui_->ckDist, &QRadioButton::toggled, this, [this](bool on) {
        if (on) formulaChosen(Formula::Distance);
    });
    connect(ui_->ckTime, &QRadioButton::toggled, this, [this](bool on) {
        if (on) formulaChosen(Formula::Time);
    });
    connect(ui_->ckKMs, &QCheckBox::toggled, this, &Calculator::unitChosen);
    connect(ui_->Command1, &QPushButton::clicked, this, &Calculator::closeWindow);

    // Race predictions follow the distance and time as they change.
    for (QLineEdit* e : {ui_->Miles, ui_->Kilometers, ui_->Hrs, ui_->Min, ui_->Sec})
        connect(e, &QLineEdit::textChanged, this, &Calculator::showPredictions);

    // applyRoles is also called directly because setChecked emits toggled, and so reaches
    // unitChosen, only when the state really changes.
    ui_->ckKMs->setChecked(state_.UseKilometres);
    applyRoles();
}

void Calculator::showPredictions() {
    ui_->lblPredictions->setText(progress::calculatorPredictions(texts(), unit()));
}

Calculator::~Calculator() = default;

Formula Calculator::formula() const {
    if (ui_->ckDist->isChecked()) return Formula::Distance;
    if (ui_->ckTime->isChecked()) return Formula::Time;
    return Formula::Pace;
}

values::Unit Calculator::unit() const {
    return ui_->ckKMs->isChecked() ? values::Unit::Kilometres : values::Unit::Miles;
}

QLineEdit* Calculator::edit(Box box) const {
    return edits_[indexOf(box)];
}

calculator::Boxes Calculator::texts() const {
    calculator::Boxes b;
    for (Box box : kBoxes) b[box] = edit(box)->text();
    return b;
}

void Calculator::showTexts(const calculator::Boxes& boxes) {
    for (Box box : kBoxes) {
        // Only texts that differ are set, so a box whose text is unchanged keeps its cursor and
        // selection.
        if (edit(box)->text() != boxes[box]) edit(box)->setText(boxes[box]);
    }
}

// ---------------------------------------------------------------- choices

void Calculator::activate() {
    // When Pace is already checked, setChecked(true) would emit no toggled, so formulaChosen is
    // called directly. Otherwise, checking it reaches formulaChosen through the toggled
    // connection.
    if (ui_->ckPace->isChecked()) {
        formulaChosen(Formula::Pace);
    } else {
        ui_->ckPace->setChecked(true);
    }
    // A changed unit recomputes, as ticking the box by hand does.
    ui_->ckKMs->setChecked(state_.UseKilometres);
    focusOn(calculator::distanceBox(unit()));
}

void Calculator::formulaChosen(Formula formula) {
    applyRoles();
    focusOn(calculator::focusBox(formula, unit()));
}

void Calculator::unitChosen() {
    applyRoles();
    calculator::Boxes b = texts();
    calculator::unitChanged(b, formula(), unit());
    showTexts(b);
    focusOn(calculator::focusBox(formula(), unit()));
}

void Calculator::applyRoles() {
    ui_->lblPerHr->setText(values::speedCaption(unit()));
    for (Box box : kBoxes) {
        QLineEdit* e = edit(box);
        const Role role = calculator::role(box, formula(), unit());
        QPalette p = palette();
        if (role == Role::Open) {
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, p.color(QPalette::WindowText));
        } else {
            // Boxes that are not open are disabled below. Their colours are therefore set for
            // every group, Disabled included, so they show black text on the role colour rather
            // than a greyed look.
            const QColor back = role == Role::Result ? kResultColour : kOtherUnitColour;
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                p.setColor(group, QPalette::Base, back);
                p.setColor(group, QPalette::Text, Qt::black);
            }
        }
        e->setPalette(p);
        // Only open boxes accept typing and focus. focusOn relies on this to skip result boxes.
        e->setEnabled(role == Role::Open);
    }
}

void Calculator::focusOn(Box box) {
    QLineEdit* e = edit(box);
    if (e->isEnabled()) e->setFocus(Qt::OtherFocusReason);
}

void Calculator::closeWindow() {
    // Inside the desktop the window is the sub-window around this screen.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

// ---------------------------------------------------------------- boxes

void Calculator::left(Box box) {
    calculator::Boxes b = texts();
    switch (box) {
        case Box::Miles:
        case Box::Kilometers:
            calculator::distanceLeft(b, formula(), unit());
            break;
        case Box::PHr:
        case Box::PMin:
        case Box::PSec:
            calculator::paceLeft(b, formula(), unit());
            break;
        case Box::Hrs:
        case Box::Min:
        case Box::Sec:
            calculator::timeLeft(b, formula(), unit());
            break;
        // The speed box has no computation of its own, so nothing is written back.
        case Box::PerHr:
            return;
    }
    showTexts(b);
}

// Enter moves by the calculator's own table, to an enabled box only;
// elsewhere it acts as Tab. Leaving the box runs its computation first.
bool Calculator::enterPressed(Box box) {
    const auto next = calculator::nextBox(box, formula(), unit());
    QLineEdit* target = next ? edit(*next) : nullptr;
    if (target && target->isEnabled()) {
        target->setFocus(Qt::TabFocusReason);
    } else {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(edit(box), &tab);
    }
    // Returning true keeps the Enter key from reaching the line edit.
    return true;
}

bool Calculator::eventFilter(QObject* watched, QEvent* event) {
    const auto it = std::find(edits_.begin(), edits_.end(), watched);
    if (it == edits_.end()) return QWidget::eventFilter(watched, event);
    const Box box = kBoxes[it - edits_.begin()];
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only a plain Return or Enter, or one from the keypad, is taken. Any other modifier
            // lets the key through.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & ~Qt::KeypadModifier)) {
                return enterPressed(box);
            }
            break;
        }
        case QEvent::FocusIn: {
            // The whole text is selected on entry, also after a click (which
            // would otherwise place the cursor after the selection).
            QLineEdit* e = *it;
            e->selectAll();
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                // The zero-delay timer repeats selectAll after the mouse press has been handled,
                // so the press cannot undo the selection.
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
            }
            break;
        }
        case QEvent::FocusOut:
            // Focus-out is when a box's computation runs, including when focus leaves by Enter or
            // Tab.
            left(box);
            break;
        default:
            break;
    }
    // The filter never consumes focus events, so the edit still receives them.
    return QWidget::eventFilter(watched, event);
}

bool Calculator::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A top-level calculator resets on each activation. activate runs only after the base class
    // has handled the event.
    if (event->type() == QEvent::WindowActivate && isWindow()) activate();
    // Inside the desktop the sub-window around this screen is what becomes
    // active; its state tells.
    if (event->type() == QEvent::ParentChange) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // A connection is made on each move into a sub-window. activate runs only on the
            // change into the active state.
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) activate();
                    });
        }
    }
    return handled;
}

}  // namespace kestrun
