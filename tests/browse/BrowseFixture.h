// A small logbook made in the test, the application state over it, and a
// fake desktop that records what the Data tab asks of it.
#pragma once

#include "browse/DataTab.h"
#include "browse/ListModel.h"
#include "logbook/Logbook.h"
#include "support/FakeDesktop.h"
#include "support/Printers.h"
#include "support/TestRuns.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace kestrun::test {

class BrowseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(path);
        log = std::make_unique<Logbook>(path);
    }
    void TearDown() override { tab.reset(); }
    // Opens the tab on the logbook as it now is.
    DataTab& openTab() {
        app.LogDb = std::move(log);
        tab = std::make_unique<DataTab>(app, app, desktop);
        tab->resize(1100, 600);
        // Lists are read when they are on screen.
        tab->show();
        return *tab;
    }
    Logbook& logbook() { return log ? *log : *app.LogDb; }
    ListModel& model(ListId list) { return *tab->model(list); }
    QTableView& grid(ListId list) { return *tab->grid(list); }
    QString cell(ListId list, int row, int column) { return model(list).cellText(row, column); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Logbook> log;
    AppState app;
    FakeDesktop desktop;
    std::unique_ptr<DataTab> tab;
};

}  // namespace kestrun::test
