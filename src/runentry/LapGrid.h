// The lap rows of the run entry screen: five rows of lap number, distance,
// hours, minutes, seconds and pace over a scroll bar, the totals row and the
// speed line. It shows what the core's LapSheet holds; the screen reads the
// boxes and answers their edits.
#pragma once

#include "logbook/LapSheet.h"
#include "logbook/Values.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace Ui {
class LapGrid;
}

namespace kestrun {

class LapGrid : public QWidget {
    Q_OBJECT
  public:
    explicit LapGrid(QWidget* parent = nullptr);
    ~LapGrid() override;

    // The controls of the grid; the rows by their index, top to bottom.
    const Ui::LapGrid& form() const { return *ui_; }
    std::array<QLabel*, LapSheet::kRows> LapDisp{};
    std::array<QLineEdit*, LapSheet::kRows> RunDist{};
    std::array<QLineEdit*, LapSheet::kRows> Hrs{};
    std::array<QLineEdit*, LapSheet::kRows> Min{};
    std::array<QLineEdit*, LapSheet::kRows> Sec{};
    std::array<QLineEdit*, LapSheet::kRows> RunPace{};

    // Writes the rows the sheet shows and sets the scroll bar to them,
    // without a scroll signal.
    void showRows(const LapSheet& sheet);
    // Writes the totals row and the speed line.
    void showTotals(int lapCount, const RunTotals& totals);
    // The captions of the distance column and the speed line.
    void setUnitCaptions(values::Unit unit);

  private:
    std::unique_ptr<Ui::LapGrid> ui_;
};

}  // namespace kestrun
