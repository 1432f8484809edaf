// The catalog pickers of the run entry screen.
#include "RunEntryFixture.h"

#include "ui/SystemActions.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWindow>

using namespace kestrun;
using namespace kestrun::test;

using Pickers = RunEntryTest;

// Typing "park" in lower case and leaving completes to "Park Loop" regardless of case, takes its
// id, and copies its 3.1 into both the course distance and lap 1's distance. The catalog still
// holds two courses, so completion made nothing.
TEST_F(Pickers, ATypedPrefixCompletesToTheHighlightedCourse) {
    addCourse(QStringLiteral("Hill Repeats"), QStringLiteral("4"), true);
    const qint64 park = addCourse(QStringLiteral("Park Loop"), QStringLiteral("3.1"));
    RunLog& s = open();
    typeAndLeave(w(QStringLiteral("Where")), QStringLiteral("park"));
    EXPECT_EQ(text("Where"), QStringLiteral("Park Loop"));
    EXPECT_EQ(s.picker(CatalogKind::Course).chosenId(), park);
    EXPECT_EQ(text("WhereDist"), QStringLiteral("3.1"));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("3.1"));
    EXPECT_EQ(log->catalogItems(CatalogKind::Course).size(), 2u) << "nothing created";
}

// A name matching no course is created on leaving. The list then reads Alder Loop, O'Brien's Hill,
// Zoo Road in name order, so the new entry sits at index 1 and is the chosen one. The apostrophes
// must come back unchanged in the editor, the list and the combo.
TEST_F(Pickers, ANewTypedCourseIsCreatedAndListedInOrder) {
    addCourse(QStringLiteral("Alder Loop"), QStringLiteral("4"), true);
    addCourse(QStringLiteral("Zoo Road"), QStringLiteral("6"));
    RunLog& s = open();
    typeAndLeave(w(QStringLiteral("Where")), QStringLiteral("O'Brien's Hill"));
    EXPECT_EQ(text("Where"), QStringLiteral("O'Brien's Hill"));
    const PickerList& list = s.picker(CatalogKind::Course);
    EXPECT_EQ(list.PickerNames, (QStringList{"Alder Loop", "O'Brien's Hill", "Zoo Road"}));
    EXPECT_EQ(list.chosen, 1);
    EXPECT_EQ(w<QComboBox>(QStringLiteral("Where"))->count(), 3);
    EXPECT_EQ(w<QComboBox>(QStringLiteral("Where"))->itemText(1), QStringLiteral("O'Brien's Hill"));
    const auto made = log->catalogItem(CatalogKind::Course, list.chosenId());
    ASSERT_TRUE(made);
    // A new course's best time starts as the padded zero text, three spaces then 00:00, and
    // WhereBest shows it with the padding kept.
    EXPECT_EQ(made->bestTime, QStringLiteral("   00:00"));
    // Its zero statistics are shown, and lap 1 starts at its distance 0.
    EXPECT_EQ(text("WhereDist"), QStringLiteral("0"));
    EXPECT_EQ(text("CourseNo"), QStringLiteral("0"));
    EXPECT_EQ(text("WhereBest"), QStringLiteral("   00:00"));
    EXPECT_EQ(text("RunDist_0"), QStringLiteral("0"));
    // Cancelling the run keeps the new course.
    screen->reject();
    // The count stays at three after reject(), so the course was made when the picker was left,
    // not when the run is saved.
    EXPECT_EQ(log->catalogItems(CatalogKind::Course).size(), 3u);
}

// The default type Easy is chosen at index 0 on open. Emptying the picker and leaving sets chosen
// to -1 and adds no type, and the collected run then carries type id 0.
TEST_F(Pickers, AnEmptyTypePickerChoosesAndCreatesNothing) {
    addItem(CatalogKind::Type, QStringLiteral("Easy"), [](CatalogItem& t) {
        t.isDefault = true;
        t.display = QStringLiteral("Red/3");
    });
    RunLog& s = open();
    ASSERT_EQ(s.picker(CatalogKind::Type).chosen, 0);
    type(w(QStringLiteral("Types")), QString());
    // The backspace erases what the editor still shows, so the picker is left with empty text.
    QTest::keyClick(w<QComboBox>(QStringLiteral("Types"))->lineEdit(), Qt::Key_Backspace);
    leave();
    EXPECT_TRUE(text("Types").isEmpty());
    EXPECT_EQ(s.picker(CatalogKind::Type).chosen, -1);
    EXPECT_EQ(log->catalogItems(CatalogKind::Type).size(), 1u);
    EXPECT_EQ(s.collectRun().run.typeId, 0);
    // A blank shoe name creates nothing either.
    typeAndLeave(w(QStringLiteral("Shoes")), QStringLiteral(" "));
    EXPECT_TRUE(log->catalogItems(CatalogKind::Shoe).empty());
}

