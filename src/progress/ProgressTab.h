// The Progress tab: personal records, shoe limits, how types count, the
// yearly goal with the year-to-date chart, and race predictions. The core
// computes every figure and text (logbook/RecordBoard.h, Goals.h,
// ShoeLimits.h, Predictions.h, ProgressTexts.h); this screen places them and
// writes the runner's settings back one row at a time.
#pragma once

#include "logbook/Values.h"

#include <QWidget>

#include <functional>

#include <memory>

class QChartView;
class QTableWidget;

namespace Ui {
class ProgressTab;
}

namespace kestrun {

struct Session;

class ProgressTab : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressTab(Session& state, QWidget* parent = nullptr);
    ~ProgressTab() override;

    // Reads the current logbook again and fills every page.
    void load();
    QChartView* yearChart() const { return chart_; }

  private:
    values::Unit unit() const;
    bool canWrite() const;
    void fillFilters();
    void showRecords();
    void showShoes();
    void showTypes();
    void showGoal();
    void showPredictions();
    void shoeEdited(int row, int column);
    void typeEdited(int row, int column);
    void saveGoal();
    // Runs a write; a failure is told in plain words and the page read again.
    bool write(const QString& what, const std::function<void()>& work);

    Session& state_;
    std::unique_ptr<Ui::ProgressTab> ui_;
    QChartView* chart_ = nullptr;
    bool filling_ = false;
};

}  // namespace kestrun
