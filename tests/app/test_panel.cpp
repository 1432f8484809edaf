/*
 * Tests for the summary panel, the main window's tabs and the Enter-as-Tab key filter, driven
 * through real Qt widgets and simulated mouse and key events. The panel tests build a SummaryPanel
 * straight from an AppState and check its labels, its two mode buttons and the static rule for
 * when the period panel fits. The AppFixture tests call start() first and only then reach the
 * running program through desk and its main window and summary panel. The last test installs
 * EnterAsTab on one window and checks that a second window without it keeps the normal behaviour.
 */
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "ui/EnterAsTab.h"
#include "ui/SummaryPanel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrun;
using kestrun::test::AppFixture;

// Every label is looked up by object name through panel.label. The ASSERT_NE stops the loop on a
// missing name before the label is used, and the streamed name shows which entry failed.
TEST(SummaryPanelTest, LabelsCarryTheirNamesCaptionsAndTooltips) {
    AppState state;
    // The same AppState object is passed for both constructor arguments.
    SummaryPanel panel(state, state);
    EXPECT_EQ(panel.frame()->objectName(), QStringLiteral("Frame1"));
    EXPECT_EQ(panel.frame()->title(), QStringLiteral("Totals for: All Records"));
    EXPECT_EQ(panel.periodPanel()->objectName(), QStringLiteral("Pic"));
    struct Label {
        const char* name;
        const char* text;
        const char* tip;
    };
    // Each entry is an object name, the expected text and the expected tooltip. An empty string
    // means the label must carry no text or no tooltip.
    const Label labels[] = {
        {"TltDistLbl", " Total Dist:", ""},
        {"totruns", "", "Total records on file"},
        {"totmiles", "", "Total lifetime distance ran"},
        {"runtime", "", "Total lifetime hours ran"},
        {"DistAve", "", "(total distance / total # runs)"},
        {"PaceAve", "", "(total pace / total # runs)"},
        {"TotalCalories", "", "Total calories burned by running"},
        {"Label11", "  Low/Hi Weight:", ""},
        {"Label12", "  Ave Calories used:", ""},
        {"Label4", "  Watch:", ""},
        {"LblWeek", " Wk", ""},
        {"Distance", "Miles", ""},
        {"AvePace", "Pace", ""},
        {"NoTotal", "", "Total runs in period displayed"},
        {"PerTotal", "", "Total distance for period displayed"},
        {"HrsTotal", "", "Total time for period displayed"},
        {"AveTotal", "", "Average pace for period displayed"},
    };
    for (const Label& l : labels) {
        QLabel* label = panel.label(QString::fromLatin1(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text(), QString::fromLatin1(l.text)) << l.name;
        EXPECT_EQ(label->toolTip(), QString::fromLatin1(l.tip)) << l.name;
    }
    // "weight" and "Shoes" are not in the table above, so only their hidden state is checked for
    // them.
    for (const char* hidden :
         {"Label11", "Label12", "Label4", "weight", "TotalCalories", "Shoes"}) {
        EXPECT_TRUE(panel.label(QString::fromLatin1(hidden))->isHidden()) << hidden;
    }
    // For each period row, the label name is the prefix followed by the row index, paired with the
    // tooltip that label must have.
    const std::pair<const char*, const char*> rows[] = {
        {"Period_", ""},
        {"PeriodNo_", "# runs in period"},
        {"PeriodTlt_", "total distance for period"},
        {"PeriodHrs_", "total time for period"},
        {"PeriodAve_", "average pace for period"},
    };
    // Each row from 0 to kPeriodRows - 1 needs all five labels, for example "PeriodNo_0", and all
    // of them must be children of the period panel.
    for (int i = 0; i < SummaryPanel::kPeriodRows; ++i) {
        for (const auto& [prefix, tip] : rows) {
            const QString name = QString::fromLatin1(prefix) + QString::number(i);
            QLabel* label = panel.label(name);
            ASSERT_NE(label, nullptr) << name.toStdString();
            EXPECT_EQ(label->parentWidget(), panel.periodPanel());
            EXPECT_EQ(label->toolTip(), QString::fromLatin1(tip));
        }
    }
    // The loop above requires every Period_i below kPeriodRows to exist, so the absence of
    // "Period_12" also holds kPeriodRows to at most 12.
    EXPECT_EQ(panel.label(QStringLiteral("Period_12")), nullptr);
}

TEST(SummaryPanelTest, TotalsAndAverageSwitchModeAndColours) {
    AppState state;
    SummaryPanel panel(state, state);
    auto* total = panel.findChild<QPushButton*>(QStringLiteral("Sum_Total"));
    auto* ave = panel.findChild<QPushButton*>(QStringLiteral("Sum_Ave"));
    ASSERT_TRUE(total && ave);
    EXPECT_EQ(total->text(), QStringLiteral("&Totals"));
    EXPECT_EQ(total->toolTip(), QStringLiteral("Show TOTAL distance and times"));
    EXPECT_EQ(ave->text(), QStringLiteral("&Average"));
    EXPECT_EQ(ave->toolTip(), QStringLiteral("Show AVERAGE distance and times"));
    // The button of the mode in use is pink and the other one is cream. Each click below swaps the
    // two colours.
    const QColor pink(255, 192, 192), cream(255, 255, 207);
    EXPECT_EQ(total->palette().color(QPalette::Button), pink);
    EXPECT_EQ(ave->palette().color(QPalette::Button), cream);

    // Counts summaryModeChanged emissions over the three clicks that follow.
    int changes = 0;
    QObject::connect(&panel, &SummaryPanel::summaryModeChanged, [&] { ++changes; });
    QTest::mouseClick(ave, Qt::LeftButton);
    EXPECT_EQ(state.SummaryMode, SummaryMode::Ave);
    EXPECT_EQ(total->palette().color(QPalette::Button), cream);
    EXPECT_EQ(ave->palette().color(QPalette::Button), pink);
    QTest::mouseClick(total, Qt::LeftButton);
    EXPECT_EQ(state.SummaryMode, SummaryMode::Total);
    EXPECT_EQ(total->palette().color(QPalette::Button), pink);
    // Each click shows the period again, also a click on the mode in use.
    QTest::mouseClick(total, Qt::LeftButton);
    // The clicks were Ave, then Total, then Total again. All three emit, so the signal fires even
    // when the mode stays the same.
    EXPECT_EQ(changes, 3);
}

// The first argument must reach the second plus kRoomBelowFrame, and one pixel less fails. Because
// 400 against 300 passes, kRoomBelowFrame can be at most 100.
TEST(SummaryPanelTest, PeriodPanelNeedsRoomUnderTheFrame) {
    EXPECT_TRUE(SummaryPanel::periodPanelFits(400, 300));
    EXPECT_TRUE(SummaryPanel::periodPanelFits(300 + SummaryPanel::kRoomBelowFrame, 300));
    EXPECT_FALSE(SummaryPanel::periodPanelFits(300 + SummaryPanel::kRoomBelowFrame - 1, 300));
}

TEST_F(AppFixture, ShortDesktopHidesThePeriodPanel) {
    ASSERT_TRUE(start());
    // Leaves any maximised or minimised state so that the resizes below act on the window.
    desk->showNormal();
    QFrame* pic = desk->summaryPanel()->periodPanel();
    // Window heights are based on the frame's hinted height. With only 40 pixels below it the
    // period panel is hidden, and with 600 it is shown again.
    const int frame = desk->summaryPanel()->frame()->sizeHint().height();
    desk->resize(900, frame + 40);
    EXPECT_TRUE(pic->isHidden());
    desk->resize(900, frame + 600);
    EXPECT_FALSE(pic->isHidden());
    EXPECT_LE(pic->width(), desk->summaryPanel()->frame()->width());
}

TEST_F(AppFixture, TabChangesFillTheStateTheirPagesNeed) {
    // Runner 1's stored start tab is changed before start(), so it is in effect when the window
    // opens.
    editRunner(1, [](Runner& r) { r.starttab = 1; });
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    // The year calendar's date before any tab change. Selecting the Chart or Year tab must copy
    // this date into the state.
    const QDate shown = main->yearCalendarDate();

    // Each field is cleared or set to another value first, so the checks show that selecting the
    // tab writes it. Selecting Data sets ListMode to "Runs" and resets ChartReady to 0.
    state.ListMode.clear();
    state.ChartReady = true;
    main->selectTab(ShowRuns::Data);
    EXPECT_EQ(state.ListMode, QStringLiteral("Runs"));
    EXPECT_EQ(state.ChartReady, 0);
    EXPECT_TRUE(main->page(ShowRuns::Data)->isVisible());
    EXPECT_FALSE(main->page(ShowRuns::Month)->isVisible());

    state.YearDate = QDate();
    main->selectTab(ShowRuns::Chart);
    EXPECT_EQ(state.YearDate, shown);

    state.YearDate = QDate();
    state.MonthDate = QDate();
    // The Year tab fills both YearDate and MonthDate from the year calendar.
    main->selectTab(ShowRuns::Year);
    EXPECT_EQ(state.YearDate, shown);
    EXPECT_EQ(state.MonthDate, shown);

    state.MonthDate = QDate();
    // The Month tab takes its date from the month calendar, not from the year calendar.
    main->selectTab(ShowRuns::Month);
    EXPECT_EQ(state.MonthDate, main->monthCalendarDate());
}

TEST_F(AppFixture, DataPageIsReadyForItsLists) {
    ASSERT_TRUE(start());
    QWidget* data = desk->mainWindow()->page(ShowRuns::Data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->objectName(), QStringLiteral("Tab_Data"));
    ASSERT_NE(desk->mainWindow()->dataPageLayout(), nullptr);
    // The data page must already have a layout installed, and it must be the one dataPageLayout
    // returns.
    EXPECT_EQ(data->layout(), desk->mainWindow()->dataPageLayout());
}

// Return in a line edit moves focus on, while in a QPlainTextEdit it inserts a newline and keeps
// focus. Keypad Enter moves on as well.
TEST(EnterAsTabTest, EnterMovesOnExceptInMultiLineBoxes) {
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* first = new QLineEdit(&screen);
    auto* comments = new QPlainTextEdit(&screen);
    auto* last = new QLineEdit(&screen);
    layout->addWidget(first);
    layout->addWidget(comments);
    layout->addWidget(last);
    EnterAsTab::install(&screen);
    screen.show();
    // Focus and key events only reach the widgets once the window is active, so the test waits for
    // that.
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(comments->hasFocus());
    QTest::keyClicks(comments, QStringLiteral("a"));
    QTest::keyClick(comments, Qt::Key_Return);
    QTest::keyClicks(comments, QStringLiteral("b"));
    EXPECT_EQ(comments->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_TRUE(comments->hasFocus());

    last->setFocus();
    // A keypad Enter arrives with KeypadModifier, just as a real keyboard sends it.
    QTest::keyClick(last, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(last->hasFocus());

    // Another screen's controls are left alone.
    QWidget other;
    auto* lone = new QLineEdit(&other);
    auto* next = new QLineEdit(&other);
    // The layout is given other as its parent, which installs it on other. It is then reached
    // through other.layout().
    new QVBoxLayout(&other);
    other.layout()->addWidget(lone);
    other.layout()->addWidget(next);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    lone->setFocus();
    QTest::keyClick(lone, Qt::Key_Return);
    // EnterAsTab was never installed on other, so Return leaves focus where it is.
    EXPECT_TRUE(lone->hasFocus());
}
