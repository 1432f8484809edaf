// The runner's calculator, typed into and tabbed through as a runner would.
#include "calculator/Calculator.h"

#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// Placed inside Qt's namespace when Qt is built with one, so Google Test finds this printer for
// QString by argument lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace kestrun;

namespace {

class CalculatorTest : public ::testing::Test {
  protected:
    // UseKilometres is set before the calculator is built from state. Waiting for activation
    // matters because the focus checks need an active window.
    void open(int useKilometres) {
        state.UseKilometres = useKilometres;
        calc = std::make_unique<Calculator>(state);
        calc->show();
        calc->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(calc.get()));
    }

    // A missing name is recorded as a failure, and the null is still returned.
    QLineEdit* box(const char* name) const {
        auto* e = calc->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    QString text(const char* name) const { return box(name)->text(); }
    // The object name of the focused widget, or empty when nothing has focus.
    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Types into the box that has the focus, then leaves it with the key.
    void type(const QString& typed, Qt::Key leave = Qt::Key_Return,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        // Empty text sends only the key, to leave a box or step back from it.
        if (!typed.isEmpty()) QTest::keyClicks(w, typed);
        QTest::keyClick(w, leave, modifiers);
    }
    void choose(const char* formula) {
        auto* b = calc->findChild<QRadioButton*>(QLatin1String(formula));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void clickUnit() {
        auto* box = calc->findChild<QCheckBox*>(QStringLiteral("ckKMs"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // The three boxes are joined with "|" so that empty ones still show: "|7|30" means no hours, 7
    // minutes and 30 seconds.
    QString pace() const { return text("pHr") + "|" + text("pMin") + "|" + text("pSec"); }
    QString time() const { return text("Hrs") + "|" + text("Min") + "|" + text("Sec"); }
    QString speedCaption() const {
        return calc->findChild<QLabel*>(QStringLiteral("lblPerHr"))->text();
    }

    AppState state;
    std::unique_ptr<Calculator> calc;
};

// 1:15:00 is 75 minutes; 75 / 10 miles is 7.5, shown as 7:30 a mile. 10 miles in 1.25 hours is
// 8.00 miles an hour, and 10 miles is 16.09 km.
TEST_F(CalculatorTest, PaceOfTenMilesInAnHourAndAQuarter) {
    open(0);
    EXPECT_EQ(focused(), "Miles");
    type("10", Qt::Key_Tab);  // the kilometres box is closed: on to the hours
    EXPECT_EQ(text("Kilometers"), "16.09");
    EXPECT_EQ(focused(), "Hrs");
    type("1", Qt::Key_Tab);
    type("15", Qt::Key_Tab);
    type("00", Qt::Key_Tab);
    EXPECT_EQ(pace(), "|7|30");
    EXPECT_EQ(text("PerHr"), "8.00");
    EXPECT_EQ(speedCaption(), "Miles/hr");
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(CalculatorTest, TimeOfFiveKilometresAtEightMinutes) {
    open(1);
    EXPECT_EQ(focused(), "Kilometers");
    choose("ckTime");
    EXPECT_EQ(focused(), "pMin");
    type("8");
    EXPECT_EQ(focused(), "pSec");
    type("00");
    EXPECT_EQ(focused(), "Kilometers");
    type("5");
    EXPECT_EQ(focused(), "pMin");
    EXPECT_EQ(time(), "|40|00");
    EXPECT_EQ(text("Miles"), "3.11");
    EXPECT_EQ(text("PerHr"), "7.50");
    EXPECT_EQ(speedCaption(), "KMs/hr");
}

// A 6:00 pace over one hour gives 60 / 6 = 10.00 miles, which is 16.09 km at 10.00 miles an hour;
// Shift+Tab steps back from Min to Hrs.
TEST_F(CalculatorTest, DistanceOfAnHourAtSixMinutes) {
    open(0);
    choose("ckDist");
    EXPECT_EQ(focused(), "pMin");
    type("6");
    type("00");
    EXPECT_EQ(focused(), "Min");
    type("", Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "Hrs");
    type("1");
    type("00");
    type("00");
    EXPECT_EQ(focused(), "pMin");
    EXPECT_EQ(text("Miles"), "10.00");
    EXPECT_EQ(text("Kilometers"), "16.09");
    EXPECT_EQ(text("PerHr"), "10.00");
}

TEST_F(CalculatorTest, KilometresShowTheirMilesAtOnce) {
    open(1);
    type("10", Qt::Key_Tab);
    EXPECT_EQ(text("Miles"), "6.21");
}

// Return from the distance goes straight to minutes. Until a time is typed the pace stays empty,
// while 0.5 miles already shows as 0.80 km. 4:00 for half a mile gives 8:00 a mile and 7.50 miles
// an hour.
TEST_F(CalculatorTest, HalfAMileWaitsForTheTime) {
    open(0);
    type("0.5");
    EXPECT_EQ(focused(), "Min");
    EXPECT_EQ(pace(), "||");
    EXPECT_EQ(text("Kilometers"), "0.80");
    type("4");
    type("00");
    EXPECT_EQ(focused(), "Miles");
    EXPECT_EQ(pace(), "|8|00");
    EXPECT_EQ(text("PerHr"), "7.50");
}

// 65 minutes 30 seconds for one mile shows as 1 hour, 5 minutes and 30 seconds.
TEST_F(CalculatorTest, SixtyFiveMinutesPerMileShowsItsHour) {
    open(0);
    type("1");
    type("65");
    type("30");
    EXPECT_EQ(pace(), "1|5|30");
}

TEST_F(CalculatorTest, LettersEmptyBoxesAndZerosChangeNoResult) {
    open(0);
    type("10", Qt::Key_Tab);
    type("1", Qt::Key_Tab);
    type("15", Qt::Key_Tab);
    type("00", Qt::Key_Tab);
    ASSERT_EQ(pace(), "|7|30");

    // Letters for the distance, then emptied time boxes: the pace stays.
    box("Miles")->setFocus();
    // "abc" reads as no distance: the kilometres box shows 0.00, while the earlier pace and speed
    // stay.
    type("abc");
    EXPECT_EQ(focused(), "Min");
    EXPECT_EQ(text("Kilometers"), "0.00");
    // Backspace empties the minutes and Return leaves the box, then the same happens to the
    // seconds; the hours keep their 1.
    type("", Qt::Key_Backspace);
    type("");
    type("", Qt::Key_Backspace);
    type("");
    EXPECT_EQ(focused(), "Miles");
    EXPECT_EQ(time(), "1||");
    EXPECT_EQ(pace(), "|7|30");
    EXPECT_EQ(text("PerHr"), "8.00");

    // A zero pace makes neither a distance nor a time.
    open(0);
    choose("ckDist");
    type("0");
    type("00");
    EXPECT_EQ(focused(), "Min");
    type("60");
    type("0");
    EXPECT_EQ(focused(), "pMin");
    EXPECT_EQ(text("Miles"), "");
    EXPECT_EQ(text("PerHr"), "");
    choose("ckTime");
    box("Miles")->setFocus();
    type("3");
    // The time still shows the 60 and 0 typed earlier, because a zero pace computes nothing.
    EXPECT_EQ(time(), "|60|0");
    EXPECT_EQ(text("PerHr"), "");
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(CalculatorTest, BoxesShowTheirRoleInColour) {
    open(1);
    // Result boxes use the first colour and the distance box in the other unit uses the second;
    // boxes to type in are white, and disabled boxes keep black text.
    const QColor result(0xFF, 0xFF, 0xC0);
    const QColor otherUnit(0xFF, 0xE0, 0xC0);
    auto background = [&](const char* name) {
        QLineEdit* e = box(name);
        return e->palette().color(e->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::Base);
    };
    auto check = [&](const char* name, bool enabled, const QColor& colour) {
        EXPECT_EQ(box(name)->isEnabled(), enabled) << name;
        EXPECT_EQ(background(name), colour) << name;
        if (!enabled) {
            EXPECT_EQ(box(name)->palette().color(QPalette::Disabled, QPalette::Text),
                      QColor(Qt::black))
                << name;
        }
    };
    check("pMin", false, result);
    check("Kilometers", true, Qt::white);
    check("Miles", false, otherUnit);
    check("Hrs", true, Qt::white);
    check("PerHr", false, result);

    choose("ckDist");
    check("pMin", true, Qt::white);
    check("Kilometers", false, result);
    check("Miles", false, otherUnit);
    check("Sec", true, Qt::white);

    choose("ckTime");
    check("Kilometers", true, Qt::white);
    check("Miles", false, otherUnit);
    check("Min", false, result);

    // Miles: the two distance boxes swap roles.
    clickUnit();
    check("Miles", true, Qt::white);
    check("Kilometers", false, otherUnit);
    EXPECT_EQ(speedCaption(), "Miles/hr");
    EXPECT_EQ(focused(), "pMin");
}

TEST_F(CalculatorTest, UnitChangeRecomputesTheResult) {
    open(0);
    type("10", Qt::Key_Tab);
    type("1", Qt::Key_Tab);
    type("15", Qt::Key_Tab);
    type("00", Qt::Key_Tab);
    ASSERT_EQ(pace(), "|7|30");
    clickUnit();
    EXPECT_EQ(pace(), "|4|40");  // 1:15:00 over 16.09 km
    EXPECT_EQ(speedCaption(), "KMs/hr");
    // After the change, focus goes to the kilometres box, now the distance box to type in.
    EXPECT_EQ(focused(), "Kilometers");
}

TEST_F(CalculatorTest, EnteringABoxSelectsItsText) {
    open(0);
    // Return leads from Miles to Min to Sec and back to Miles. Coming back selects the 10 typed
    // first, so new typing would replace it.
    type("10");
    type("15");
    type("00");
    ASSERT_EQ(focused(), "Miles");
    EXPECT_EQ(box("Miles")->selectedText(), "10");
    QTest::mouseClick(box("Min"), Qt::LeftButton);
    // Lets the events posted by the click run before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), "Min");
    EXPECT_EQ(box("Min")->selectedText(), "15");
}

// Each activation puts back the pace formula and the unit from state (miles here), with focus on
// the distance box, while the typed values stay.
TEST_F(CalculatorTest, EveryActivationStartsOnPaceInTheRunnersUnit) {
    open(0);
    choose("ckTime");
    clickUnit();
    box("pMin")->setFocus();
    type("8", Qt::Key_Tab);
    ASSERT_TRUE(calc->findChild<QRadioButton*>(QStringLiteral("ckTime"))->isChecked());

    // Another window comes to the front, then the calculator again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    calc->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(calc.get()));

    EXPECT_TRUE(calc->findChild<QRadioButton*>(QStringLiteral("ckPace"))->isChecked());
    EXPECT_FALSE(calc->findChild<QCheckBox*>(QStringLiteral("ckKMs"))->isChecked());
    EXPECT_EQ(focused(), "Miles");
    EXPECT_EQ(text("pMin"), "8");  // the values stay while the window is open
    EXPECT_FALSE(box("pMin")->isEnabled());
}

// The boxes limit what is typed; results of any length show whole.
TEST_F(CalculatorTest, LongResultsAreNotCut) {
    open(0);
    choose("ckTime");
    type("30");
    type("00");
    EXPECT_EQ(focused(), "Miles");
    // 240 miles at 30:00 a mile is 7200 minutes, or 120 hours, which is more digits than the two
    // Hrs takes when typed. 240 miles is 386.23 km.
    type("240");
    EXPECT_EQ(time(), "120|0|00");
    EXPECT_EQ(text("Kilometers"), "386.23");

    choose("ckDist");
    box("pMin")->setFocus();
    type("0");
    type("01");
    type("", Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), "Hrs");
    // 99 hours at one second a mile is 356400 seconds, so 356400 miles, or 573570.20 km.
    type("99");
    type("00");
    type("00");
    EXPECT_EQ(text("Miles"), "356400.00");
    EXPECT_EQ(text("Kilometers"), "573570.20");
    // Typing still stops at the box's length.
    box("Hrs")->setFocus();
    box("Hrs")->selectAll();
    QTest::keyClicks(box("Hrs"), "1234");
    EXPECT_EQ(text("Hrs"), "12");
}

}  // namespace

// The predictions label stays empty until both a distance and a time are set, and setText alone,
// without key presses, updates it. Each race shows the lower and the higher of the two
// predictions, then each one by name; the 5 km line repeats the typed time.
TEST(CalculatorPredictions, RiegelAndVdotForTheTypedDistanceAndTime) {
    AppState state;
    state.UseKilometres = true;
    Calculator calc(state);
    calc.show();
    auto* label = calc.findChild<QLabel*>(QStringLiteral("lblPredictions"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().isEmpty());
    calc.findChild<QLineEdit*>(QStringLiteral("Kilometers"))->setText(QStringLiteral("5"));
    EXPECT_TRUE(label->text().isEmpty());  // no time yet
    calc.findChild<QLineEdit*>(QStringLiteral("Min"))->setText(QStringLiteral("20"));
    // 5 km in 20:00: VDOT 49.8; Riegel 1.06 gives 41:42 and 3:11:49.
    EXPECT_EQ(label->text(), QStringLiteral("Race predictions from 5.00 KMs in 20:00:\n"
                                            "5 km: 20:00 - 20:00 (Riegel 20:00, VDOT 20:00)\n"
                                            "10 km: 41:28 - 41:42 (Riegel 41:42, VDOT 41:28)\n"
                                            "Half marathon: 1:31:50 - 1:32:00 (Riegel 1:32:00, "
                                            "VDOT 1:31:50)\n"
                                            "Marathon: 3:11:17 - 3:11:49 (Riegel 3:11:49, VDOT "
                                            "3:11:17)"));
}
