// The run entry screen: one run created, shown or changed, with its laps,
// the four catalog pickers, the personal fields and the calendar picture.
// The computations (laps and totals, pickers, splits) are in the core; the
// screen reads its boxes, calls the core and writes the boxes back.
#pragma once

#include "logbook/LapSheet.h"
#include "logbook/Pickers.h"
#include "logbook/Rows.h"
#include "logbook/SaveNotes.h"
#include "ui/DesktopApi.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QDateEdit;
class QFrame;

namespace Ui {
class RunLog;
}

namespace kestrun {

struct Session;
class CatalogPicker;
class DesktopApi;

// The run on screen as the save writes it.
struct RunOnScreen {
    Run run;
    std::vector<Lap> laps;
};

class RunLog : public QDialog {
    Q_OBJECT
  public:
    RunLog(Session& state, DesktopApi& desktop, QWidget* parent = nullptr);
    ~RunLog() override;

    // Opens the screen for the request: a new run on NewRunDate (from
    // EditEventId when given) or the stored run CurrentRunId.
    void openRun(const RunRequest& request);
    // The run shown (none for a new run) and the event of a new run.
    const RunRequest& request() const { return request_; }
    // Loads a stored run into the screen. False when it could not be read
    // (the failure was told); the screen is then unchanged.
    bool editrun(qint64 id);

    // Everything typed, collected into the rows of the run and its laps.
    RunOnScreen collectRun() const;

    const LapSheet& laps() const { return laps_; }
    const PickerList& picker(CatalogKind kind) const { return lists_[size_t(kind)]; }
    int pictureNumber() const { return picture_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    using Form = Ui::RunLog;

    // What the form file cannot say: the pickers' catalogs, the pictures,
    // the typing limits.
    void setUpForm();
    void connectHandlers();
    void connectLapHandlers();
    void connectPickerHandlers();

    // Loading.
    void loadScreen();
    void applyRunnerFlags();
    void setUnitCaptions();
    void lookForEvent(const QDate& date);
    void fillFromEvent(qint64 eventId);
    void clearScreen();
    void updateRecordedButton();
    void showRun(const Run& run, const std::vector<Lap>& laps);
    // Runs a database call; a failure is told in plain words and false is
    // returned, and the screen keeps everything on it.
    bool guarded(const std::function<void()>& call);

    // Laps.
    void setlaps(int first);
    void runDistEdited(int row, const QString& text);
    void runDistLeft(int row);
    void hoursLeft(int row);
    void minutesLeft(int row);
    void recompute(int row);
    void showTotals();
    void scrolled(int value);
    void milestoneTimeLeft(QLineEdit* box);
    void milestoneSecondsLeft();
    bool milestoneChosen();

    // Pickers.
    void fillList(CatalogKind kind);
    void pick(CatalogKind kind);
    void showItem(CatalogKind kind, bool prefill);
    void rebuildModel(CatalogKind kind);
    void previewRow(CatalogKind kind, int row);
    void pickerLeft(CatalogKind kind);
    void pickerTyped(CatalogKind kind, const QString& text);
    void openEditor(CatalogKind kind);
    CatalogPicker* combo(CatalogKind kind) const;
    QString pickerText(CatalogKind kind) const;
    void setPickerText(CatalogKind kind, const QString& text);
    void showTypeLook(const QString& display);

    // Personal fields and picture.
    void recomputeCalories();
    void setPicture(int number);
    void paintColour();

    // The save step: the one place that writes the run on screen (also
    // before a move). False when nothing was saved; the screen then stays.
    bool saveRun();
    void hideRetiredShoes();
    void warnIfRetired();
    void proposeShoe(qint64 typeId);
    void tellSaveNotes(const progress::SaveNotesBefore& before, double distance);
    void deleteShownRun();
    void moveBy(int step);
    void unload();

    Session& state_;
    DesktopApi& desktop_;
    RunRequest request_;
    std::unique_ptr<Form> ui_;
    LapSheet laps_;
    std::array<PickerList, 4> lists_;
    std::array<int, 4> highlighted_{0, 0, 0, 0};
    std::array<bool, 4> rowClicked_{false, false, false, false};
    std::array<QString, 4> loadedNames_;
    QString courseBest_;
    QString courseWorst_;
    Runner runner_;
    int picture_ = 0;
    bool pictureSet_ = false;
    int nextRunNo_ = 1;
    int loadedRunNo_ = 0;
    bool adding_ = false;
    bool unloaded_ = false;
    bool loading_ = false;
    // The focus is being moved by the screen itself to carry a typed character
    // into a new lap row: no select-all then.
    bool carryingTyped_ = false;
    QDate runDate_;
    qint64 warnedRetired_ = 0;  // the retired pair the runner was told of
};

}  // namespace kestrun
