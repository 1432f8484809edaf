// The About box "About ZPX": the product picture, name, version and maker.
// However it is closed, it emits finished(), on which the opener shows the
// main window again.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Aboutzpx;
}

namespace kestrun {

class Aboutzpx : public QDialog {
    Q_OBJECT
  public:
    explicit Aboutzpx(QWidget* parent = nullptr);
    ~Aboutzpx() override;

  private:
    std::unique_ptr<Ui::Aboutzpx> ui_;
};

}  // namespace kestrun
