#include "AppFixture.h"

#include "ui/SummaryPanel.h"
#include "logbook/Condition.h"
#include "logbook/LifetimeTotals.h"
#include "logbook/Logbook.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

using namespace kestrun;
using kestrun::test::AppFixture;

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
