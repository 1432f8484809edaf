// The Data tab of the main window: a toolbar over six lists (runs, courses,
// milestones, types of run, shoes, special events), one shown at a time. The
// list state (order, condition, captions) lives in the shared Lists, where the search,
// the header menu, the charts and the reports read it.
#pragma once

#include "browse/ListModel.h"
#include "logbook/ListQuery.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QTableView;
class QLabel;

namespace Ui {
class DataTab;
}

namespace kestrun {

class Error;

class DataTab : public QWidget {
    Q_OBJECT

  public:
    DataTab(Session& session, Lists& lists, DesktopApi& desktop, QWidget* parent = nullptr);
    ~DataTab() override;

    // The runs list: displayList / setList of ListId::Runs.
    void DisplayRuns();
    void setruns();

    // Clear the sort and filter state.
    void cleartots();

    // Open the current row's run in the run entry screen.
    void editruns();

    // Columns 14-19 of the runs list from the runner's preferences, and the
    // time-of-day format; the main window calls this when it loads.
    void setOptionalColumns(const Runner& runner);

    // "&Delete": the current row's run, catalog item or event.
    void ListDel();
    // Replaces what "&Delete" does (tests).
    void setDeleteAction(std::function<void()> action);

    QTableView* grid(ListId list) const;
    ListModel* model(ListId list) const;
    // The list whose grid is shown.
    ListId shownList() const { return shown_; }
    // Current row of a list's grid; -1 when none.
    int currentRow(ListId list) const;
    // The caption line above the grid.
    QString caption() const;
    // Puts the focus on the list on screen.
    void focusList();
    // True while a list waits to be read on its next showing.
    bool isPending(ListId list) const { return pending_[static_cast<int>(list) - 1]; }

    // Show a list: drop the order and condition (the runs list keeps them
    // while it is already the current list), then query it.
    void displayList(ListId list);
    // Query a list with the current condition and order.
    void setList(ListId list);
    // Shows and queries the list of ListMode: the runs list with the list
    // state as it is, another list as when it is chosen.
    void showCurrentList();
    // Open the current row's record in its editor.
    void editList(ListId list);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setOptionalColumnsFromState();
    void wireToolbar();
    void setupGrid(ListId list);
    void applyColumnLayout(ListId list);
    void showOnly(ListId list);
    void onHeaderClicked(ListId list, int position);
    void onNew();
    // The editor of a catalog or event list on the row's id, or adding one;
    // true when it saved.
    bool openEditor(ListId list, std::optional<qint64> id);
    void updateCommands();
    void showError(const Error& error);
    void setCaption(ListId list, const QString& caption);
    void fill(ListId list);
    // The logbook the lists read their rows from as they are shown.
    ListModel::DatabaseSource logbookSource() const;
    void restoreFilled(ListId list);
    void selectFirstRow(ListId list);

    // What the last finished query of a list was made of.
    struct Filled {
        ListState state;
        QString sql;
        QString caption;
    };

    Session& session_;
    Lists& lists_;
    DesktopApi& desktop_;
    std::unique_ptr<Ui::DataTab> ui_;
    std::array<QTableView*, 6> grids_{};
    std::array<ListModel*, 6> models_{};
    std::array<QString, 6> captions_;
    std::array<QString, 6> queries_;
    std::array<bool, 6> pending_{};
    std::array<std::optional<Filled>, 6> filled_;
    ListId shown_ = ListId::Runs;
    std::function<void()> deleteAction_;
};

}  // namespace kestrun
