// The upgrade tool's frame window `DeskTop`: the forms in its middle, the
// lifetime summary panel at its right.
#pragma once

#include "logbook/Rows.h"
#include "ui/AppState.h"
#include "upgrade/UpgradeState.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace kestrun {
class SummaryPanel;
}

namespace kestrun::upgrade {

class UpgradeStart;
class UpgradeStatus;

class UpgradeDesktop : public QMainWindow {
    Q_OBJECT
  public:
    UpgradeDesktop(const QString& programDir, OldFileOpener opener, QWidget* parent = nullptr);
    ~UpgradeDesktop() override;

    // The one UpgradeState of the tool; main sets ExecutableDir through it after construction.
    UpgradeState& state() { return state_; }
    SummaryPanel* summaryPanel() const { return panel_; }
    UpgradeStart* startForm() const;
    UpgradeStatus* statusForm() const;

    void showStart();
    void showStatus();
    void showTotals(const std::optional<TotalsRow>& totals);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QMdiSubWindow* addForm(QWidget* form);
    void closeForm(QWidget* form);
    void placePic();

    UpgradeState state_;
    Session panelSession_;
    CalendarPosition panelCalendars_;
    QMdiArea* mdi_ = nullptr;
    SummaryPanel* panel_ = nullptr;
    QLabel* pic_ = nullptr;
    // QPointer clears itself when the form is deleted, so a closed form leaves null here instead
    // of a dangling pointer.
    QPointer<UpgradeStart> start_;
    // Null both before the status form exists and after it is deleted.
    QPointer<UpgradeStatus> status_;
};

}  // namespace kestrun::upgrade
