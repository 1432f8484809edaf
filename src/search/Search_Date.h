// The date picker: one date with a comparison, or a range of two dates.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class Search_Date;
}

namespace kestrun {

// What the date picker returns: the calendar's date (the picked day, or the
// last date of a range) and the comparison "Search" chose: "=", "<>", ">",
// "<=", or "B" and the first date as "yyyy/mm/dd". A cancel leaves
// PickedOperator empty.
struct DatePick {
    QDate SelDate;
    QString PickedOperator;
};

class Search_Date : public QDialog {
    Q_OBJECT
  public:
    explicit Search_Date(QWidget* parent = nullptr);
    ~Search_Date() override;

    // Shows the picker modally.
    static DatePick SelDate(QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showRange(bool range);
    void search();

    std::unique_ptr<Ui::Search_Date> ui_;
    QString picked_;  // PickedOperator
};

}  // namespace kestrun
