// The Reset Totals window `Reset`: rebuilds the statistics of the chosen
// catalogs from every run, with a count and a bar of progress.
#pragma once

#include "logbook/ResetTotals.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Reset;
}

namespace kestrun {

struct Session;
class DesktopApi;

class ResetTotals : public QDialog {
    Q_OBJECT
  public:
    // The choice of `ListKind` (2-5) is preselected.
    ResetTotals(int ListKind, Session& state, DesktopApi& desktop, QWidget* parent = nullptr);
    ~ResetTotals() override;

    // Shows the window modally.
    static void open(int ListKind, Session& state, DesktopApi& desktop, QWidget* parent);

    ResetChoice choice() const;
    // The progress bar's length after `done` of `total` runs.
    static int barLength(int done, int total);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void activate();
    void proceed();
    void showProgress(int done, int total);

    Session& state_;
    int listKind_ = 1;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::Reset> ui_;
    int shownBar_ = 0;
};

}  // namespace kestrun
