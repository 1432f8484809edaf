// The right-hand panel of the desktop window: the lifetime frame `Frame1`
// and under it the period panel `Pic` (twelve rows of week or month totals
// and a total row). The figures are written by the lifetime totals and the
// calendars; the panel only holds the named labels and the Totals/Average
// switch.
#pragma once

#include "logbook/Periods.h"
#include "ui/AppState.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QFrame;
class QLabel;
class QPushButton;

namespace Ui {
class SummaryPanel;
}

namespace kestrun {

struct Session;
struct CalendarPosition;
struct LifetimeFigures;

class SummaryPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPeriodRows = 12;
    // 1500 twips: the period panel needs this much room under the frame.
    static constexpr int kRoomBelowFrame = 100;

    SummaryPanel(const Session& session, CalendarPosition& calendars, QWidget* parent = nullptr);
    ~SummaryPanel() override;

    static QColor selectedColor() { return QColor(255, 192, 192); }
    static QColor otherColor() { return QColor(255, 255, 207); }

    // The period panel shows only when the window is tall enough.
    static bool periodPanelFits(int windowHeight, int frameHeight) {
        return windowHeight >= frameHeight + kRoomBelowFrame;
    }
    void applyWindowHeight(int windowHeight);

    // Shows the watch and weight lines as the runner's flags say.
    void applyRunnerFlags();
    // Writes the lifetime figures, their caption and the optional lines.
    void showLifetime(const LifetimeFigures& figures);

    QGroupBox* frame() const;
    QFrame* periodPanel() const;
    QLabel* label(const QString& objectName) const;

    // The period rows, captions and units of the month or year shown.
    void showPeriod(const kestrun::PeriodPanel& period);

  signals:
    // SummaryMode changed by the Totals/Average buttons.
    void summaryModeChanged();

  private:
    // Sizes that follow the font: the form file cannot say them.
    void sizeToFont();
    void setSummaryMode(SummaryMode mode);
    void paintButtons();

    // A period row's labels: period, runs, distance, time, pace.
    using PeriodLabels = std::array<QLabel*, 5>;
    std::array<PeriodLabels, kPeriodRows> periodLabels() const;

    const Session& session_;
    CalendarPosition& calendars_;
    std::unique_ptr<Ui::SummaryPanel> ui_;
};

}  // namespace kestrun
