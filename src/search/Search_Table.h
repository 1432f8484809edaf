// The item picker: one catalog item from a drop-down grid, or several ticked
// in a grid, with a comparison.
#pragma once

#include "logbook/Rows.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Search_Table;
}

namespace kestrun {

struct AppState;

class Search_Table : public QDialog {
    Q_OBJECT
  public:
    // `kind`: -1 course, -2 type, -3 shoe, -4 milestone.
    Search_Table(AppState& app, int kind, QWidget* parent = nullptr);
    ~Search_Table() override;

    // Shows the picker modally. True when an item was chosen: PickedValue
    // holds its name, or the condition of several items with
    // PickedIsCondition set, and PickedOperator the comparison. `count` is the row picked or the
    // number of ticked rows, -1 when nothing was chosen.
    static bool Sel(AppState& app, QWidget* parent, int& count, int kind);

    // The field the items are compared on: "Course", "Type", "Shoe", "Milestone".
    const QString& field() const { return field_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fill();
    void setSeveral(bool several);
    QString pickedOperator() const;
    bool result(int& count);

    AppState& app_;
    std::unique_ptr<Ui::Search_Table> ui_;
    CatalogKind catalog_ = CatalogKind::Course;
    QString field_;
    QString nameColumn_;
    bool several_ = false;
};

}  // namespace kestrun
