// The preferences screen `Preference`: edits the current runner's settings
// ("Edit") or makes a new runner with a new logbook ("Add"), as LogbookMode
// asks. The settings go into the runner's row of the runners file, a copy
// into the logbook's own preferences table, and the defaults file remembers
// the runner for the next start. Closing it shows the main window again.
#pragma once

#include "logbook/HeartRateZones.h"
#include "logbook/Rows.h"
#include "ui/DesktopApi.h"

#include <QDialog>
#include <QFont>

class QLineEdit;

#include <functional>
#include <memory>

namespace Ui {
class Preference;
}

namespace kestrun {

struct Session;
class DesktopApi;

class Preference : public QDialog {
    Q_OBJECT
  public:
    Preference(LogbookMode mode, Session& state, DesktopApi& desktop, QWidget* parent = nullptr);
    ~Preference() override;

    // Fills the controls for LogbookMode: the defaults of a new runner, or
    // the current runner's row.
    void load();
    // Writes the runner; false (after saying why) when the screen stays open.
    bool save();
    // Closes without writing.
    void cancel();

    // Tests choose the font instead of the font dialog; false for Cancel.
    void setFontChooser(std::function<bool(QFont& font)> chooser);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectLinks();
    void fillFromRunner(const Runner& r);
    void readInto(Runner& r) const;
    void showFont(const QString& family, double size);
    void pickFont();
    void proposeFileName();
    void watchChanged(bool on);
    void weightChanged(bool on);
    void pedometerChanged(bool on);
    bool addLogbook(QString* path, bool* created);
    void finish();
    void backToName();
    // The heart-rate group: the runner's rates or own zone limits, and the
    // zones they make, shown as the runner types.
    void connectHeartRate();
    void fillHeartRate(const HeartRateSettings& settings);
    HeartRateSettings readHeartRate() const;
    void showZones();
    QLineEdit* heartRateBox(int field) const;

    Session& state_;
    DesktopApi& desktop_;
    LogbookMode mode_;
    std::unique_ptr<Ui::Preference> ui_;
    std::function<bool(QFont&)> chooseFont_;
    bool adding_ = false;
    bool finished_ = false;
};

}  // namespace kestrun
