// The date picker: one date with a comparison, or a range of two dates.
#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

namespace Ui {
class Search_Date;
}

namespace kestrun {

struct AppState;

class Search_Date : public QDialog {
    Q_OBJECT
  public:
    explicit Search_Date(AppState& app, QWidget* parent = nullptr);
    ~Search_Date() override;

    // Shows the picker modally and returns the calendar's date: the picked
    // day, or the last date of a range. "Search" sets PickedOperator to "=",
    // "<>", ">", "<=", or "B" and the first date as "yyyy/mm/dd"; a cancel
    // leaves it as it was.
    static QDate SelDate(AppState& app, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showRange(bool range);
    void search();

    AppState& app_;
    std::unique_ptr<Ui::Search_Date> ui_;
};

}  // namespace kestrun
