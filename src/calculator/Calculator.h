// The runner's calculator `Calculator`: solves pace, distance or time from
// the other two, in miles or kilometres. A non-modal child window; it keeps
// no data, and every activation starts it again on the pace formula in the
// runner's unit. The arithmetic is the core's (logbook/Calculator.h).
#pragma once

#include "logbook/Calculator.h"

#include <QWidget>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class Calculator;
}

namespace kestrun {

struct Session;

class Calculator : public QWidget {
    Q_OBJECT
  public:
    explicit Calculator(Session& state, QWidget* parent = nullptr);
    ~Calculator() override;

    // The activation: the pace formula, the runner's unit, the focus in the
    // distance box.
    void activate();

    calculator::Formula formula() const;
    values::Unit unit() const;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void formulaChosen(calculator::Formula formula);
    void unitChosen();
    void applyRoles();
    void focusOn(calculator::Box box);
    void left(calculator::Box box);
    bool enterPressed(calculator::Box box);
    void closeWindow();
    void showPredictions();

    calculator::Boxes texts() const;
    void showTexts(const calculator::Boxes& boxes);
    QLineEdit* edit(calculator::Box box) const;

    Session& state_;
    std::unique_ptr<Ui::Calculator> ui_;
    std::array<QLineEdit*, 9> edits_{};
};

}  // namespace kestrun
