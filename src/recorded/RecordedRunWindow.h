// The window on what the watch recorded for one imported run: the summary
// line, the route map, the profiles, and the splits, laps and heart-rate
// zones. Non-modal; several may be open. The track is decoded from the kept
// file when the window opens, and held by the window while it is open.
#pragma once

#include "logbook/Ids.h"
#include "logbook/RecordedRun.h"
#include "logbook/Values.h"

#include <QWidget>

#include <memory>

class QLabel;
class QTabWidget;
class QTableWidget;

namespace kestrun {

struct AppState;
class RouteMap;
class Profiles;

class RecordedRunWindow : public QWidget {
    Q_OBJECT
  public:
    // Reads the run and opens its window (a top-level window of `parent`),
    // or tells the runner why it cannot and gives none.
    static RecordedRunWindow* open(AppState& state, RunId run, QWidget* parent);

    RecordedRunWindow(AppState& state, std::unique_ptr<RecordedRun> recorded,
                      const QString& caption, QWidget* parent = nullptr);
    ~RecordedRunWindow() override;

    const RecordedRun& recorded() const { return *recorded_; }

  private:
    void build();
    void fill();
    void fillTable(QTableWidget* table, const QStringList& headers,
                   const std::vector<QStringList>& rows);
    void fillZones();
    void showStretch(int from, int to);
    void storeTilesOn();

    AppState& state_;
    values::Unit unit_ = values::Unit::Miles;
    std::unique_ptr<RecordedRun> recorded_;

    QLabel* summary_ = nullptr;
    QLabel* stretch_ = nullptr;
    RouteMap* map_ = nullptr;
    Profiles* profiles_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* splits_ = nullptr;
    QTableWidget* laps_ = nullptr;
    QTableWidget* zones_ = nullptr;
    QLabel* zonesHeading_ = nullptr;
};

}  // namespace kestrun
