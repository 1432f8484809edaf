// The list of logbooks `List_Logs`: every runner of the runners file with
// the name of that runner's logbook. From it the runner switches to another
// logbook, starts a new one, edits the current runner's preferences,
// deletes another runner's logbook or starts the upgrade tool. A modal
// dialog that says which runner was picked; the desktop then sets itself up
// again for that runner's logbook.
#pragma once

#include "logbook/Rows.h"
#include "ui/DesktopApi.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class List_Logs;
}

namespace kestrun {

struct Session;
class DesktopApi;

class List_Logs : public QDialog {
    Q_OBJECT
  public:
    List_Logs(Session& state, DesktopApi& desktop, QWidget* parent = nullptr);
    ~List_Logs() override;

    // The upgrade tool's starter: true when it started the tool (and asked
    // this program to end). Without one the button is disabled.
    void setUpgrade(std::function<bool(QWidget* parent)> upgrade);

    // The runner picked (now the current runner), once the list is closed;
    // nothing when it was closed without a pick.
    const std::optional<Runner>& chosen() const { return chosen_; }

    // Re-reads the runners.
    void fill();
    // Selects the row of the runner.
    void selectRunner(qint64 id);
    const std::vector<Runner>& runners() const { return runners_; }

    // The tool-bar buttons' actions.
    bool pick();
    void newLogbook();
    void preferences();
    void deleteLogbook();
    void upgrade();

  private:
    std::optional<Runner> selected() const;
    void openPreferences(LogbookMode mode);

    Session& state_;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::List_Logs> ui_;
    std::vector<Runner> runners_;
    std::optional<Runner> chosen_;
    std::function<bool(QWidget*)> upgrade_;
};

}  // namespace kestrun
