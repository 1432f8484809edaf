// The free-text picker: a value with a comparison, or several values, for a
// column that is neither a date nor a catalog item.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class Search_Any;
}

namespace kestrun {

class Search_Any : public QDialog {
    Q_OBJECT
  public:
    // For the column FilterColumn names, of data type `kind`.
    Search_Any(const QString& FilterColumn, int kind, QWidget* parent = nullptr);
    ~Search_Any() override;

    // Shows the picker modally. After "Search", the comparison and value
    // ("Like '*rain*'", "= 5"); none after "Cancel".
    static std::optional<QString> ShowSearch(const QString& FilterColumn, QWidget* parent,
                                             int kind);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setSeveral(bool several);
    int option() const;
    QString searchText() const;

    QString filterColumn_;
    std::unique_ptr<Ui::Search_Any> ui_;
    int kind_;
};

}  // namespace kestrun
