// A catalog picker of the run entry screen: an editable name box whose list
// drops down as a table of the catalog's columns (name, statistics and the
// hidden id). The screen handles the typing and the choice; the picker shows
// the list the core read.
#pragma once

#include "logbook/Pickers.h"

#include <QComboBox>

namespace kestrun {

class CatalogPicker : public QComboBox {
    Q_OBJECT
  public:
    explicit CatalogPicker(QWidget* parent = nullptr);

    // The catalog shown: sets the columns of the list.
    void setKind(CatalogKind kind);
    CatalogKind kind() const { return kind_; }

    // Fills the dropped list with the rows of the list read, keeping the
    // text typed, without signals.
    void showList(const PickerList& list);

  private:
    CatalogKind kind_ = CatalogKind::Course;
};

}  // namespace kestrun