// An emptied course picker, unlike the type picker, does not stay empty. On leaving it falls back
// to the highlighted row, here the default Home Loop, and takes its id.
TEST_F(Pickers, AnEmptyCoursePickerTakesTheHighlightedCourse) {
    const qint64 home = addCourse(QStringLiteral("Home Loop"), QStringLiteral("2"), true);
    addCourse(QStringLiteral("Track"), QStringLiteral("0.25"));
    RunLog& s = open();
    type(w(QStringLiteral("Where")), QString());
    QTest::keyClick(w<QComboBox>(QStringLiteral("Where"))->lineEdit(), Qt::Key_Backspace);
    leave();
    EXPECT_EQ(text("Where"), QStringLiteral("Home Loop"));
    EXPECT_EQ(s.picker(CatalogKind::Course).chosenId(), home);
}

// A type created from the picker gets display "Yellow". The Color field shows that name on the
// window colour 255,255,192, with picture number 0 and a TypesNo count of 0.
TEST_F(Pickers, ANewTypeStartsYellowWithoutAPicture) {
    RunLog& s = open();
    typeAndLeave(w(QStringLiteral("Types")), QStringLiteral("Tempo"));
    const auto types = log->catalogItems(CatalogKind::Type);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].display, QStringLiteral("Yellow"));
    EXPECT_EQ(text("Color"), QStringLiteral("Yellow"));
    EXPECT_EQ(w(QStringLiteral("Color"))->palette().color(QPalette::Window), QColor(255, 255, 192));
    EXPECT_EQ(s.pictureNumber(), 0);
    EXPECT_EQ(text("TypesNo"), QStringLiteral("0"));
}

