// The preview window of a report: shows the first page at once and lays the
// others out as the runner pages on, while the pages are counted in the
// background between events.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace kestrun {

class ReportLayout;

class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    // `layout` must outlive the window.
    explicit ReportPreview(ReportLayout& layout, QWidget* parent = nullptr);

    // What the print button does.
    void setPrint(std::function<void()> print) { print_ = std::move(print); }

    int page() const { return page_; }  // from 0
    void showPage(int page);
    // The page as shown, for tests and a look.
    const QImage& pageImage() const { return image_; }
    bool counted() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void countMore();
    void render();
    void updateControls();
    void fail(const QString& message);

    ReportLayout& layout_;
    int page_ = 0;
    QImage image_;
    QScrollArea* scroll_;
    QLabel* picture_;
    QLabel* pageNumber_;
    QPushButton* first_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* last_;
    QPushButton* print_button_;
    QTimer* counting_;
    std::function<void()> print_;
};

}  // namespace kestrun
