// The "Search Options" dialog: restricts the runs to one catalog item or to
// one value of another field, writing the search into the list state.
#pragma once

#include "logbook/Rows.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Run_Search;
}

namespace kestrun {

struct Lists;
struct Session;

class Run_Search : public QDialog {
    Q_OBJECT
  public:
    Run_Search(Session& session, Lists& lists, QWidget* parent = nullptr);
    ~Run_Search() override;

    // Shows the dialog modally. Afterwards the state holds the new search,
    // SearchActive 0 after "Clear Last Search", or nothing changed.
    static bool run(Session& session, Lists& lists, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void chooseCatalog(CatalogKind kind);
    void chooseOtherFields();
    void pickField(int row);
    void search();
    void clearLastSearch();
    int searchOperator() const;
    void placeOverDesktop();

    Session& session_;
    Lists& lists_;
    std::unique_ptr<Ui::Run_Search> ui_;
    CatalogKind kind_ = CatalogKind::Type;
    bool otherFields_ = false;
};

}  // namespace kestrun
