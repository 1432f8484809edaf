// `UpgradeStatus`: runs the conversion with a progress bar and a count per
// step, then offers the three ways out.
#pragma once

#include "logbook/Rows.h"
#include "upgrade/UpgradeState.h"
#include "versiontwo/VersionTwoConversion.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace Ui {
class UpgradeStatus;
}

namespace kestrun::upgrade {

class UpgradeStatus : public QWidget {
    Q_OBJECT
  public:
    explicit UpgradeStatus(UpgradeState& state, QWidget* parent = nullptr);
    ~UpgradeStatus() override;

    // Runs the upgrade once; called when the form first shows. True when it
    // succeeded.
    bool runUpgrade();
    bool finished() const { return finished_; }

  signals:
    // The lifetime figures of the new logbook, for the desktop's panel.
    void totalsReady(const std::optional<kestrun::TotalsRow>& totals);
    // "Upgrade Another Runner".
    void anotherRunner();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* bar(Step step) const;
    QLineEdit* countBox(Step step) const;
    void showRecord(Step step, int done, int total);
    void showFinished(Step step, int count);
    QString countText(Step step, int count, bool final) const;
    void setButtonsEnabled(bool on);

    UpgradeState& state_;
    std::unique_ptr<Ui::UpgradeStatus> ui_;
    QString barText_;
    int barFull_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

// Lets the window system paint, as the steps do between them.
void yieldToWindows();

}  // namespace kestrun::upgrade
