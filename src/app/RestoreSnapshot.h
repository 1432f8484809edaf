// "Restore from Snapshot...": lists the current logbook's snapshots with
// the time each was taken and its runs, and puts the chosen one back in
// place of the logbook, only while no other window of Kestrun has it open.
#pragma once

#include "logbook/Snapshots.h"

#include <QDialog>

#include <vector>

class QTableWidget;
class QPushButton;

namespace kestrun {

struct AppState;

class RestoreSnapshot : public QDialog {
    Q_OBJECT
  public:
    RestoreSnapshot(std::vector<Snapshot> snapshots, QWidget* parent = nullptr);
    // The chosen snapshot once accepted.
    const Snapshot* chosen() const;

  private:
    std::vector<Snapshot> snapshots_;
    QTableWidget* list_ = nullptr;
    QPushButton* restore_ = nullptr;
};

// The whole command: choose, confirm, replace, open the logbook again.
// True when the logbook was replaced (the caller shows it anew).
bool restoreFromSnapshot(AppState& state, QWidget* parent);

}  // namespace kestrun
