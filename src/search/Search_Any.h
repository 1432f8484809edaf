// The free-text picker: a value with a comparison, or several values, for a
// column that is neither a date nor a catalog item.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Search_Any;
}

namespace kestrun {

struct AppState;

class Search_Any : public QDialog {
    Q_OBJECT
  public:
    Search_Any(AppState& app, int kind, QWidget* parent = nullptr);
    ~Search_Any() override;

    // Shows the picker modally for a column of data type `kind` (FilterColumn
    // names it). True after "Search", with the comparison and value in
    // `text` ("Like '*rain*'", "= 5"); after "Cancel" `text` is empty and
    // `kind` -1.
    static bool ShowSearch(AppState& app, QWidget* parent, QString& text, int& kind);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setSeveral(bool several);
    int option() const;
    QString searchText() const;

    AppState& app_;
    std::unique_ptr<Ui::Search_Any> ui_;
    int kind_;
};

}  // namespace kestrun
