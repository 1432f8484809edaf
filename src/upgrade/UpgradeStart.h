// `UpgradeStart`: choose the old installation and name the new logbook.
#pragma once

#include "upgrade/UpgradeState.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class UpgradeStart;
}

namespace kestrun::upgrade {

class UpgradeStart : public QWidget {
    Q_OBJECT
  public:
    explicit UpgradeStart(UpgradeState& state, QWidget* parent = nullptr);
    ~UpgradeStart() override;

    // Tests choose the file instead of the dialog; returns the chosen path or
    // empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& pattern)>;
    static void setFileChooser(FileChooser chooser);

    // Runner lookup: reads the runner of the old folder named by `file1`.
    void lookup();

  signals:
    // Proceed checked out: show the progress form.
    void proceed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void browse();
    void onProceed();
    void onCancel();
    // Names the program folder's own files would take; refused as logbook names.
    bool nameIsUsable(const QString& shortName);

    UpgradeState& state_;
    std::unique_ptr<Ui::UpgradeStart> ui_;
};

// Starts the main program beside this one (in the data folder) and ends this one.
void startMainProgramAndEnd(const QString& programsDir, const QString& dataDir, QWidget* parent);

}  // namespace kestrun::upgrade
