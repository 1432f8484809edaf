// The product picture of the About box and the splash: a runner on a road
// at dawn, drawn with QPainter so it scales and needs no image file.
#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;
class QRectF;

namespace kestrun {

// With text, the product name, version and maker are drawn over the picture.
void paintProductPicture(QPainter& painter, const QRectF& area, bool withText);

// The picture as the windows' icon.
QIcon productIcon();

class ProductPictureWidget : public QWidget {
    Q_OBJECT
  public:
    explicit ProductPictureWidget(QWidget* parent = nullptr);
    void setWithText(bool on);
    QSize sizeHint() const override { return {240, 180}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool withText_ = false;
};

}  // namespace kestrun
