#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "browse/DataTab.h"
#include "logbook/Condition.h"
#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"
#include "logbook/SaveRun.h"
#include "support/PlainLabels.h"
#include "ui/BusyDialog.h"
#include "ui/SummaryPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace kestrun;
using kestrun::test::AppFixture;
using kestrun::test::showsTextAsWritten;

namespace {

QString text(SummaryPanel* panel, const char* name) {
    return panel->label(QString::fromLatin1(name))->text();
}

}  // namespace

TEST_F(AppFixture, PanelShowsTheSampleTotalsFromTheCache) {
    const TotalsRow row = *Logbook(folder.file(QStringLiteral("sample.mdb"))).lifetimeRow();
    ASSERT_TRUE(start());
    SummaryPanel* panel = desk->summaryPanel();
    EXPECT_EQ(panel->frame()->title(), QStringLiteral("Totals for: All Records"));
    EXPECT_EQ(text(panel, "totruns"), row.noRuns);
    EXPECT_EQ(text(panel, "runtime"), row.totalTime);
    EXPECT_EQ(text(panel, "PaceAve"), row.paceAverage);
    // Every figure shows; the sample runner tracks weight and has a watch.
    for (const char* name :
         {"totruns", "totmiles", "runtime", "DistAve", "DistBest", "DistWorst", "PaceAve",
          "PaceBest", "PaceWorst", "weight", "TotalCalories", "Shoes"}) {
        EXPECT_FALSE(text(panel, name).isEmpty()) << name;
        EXPECT_TRUE(panel->label(QString::fromLatin1(name))->isVisible()) << name;
    }
    EXPECT_EQ(text(panel, "Label4"), QStringLiteral(" Watch:") + row.watchDate);
    // The panel widens to its figures: none is cut.
    QApplication::processEvents();
    for (QLabel* label : panel->frame()->findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    }
}

TEST_F(AppFixture, PanelFollowsASearchWithoutWritingTheCache) {
    ASSERT_TRUE(start());
    const QString course = desk->summaryPanel()->label(QStringLiteral("totruns"))->text();
    const TotalsRow before = *state.LogDb->lifetimeRow();
    state.SearchActive = 1;
    state.SearchCaption = QStringLiteral("Distance above 6");
    state.RunsSql = QStringLiteral("SELECT * FROM [runs]  WHERE [disttot] > 6  order by Date desc");
    desk->lifetimeTotals();
    SummaryPanel* panel = desk->summaryPanel();
    EXPECT_EQ(panel->frame()->title(), QStringLiteral("Distance above 6"));
    EXPECT_LT(text(panel, "totruns").remove(',').toInt(), QString(course).remove(',').toInt());
    EXPECT_EQ(state.LogDb->lifetimeRow()->totalMiles, before.totalMiles);

    // A condition the translator refuses is told once, not at every activation.
    state.RunsSql = QStringLiteral("SELECT * FROM [runs]  WHERE [Nope]= 1");
    MessageBox::clearShown();
    desk->lifetimeTotals();
    desk->lifetimeTotals();
    EXPECT_EQ(MessageBox::shown().size(), 1u);

    // Back without a search: the cached figures and caption.
    state.SearchActive = 0;
    desk->lifetimeTotals();
    EXPECT_EQ(panel->frame()->title(), QStringLiteral("Totals for: All Records"));
    EXPECT_EQ(text(panel, "totruns"), course);
}

TEST_F(AppFixture, StaleTotalsAreComputedAndCachedAtActivation) {
    {
        Logbook sample(folder.file(QStringLiteral("sample.mdb")));
        sample.markLifetimeStale();
    }
    ASSERT_TRUE(start());
    const TotalsRow row = *state.LogDb->lifetimeRow();
    EXPECT_TRUE(lifetimeRowValid(row));
    // Freshly computed: two decimals always.
    EXPECT_TRUE(text(desk->summaryPanel(), "totmiles").contains(QLatin1Char('.')));
    EXPECT_EQ(text(desk->summaryPanel(), "totmiles"), row.totalMiles);
}

// Cached fields and search captions come from the file: markup in them is
// shown as written.
TEST_F(AppFixture, PanelFiguresShowMarkupAsWritten) {
    const QString markup = QStringLiteral("<h1 style='color:red'>1/1/2001</h1>");
    {
        Logbook sample(folder.file(QStringLiteral("sample.mdb")));
        TotalsRow row = *sample.lifetimeRow();
        row.watchDate = markup;
        row.totalTime = QStringLiteral("<b>12:00:00</b>");
        sample.writeLifetimeRow(row);
    }
    ASSERT_TRUE(start());
    SummaryPanel* panel = desk->summaryPanel();
    ASSERT_EQ(text(panel, "runtime"), QStringLiteral("<b>12:00:00</b>"));
    ASSERT_TRUE(text(panel, "Label4").contains(markup));
    for (QLabel* label : panel->findChildren<QLabel*>())
        EXPECT_TRUE(showsTextAsWritten(label)) << label->objectName().toStdString();
}

// Totals over a long search can be cancelled: the panel keeps what it showed.
TEST_F(AppFixture, CancelledSearchTotalsLeaveThePanelAsItWas) {
    ASSERT_TRUE(start());
    SummaryPanel* panel = desk->summaryPanel();
    const QString runs = text(panel, "totruns");
    const QString title = panel->frame()->title();
    state.SearchActive = 1;
    state.SearchCaption = QStringLiteral("Distance above 6");
    state.RunsSql = QStringLiteral("SELECT * FROM [runs]  WHERE [disttot] > 6  order by Date desc");
    BusyDialog::setDelayMs(0);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("BusyDialog") && w->isVisible())
                w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    desk->lifetimeTotals();
    BusyDialog::setDelayMs(500);
    EXPECT_EQ(text(panel, "totruns"), runs);
    EXPECT_EQ(panel->frame()->title(), title);
    EXPECT_TRUE(MessageBox::shown().empty());

    desk->lifetimeTotals();
    EXPECT_EQ(panel->frame()->title(), QStringLiteral("Distance above 6"));
    EXPECT_NE(text(panel, "totruns"), runs);
}

// A change told while the main window is hidden (the run entry screen is
// open) is drawn when the main window shows again, not before.
TEST_F(AppFixture, ChangesToldWhileTheMainWindowIsHiddenAreDrawnWhenItShows) {
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    main->selectTab(ShowRuns::Data);
    const QAbstractItemModel* runs = main->dataTab()->model(ListId::Runs);
    const int before = runs->rowCount();
    ASSERT_EQ(before, state.LogDb->runCount());
    // A copy of a stored run, saved as a new one.
    RunSave save;
    save.run = *state.LogDb->lastAddedRun();
    save.run.run = 0;
    save.run.date = QDate(2024, 7, 1);

    desk->showMainWindow(false);
    saveRun(*state.LogDb, save);
    desk->logbookChanged({.runs = true});
    ASSERT_EQ(state.LogDb->runCount(), before + 1);
    EXPECT_EQ(runs->rowCount(), before);
    desk->showMainWindow(true);
    EXPECT_EQ(runs->rowCount(), before + 1);

    // With the main window in sight a change is drawn at once.
    saveRun(*state.LogDb, save);
    desk->logbookChanged({.runs = true});
    EXPECT_EQ(runs->rowCount(), before + 2);
}
