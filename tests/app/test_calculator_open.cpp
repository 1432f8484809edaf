// The calculator opened from the program's menus and buttons: one window,
// not modal, beside the main window.
#include "AppFixture.h"

#include "app/ShowRuns.h"
#include "browse/DataTab.h"
#include "calculator/Calculator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// Collects each MDI subwindow whose widget is a Calculator, in the MDI area's own order; the tests
// compare this list before and after each opening to prove that no second calculator window
// appeared.
QList<QMdiSubWindow*> calculatorWindows(DeskTop& desk) {
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* sub : desk.mdiArea()->subWindowList()) {
        if (qobject_cast<Calculator*>(sub->widget())) found << sub;
    }
    return found;
}

TEST_F(AppFixture, CalculatorOpensFromTheMenuAndTheDataTabAsOneWindow) {
    editRunner(1, [](Runner& r) { r.starttab = 8; });  // the Data tab, in kilometres
    ASSERT_TRUE(start());
    // Stops the test here if the desktop has no calculator screen, since the menu and button
    // lookups below would then have nothing to open.
    ASSERT_TRUE(desk->hasScreen(Screen::Calculator));
    auto* menu = desk->mainWindow()->findChild<QAction*>(QStringLiteral("mnCalc"));
    auto* button = desk->mainWindow()->dataTab()->findChild<QPushButton*>(QStringLiteral("btCalc"));
    ASSERT_TRUE(menu && button);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(button->isEnabled());

    menu->trigger();
    QList<QMdiSubWindow*> open = calculatorWindows(*desk);
    ASSERT_EQ(open.size(), 1);
    QMdiSubWindow* sub = open.front();
    EXPECT_TRUE(sub->isVisible());
    // No modal widget may be active after the trigger, so the main window keeps taking input while
    // the calculator is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(sub->widget()->windowTitle(), "Runner's Calculator");
    EXPECT_TRUE(desk->mainSubWindow()->isVisible());  // the main window stays
    // The new subwindow must be the active one; the re-opening checks below first move activation
    // away, so they can only pass if the calculator is brought back to the front.
    EXPECT_EQ(desk->mdiArea()->activeSubWindow(), sub);

    // The runner counts in kilometres: the calculator opens so.
    auto* calc = static_cast<Calculator*>(sub->widget());
    EXPECT_TRUE(calc->findChild<QCheckBox*>(QStringLiteral("ckKMs"))->isChecked());
    EXPECT_TRUE(calc->findChild<QLineEdit*>(QStringLiteral("Kilometers"))->isEnabled());

    // Chosen again from the Data tab, the same window comes to the front.
    desk->mdiArea()->setActiveSubWindow(desk->mainSubWindow());
    // The main subwindow was made active just before, so this click must itself return the
    // calculator to the front for the next check to pass.
    QTest::mouseClick(button, Qt::LeftButton);
    // The whole list is compared, not its size, so the very same QMdiSubWindow pointer must still
    // be the only calculator.
    EXPECT_EQ(calculatorWindows(*desk), open);
    EXPECT_EQ(desk->mdiArea()->activeSubWindow(), sub);

    // The Chart tab's button brings the same window (the page is built when
    // first shown).
    desk->mainWindow()->selectTab(ShowRuns::Chart);
    // The button is searched for across the whole main window only after selectTab, because the
    // chart page does not exist before it is first shown.
    auto* chartButton = desk->mainWindow()->findChild<QPushButton*>(QStringLiteral("cmdCalc"));
    ASSERT_NE(chartButton, nullptr);
    EXPECT_TRUE(chartButton->isEnabled());
    desk->mdiArea()->setActiveSubWindow(desk->mainSubWindow());
    chartButton->click();
    EXPECT_EQ(calculatorWindows(*desk), open);
    EXPECT_EQ(desk->mdiArea()->activeSubWindow(), sub);

    // Cancel closes it; the next choice opens a new one.
    QPointer<QMdiSubWindow> closed = sub;
    QTest::mouseClick(calc->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    // Delivers pending deferred deletions now; a subwindow removed with deleteLater would
    // otherwise still be alive when the checks run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(calculatorWindows(*desk).isEmpty());
    menu->trigger();
    EXPECT_EQ(calculatorWindows(*desk).size(), 1);
}

TEST_F(AppFixture, CalculatorStartsOnPaceWheneverItComesToTheFront) {
    ASSERT_TRUE(start());
    desk->activateWindow();
    // The desk must really be the active window for focus to land inside it; the focus check at
    // the end depends on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    desk->openCalculator();
    QMdiSubWindow* sub = calculatorWindows(*desk).value(0);
    ASSERT_NE(sub, nullptr);
    // Switching to Time first means the Pace check below can only pass if bringing the window to
    // the front resets the mode.
    QTest::mouseClick(sub->widget()->findChild<QRadioButton*>(QStringLiteral("ckTime")),
                      Qt::LeftButton);
    ASSERT_TRUE(sub->widget()->findChild<QRadioButton*>(QStringLiteral("ckTime"))->isChecked());

    desk->mdiArea()->setActiveSubWindow(desk->mainSubWindow());
    // Moving activation away and back makes the calculator come to the front again; the test
    // expects Pace checked, pMin disabled and focus on Miles.
    desk->mdiArea()->setActiveSubWindow(sub);
    EXPECT_TRUE(sub->widget()->findChild<QRadioButton*>(QStringLiteral("ckPace"))->isChecked());
    EXPECT_FALSE(sub->widget()->findChild<QLineEdit*>(QStringLiteral("pMin"))->isEnabled());
    // Guards the dereference on the next line.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Miles");
}

}  // namespace
