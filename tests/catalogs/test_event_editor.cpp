// The special events editor driven as a runner uses it.
#include "CatalogFixture.h"

#include "catalogs/EventEditor.h"
#include "logbook/Catalogs.h"
#include "logbook/Values.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kestrun;
using namespace kestrun::test;

namespace {

class EventEditors : public EditorTest {
  protected:
    // kind is 1-based: it picks the display text from eventKinds() and is stored as the colour
    // number too.
    qint64 addEvent(QDate date, int kind, const QString& title) {
        SpecialEvent e;
        e.date = date;
        e.display = QLatin1String(eventKinds()[static_cast<size_t>(kind - 1)].display);
        e.color = kind;
        e.specialEvent = title;
        e.line1 = title + QStringLiteral(" / 10K");
        e.line2 = QStringLiteral("7:30");
        e.line3 = QStringLiteral("46:35");
        // Stored with spaces round the newline; the editor is expected to show "Flat\nfast".
        e.remarks = QStringLiteral("Flat \n fast");
        return saveEvent(log(), e);
    }
    // Opened from the list of `listMode` ("Runs": from the run entry screen)
    // to add an event on newRunDate or edit the event `id`.
    std::unique_ptr<EventEditor> open(const QString& listMode, const QString& mode, qint64 id = 0) {
        // Only the "Runs" list counts as the run entry screen; newRunDate is the date proposed for
        // a new event and stays invalid until a test sets it.
        EventRequest request{std::nullopt, newRunDate, listMode == QLatin1String("Runs")};
        if (mode != QLatin1String("Add")) request.EditEventId = EventId(id);
        auto editor = std::make_unique<EventEditor>(request, app, desktop);
        editor->show();
        return editor;
    }
    QString text(QWidget* w, const char* name) {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives "<missing>", so the comparison fails with readable text instead of
        // dereferencing null.
        return label ? label->text() : QStringLiteral("<missing>");
    }
    QDate newRunDate;
};

TEST_F(EventEditors, AddedFromRunEntryProposesItsDateAndNoConvert) {
    newRunDate = QDate(2005, 7, 14);
    auto editor = open(QStringLiteral("Runs"), QStringLiteral("Add"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Add a new EVENT"));
    // Added from run entry, the new event takes the run's date and the first kind, Calendar.
    EXPECT_EQ(child<QDateEdit>(editor.get(), QStringLiteral("Date"))->date(), QDate(2005, 7, 14));
    EXPECT_TRUE(child<QRadioButton>(editor.get(), QStringLiteral("Option1"))->isChecked());
    EXPECT_EQ(text(editor.get(), "TypeEvent"), QStringLiteral("Calendar"));
    // No convert button while adding.
    EXPECT_FALSE(child<QPushButton>(editor.get(), QStringLiteral("cmdRun"))->isVisible());
    EXPECT_TRUE(child<QLineEdit>(editor.get(), QStringLiteral("SpecialEvent"))->isEnabled());
}

// The label text, its colour and the line captions follow the kind stored with the event.
TEST_F(EventEditors, KindsShowTheirColoursLabelsAndConvertButton) {
    // Kind 3 gives, in these checks, a green label and race captions.
    const qint64 race = addEvent(QDate(2005, 10, 9), 3, QStringLiteral("City 10K"));
    auto editor = open(QStringLiteral("Events"), QStringLiteral("Edit"), race);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit an existing EVENT"));
    auto* label = child<QLabel>(editor.get(), QStringLiteral("TypeEvent"));
    EXPECT_EQ(label->text(), QStringLiteral("Race Goals"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(text(editor.get(), "lblLine1"), QStringLiteral("Race Name     / Distance"));
    EXPECT_EQ(text(editor.get(), "lblLine2"), QStringLiteral("Target Pace"));
    EXPECT_EQ(text(editor.get(), "lblLine3"), QStringLiteral("Target Time"));
    auto* run = child<QPushButton>(editor.get(), QStringLiteral("cmdRun"));
    EXPECT_TRUE(run->isVisible());
    EXPECT_EQ(run->text(), QStringLiteral("Convert and Log as a &Run"));
    // An existing event's title box is disabled, unlike in add mode.
    EXPECT_FALSE(child<QLineEdit>(editor.get(), QStringLiteral("SpecialEvent"))->isEnabled());
    EXPECT_EQ(child<QPlainTextEdit>(editor.get(), QStringLiteral("Remarks"))->toPlainText(),
              QStringLiteral("Flat\nfast"));

    // Kind 1 shows yellow and a Replace caption on the same button.
    const qint64 holiday = addEvent(QDate(2005, 12, 25), 1, QStringLiteral("Christmas"));
    editor = open(QStringLiteral("Events"), QStringLiteral("Edit"), holiday);
    label = child<QLabel>(editor.get(), QStringLiteral("TypeEvent"));
    EXPECT_EQ(label->text(), QStringLiteral("Calendar"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(child<QPushButton>(editor.get(), QStringLiteral("cmdRun"))->text(),
              QStringLiteral("Replace and log a &Run"));
    // Choosing another kind relabels the editor at once, before any save.
    QTest::mouseClick(child<QRadioButton>(editor.get(), QStringLiteral("Option2")), Qt::LeftButton);
    EXPECT_EQ(label->text(), QStringLiteral("Special Event"));
    EXPECT_EQ(text(editor.get(), "lblLine1"), QStringLiteral("Event's Title      (first line)"));
}

TEST_F(EventEditors, SavedMonthRepeatAndNone) {
    newRunDate = QDate(2006, 1, 1);
    // Added from the Events list, not from run entry; the month saved comes from the date picked,
    // not from newRunDate.
    auto editor = open(QStringLiteral("Events"), QStringLiteral("Add"));
    QTest::keyClicks(child<QLineEdit>(editor.get(), QStringLiteral("SpecialEvent")),
                     QStringLiteral("Mum's birthday"));
    child<QDateEdit>(editor.get(), QStringLiteral("Date"))->setDate(QDate(2006, 3, 7));
    child<QCheckBox>(editor.get(), QStringLiteral("Repeat"))->setChecked(true);
    QTest::mouseClick(child<QPushButton>(editor.get(), QStringLiteral("cmdSave")), Qt::LeftButton);
    const qint64 id = editor->saved()->value;
    const auto saved = log().event(id);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->specialEvent, QStringLiteral("Mum's birthday"));
    EXPECT_EQ(saved->month, 3);
    EXPECT_TRUE(saved->repeat);
    // No kind picked gives Calendar and colour 1, and empty remarks are saved as None.
    EXPECT_EQ(saved->display, QStringLiteral("Calendar"));
    EXPECT_EQ(saved->color, 1);
    EXPECT_EQ(saved->remarks, QStringLiteral("None"));
    editor = open(QStringLiteral("Events"), QStringLiteral("Edit"), id);
    EXPECT_EQ(child<QPlainTextEdit>(editor.get(), QStringLiteral("Remarks"))->toPlainText(),
              QStringLiteral("None"));

    // Cancel writes nothing.
    child<QLineEdit>(editor.get(), QStringLiteral("Line1"))->setText(QStringLiteral("changed"));
    QTest::mouseClick(child<QPushButton>(editor.get(), QStringLiteral("cmdExit")), Qt::LeftButton);
    // Line1 was never filled for this event, so it must still be empty after the discarded edit.
    EXPECT_EQ(log().event(id)->line1, QString());
}

TEST_F(EventEditors, ConvertingAGoalOpensANewRunOnItsDate) {
    const qint64 goal = addEvent(QDate(2006, 5, 20), 4, QStringLiteral("Sub 45"));
    auto editor = open(QStringLiteral("Events"), QStringLiteral("Edit"), goal);
    std::vector<QString> seen;
    // The run request is read inside the open callback, at the moment the run entry screen is
    // asked for.
    desktop.onOpen = [&](Screen s) {
        if (s == Screen::RunEntry)
            seen = {values::shortDateText(desktop.runRequests.back().NewRunDate),
                    QString::number(desktop.runRequests.back().EditEventId->value),
                    QString::number(desktop.runRequests.back().CurrentRunId.value)};
    };
    QTest::mouseClick(child<QPushButton>(editor.get(), QStringLiteral("cmdRun")), Qt::LeftButton);
    // Converting hides the editor and opens run entry once, with the recorded main-window flag
    // false.
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(desktop.opened, std::vector<Screen>{Screen::RunEntry});
    EXPECT_EQ(desktop.mainWindow, std::vector<bool>{false});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], values::shortDateText(QDate(2006, 5, 20)));
    EXPECT_EQ(seen[1], QString::number(goal));
    // The new run carries the goal's date and id, and a current run id of 0.
    EXPECT_EQ(seen[2], QStringLiteral("0"));
    EXPECT_TRUE(log().event(goal).has_value());  // the goal stays in the logbook

    // Without the run entry screen the command says so and is off.
    desktop.missing.insert(Screen::RunEntry);
    editor = open(QStringLiteral("Events"), QStringLiteral("Edit"), goal);
    // Only the disabled state is checked here.
    EXPECT_FALSE(child<QPushButton>(editor.get(), QStringLiteral("cmdRun"))->isEnabled());
}

}  // namespace