TEST_F(Pickers, NamesStopAtFiftyCharacters) {
    open();
    // The 52 typed characters stop at 50, keeping 48 x's plus "yz" and dropping "ab".
    const QString name(48, u'x');
    type(w(QStringLiteral("Shoes")), name + QStringLiteral("yzab"));
    EXPECT_EQ(text("Shoes"), name + QStringLiteral("yz"));
    // Even backspace is refused once the limit is reached.
    QTest::keyClick(w<QComboBox>(QStringLiteral("Shoes"))->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(text("Shoes").size(), 50);
}

// Bridge is the default, so MSBest starts at its 13:00. Clicking Church in the popup fills
// distance, run count, best and worst from that row's values.
TEST_F(Pickers, AClickedRowIsPreviewedFromItsCells) {
    addItem(CatalogKind::Milestone, QStringLiteral("Bridge"), [](CatalogItem& m) {
        m.isDefault = true;
        m.distance = QStringLiteral("2");
        m.noRuns = 4;
        m.bestTime = QStringLiteral("13:00");
        m.worstTime = QStringLiteral("14:10");
    });
    addItem(CatalogKind::Milestone, QStringLiteral("Church"), [](CatalogItem& m) {
        m.distance = QStringLiteral("3.5");
        m.noRuns = 9;
        m.bestTime = QStringLiteral("25:00");
        m.worstTime = QStringLiteral("29:30");
    });
    open();
    auto* milestones = w<QComboBox>(QStringLiteral("Milestones"));
    ASSERT_EQ(text("MSBest"), QStringLiteral("13:00"));
    // A row clicked in the dropped list.
    milestones->showPopup();
    QAbstractItemView* list = milestones->view();
    // visualRect of row 1, column 0 locates Church's cell. Clicking its centre on the viewport
    // picks it as a user's click would.
    const QRect church = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, church.center());
    EXPECT_EQ(text("Milestones"), QStringLiteral("Church"));
    EXPECT_EQ(text("MsDist"), QStringLiteral("3.5"));
    EXPECT_EQ(text("MilestoneNo"), QStringLiteral("9"));
    EXPECT_EQ(text("MSBest"), QStringLiteral("25:00"));
    EXPECT_EQ(text("MSWorst"), QStringLiteral("29:30"));
    // The list shows the picker's columns.
    auto* view = milestones->view();
    // The popup model carries headers, "Place" for column 0 and "Last Time" for column 5. Row 1's
    // column 1 is right-aligned, checked by masking the alignment flags with AlignRight.
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Place"));
    EXPECT_EQ(view->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Last Time"));
    EXPECT_EQ(view->model()->index(1, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
}

namespace {

// Its startDetached and openUrl report failure, and quit only counts calls, so the test can see a
// quit request while it keeps running.
class QuitRecorder : public SystemActions {
  public:
    bool startDetached(const QString&, const QString&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    void quit() override { ++quits; }
    int quits = 0;
};

}  // namespace

// With Courses dropped, the course list cannot be read while the screen opens. The screen then
// shows the logbook error text and asks to quit exactly once. The recorder is installed before
// open() and removed right after it, before it goes out of scope.
TEST_F(Pickers, AnUnreadableCourseListIsReported) {
    log->db().exec(QStringLiteral("DROP TABLE Courses"));
    QuitRecorder actions;
    SystemActions::install(&actions);
    open();
    SystemActions::install(nullptr);
    ASSERT_FALSE(MessageBox::shown().empty());
    EXPECT_EQ(MessageBox::shown().front().text,
              QStringLiteral("Kestrun has detected an error in your logbook.  To correct it you "
                             "should go to the Edit/Review Data Screen and click on Reset"));
    EXPECT_EQ(actions.quits, 1);
}

// Creating Tempo from the picker records one desktop change with typeColours set. Leaving again
// with the same name adds none, so the count stays at 1.
TEST_F(Pickers, ATypeMadeFromThePickerIsGivenItsCalendarColour) {
    open();
    typeAndLeave(w(QStringLiteral("Types")), QStringLiteral("Tempo"));
    ASSERT_EQ(desktop.changes.size(), 1u);
    EXPECT_TRUE(desktop.changes[0].typeColours);
    // Choosing a type that exists changes no colours.
    typeAndLeave(w(QStringLiteral("Types")), QStringLiteral("Tempo"));
    EXPECT_EQ(desktop.changes.size(), 1u);
}

// Each typed letter keeps the popup open with its current row on the first match: "t" lands on
// Tempo at row 1, and "tr" and "tra" land on Trail at row 2. Meanwhile the editor shows only the
// typed letters. Leaving closes the popup and completes to Trail without creating a type.
TEST_F(Pickers, TypingDropsTheListDownOnTheRowItCompletesTo) {
    addItem(CatalogKind::Type, QStringLiteral("Easy"), [](CatalogItem& t) { t.isDefault = true; });
    addItem(CatalogKind::Type, QStringLiteral("Tempo"));
    const qint64 trail = addItem(CatalogKind::Type, QStringLiteral("Trail"));
    RunLog& s = open();
    auto* types = w<QComboBox>(QStringLiteral("Types"));
    // Keys as the keyboard sends them: to the window, which hands them to
    // the dropped list while it is open.
    const auto press = [this](int key, const QString& text = {}) {
        // Keys go to the focus window when there is one, else to the screen's own window handle.
        // processEvents lets the popup react before the checks run.
        QWindow* window = QGuiApplication::focusWindow();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(window ? window : screen->windowHandle(), &down);
        QApplication::sendEvent(window ? window : screen->windowHandle(), &up);
        QApplication::processEvents();
    };
    // Each step pairs the editor text expected after its last letter with the popup row expected
    // to be current.
    const struct {
        QString keys;
        int current;
    } steps[] = {{QStringLiteral("t"), 1}, {QStringLiteral("tr"), 2}, {QStringLiteral("tra"), 2}};
    types->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // selectAll makes the first letter replace the shown name instead of being appended to it.
    types->lineEdit()->selectAll();
    for (const auto& step : steps) {
        const QChar ch = step.keys.back();
        // Qt's letter key codes are consecutive, so Key_A plus the letter's distance from 'a'
        // gives its key: 't' is 19 past 'a', giving Key_T.
        press(Qt::Key_A + (ch.unicode() - u'a'), QString(ch));
        EXPECT_TRUE(types->view()->isVisible()) << step.keys.toStdString();
        EXPECT_EQ(text("Types"), step.keys);
        EXPECT_EQ(types->view()->currentIndex().row(), step.current) << step.keys.toStdString();
    }
    leave();
    EXPECT_FALSE(types->view()->isVisible());
    EXPECT_EQ(text("Types"), QStringLiteral("Trail"));
    EXPECT_EQ(s.picker(CatalogKind::Type).chosenId(), trail);
    EXPECT_EQ(log->catalogItems(CatalogKind::Type).size(), 3u) << "nothing made from a letter";
    // Tab from the open list leaves the picker with the same completion.
    types->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    types->lineEdit()->selectAll();
    // Typing "e" opens the popup on Easy. Tab then closes it, moves focus away and completes the
    // editor to Easy, with no new type.
    press(Qt::Key_E, QStringLiteral("e"));
    ASSERT_TRUE(types->view()->isVisible());
    press(Qt::Key_Tab);
    EXPECT_FALSE(types->view()->isVisible());
    EXPECT_FALSE(types->hasFocus());
    EXPECT_EQ(text("Types"), QStringLiteral("Easy"));
    EXPECT_EQ(log->catalogItems(CatalogKind::Type).size(), 3u);
}
