// The borderless splash shown while the program starts; the main window
// closes it when it has loaded.
#pragma once

#include <QWidget>

namespace kestrun {

class Splash : public QWidget {
    Q_OBJECT
  public:
    // 5175 x 3855 twips.
    static constexpr int kWidth = 345;
    static constexpr int kHeight = 257;

    explicit Splash(QWidget* parent = nullptr);
    // Placed a little left of the screen's centre, then painted at once.
    void showNow();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace kestrun
