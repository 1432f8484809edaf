// Enter acts as Tab on screens with key preview: it moves the focus to the
// next control. Multi-line boxes keep Enter for new lines, and buttons keep
// it for pressing them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kestrun {

class EnterAsTab : public QObject {
    Q_OBJECT
  public:
    // Watches the key presses of the screen's controls; lives as long as
    // the screen.
    static EnterAsTab* install(QWidget* screen);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit EnterAsTab(QWidget* screen);
    ~EnterAsTab() override;
    bool keepsEnter(QWidget* widget) const;

    QPointer<QWidget> screen_;
};

}  // namespace kestrun
