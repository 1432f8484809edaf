// The item picker: one catalog item from a drop-down grid, or several ticked
// in a grid, with a comparison.
#pragma once

#include "logbook/ListFilter.h"
#include "logbook/Rows.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Search_Table;
}

namespace kestrun {

struct Session;

// What the item picker returns: PickedValue holds the chosen name, or the
// condition of several items (then its condition flag, PickedIsCondition, is
// set); PickedOperator the comparison; `count` the row picked or the number
// of ticked rows.
struct ItemPick {
    PickedItems PickedValue;
    QString PickedOperator;
    int count = -1;
};

class Search_Table : public QDialog {
    Q_OBJECT
  public:
    // `kind`: -1 course, -2 type, -3 shoe, -4 milestone.
    Search_Table(const Session& session, int kind, QWidget* parent = nullptr);
    ~Search_Table() override;

    // Shows the picker modally; none when nothing was chosen.
    static std::optional<ItemPick> Sel(const Session& session, QWidget* parent, int kind);

    // The field the items are compared on: "Course", "Type", "Shoe", "Milestone".
    const QString& field() const { return field_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fill();
    void setSeveral(bool several);
    QString pickedOperator() const;
    std::optional<ItemPick> result();

    const Session& session_;
    QString picked_;  // PickedOperator
    std::unique_ptr<Ui::Search_Table> ui_;
    CatalogKind catalog_ = CatalogKind::Course;
    QString field_;
    QString nameColumn_;
    bool several_ = false;
};

}  // namespace kestrun
