// A list query the runner cancels leaves the list as it was.
#include "BrowseFixture.h"

#include "ui/BusyDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Clicks Cancel in the busy window as soon as the event loop runs, which is
// inside the read.
void cancelTheRead() {
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("BusyDialog") && w->isVisible()) {
                if (auto* cancel = w->findChild<QPushButton*>("cmdCancel")) cancel->click();
            }
        }
    });
}

}  // namespace

TEST_F(BrowseTest, ACancelledSearchLeavesTheListAsItWas) {
    {
        Transaction tx(logbook().db());
        for (int i = 1; i <= 4000; ++i)
            logbook().insertRun(makeRun(i, QDate(2001, 1, 1).addDays(i % 900),
                                        i % 3 ? "Park Loop" : "Track", 3 + i % 5));
        tx.commit();
    }
    DataTab& tab = openTab();
    tab.DisplayRuns();
    ASSERT_EQ(model(ListId::Runs).rowCount(), 4000);
    const QString caption = tab.caption();
    const QString runsSql = app.RunsSql;
    const QString firstRun = cell(ListId::Runs, 0, 1);

    BusyDialog::setDelayMs(0);
    app.SearchWhere = "[Course] = 'Track'";
    app.SearchCaption = "Track only";
    cancelTheRead();
    tab.setruns();
    BusyDialog::setDelayMs(500);

    // The search is gone, the list and its caption are those before it.
    EXPECT_TRUE(app.SearchWhere.isEmpty()) << app.SearchWhere.toStdString();
    EXPECT_EQ(app.SearchActive, 0);
    EXPECT_EQ(app.RunsSql, runsSql);
    EXPECT_EQ(tab.caption(), caption);
    EXPECT_EQ(model(ListId::Runs).rowCount(), 4000);
    EXPECT_EQ(cell(ListId::Runs, 0, 1), firstRun);
    EXPECT_TRUE(MessageBox::shown().empty());

    // Not cancelled, the same search goes through.
    app.SearchWhere = "[Course] = 'Track'";
    tab.setruns();
    EXPECT_EQ(model(ListId::Runs).rowCount(), 4000 / 3);
    EXPECT_EQ(app.SearchActive, 1);
}
