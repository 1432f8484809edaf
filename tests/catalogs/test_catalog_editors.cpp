// The four catalog editors driven as a runner uses them.
#include "CatalogFixture.h"

#include "catalogs/CatalogEditor.h"
#include "logbook/ShoeLimits.h"
#include "logbook/Values.h"
#include "support/ProgramFolder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kestrun;
using namespace kestrun::test;

namespace {

class CatalogEditors : public EditorTest {
  protected:
    // Any mode other than "Add", the empty string included, opens the item id for editing; the
    // editor is shown so the visibility checks in the tests see its real state.
    std::unique_ptr<CatalogEditor> open(CatalogKind kind, const QString& listMode,
                                        const QString& mode, qint64 id = 0) {
        // From the catalog's own list every figure may be corrected.
        CatalogRequest request{kind, std::nullopt, listMode == catalogTable(kind)};
        if (mode != QLatin1String("Add")) request.EditId = CatalogId(id);
        auto editor = std::make_unique<CatalogEditor>(request, app, desktop);
        editor->show();
        return editor;
    }
    QLineEdit* box(QWidget* w, const char* name) {
        return child<QLineEdit>(w, QString::fromLatin1(name));
    }
    // ASSERT_NE here ends only this helper when the button is missing; the calling test keeps
    // running with the failure recorded.
    void click(QWidget* w, const char* name) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The saves that told the desktop the calendar colours changed.
    long typeColourChanges() const {
        // Counts over the whole test, so later checks see the running total, as in the 1 and then
        // 4 of TypeColourAndPicture.
        return std::count_if(desktop.changes.begin(), desktop.changes.end(),
                             [](const LogbookChange& c) { return c.typeColours; });
    }
};

// One row per catalog: the fields each editor lets the runner correct from its own list, and the
// fields that stay read-only even there.
TEST_F(CatalogEditors, DataTabOpensEditableRunEntryReadOnly) {
    struct Case {
        CatalogKind kind;
        const char* list;
        const char* nameBox;
        const char* edit;
        std::vector<const char*> editable;
        std::vector<const char*> fixed;
    } cases[] = {
        {CatalogKind::Course,
         "Courses",
         "Course",
         "Edit an existing COURSE",
         {"Distance", "NoRuns", "BestTime", "WorstTime"},
         {"LastPace", "LastTime"}},
        {CatalogKind::Milestone,
         "Milestones",
         "Milestone",
         "Edit an existing MILESTONE",
         {"Distance", "NoRuns", "BestTime", "WorstTime"},
         {"LastTime"}},
        {CatalogKind::Type,
         "Types",
         "Types",
         "Edit an existing TYPE of Run",
         {"Distance", "NoRuns", "BestPace", "WorstPace"},
         {"TotalTime"}},
        {CatalogKind::Shoe,
         "Shoes",
         "Shoes",
         "Edit an existing pair of SHOES",
         {"Distance", "NoRuns", "BestPace", "WorstPace"},
         {"TotalTime"}},
    };
    // Each item opens twice: from its catalog list, where the name and the figures in editable are
    // enabled, and from the run entry screen, where they are all disabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const qint64 id = addItem(c.kind, QStringLiteral("Item"));
        auto fromList = open(c.kind, QString::fromLatin1(c.list), QStringLiteral("Edit"), id);
        EXPECT_EQ(fromList->windowTitle(), QLatin1String(c.edit));
        EXPECT_EQ(box(fromList.get(), c.nameBox)->text(), QStringLiteral("Item"));
        EXPECT_TRUE(box(fromList.get(), c.nameBox)->isEnabled());
        for (const char* f : c.editable) EXPECT_TRUE(box(fromList.get(), f)->isEnabled()) << f;
        for (const char* f : c.fixed) EXPECT_FALSE(box(fromList.get(), f)->isEnabled()) << f;
        // A blank item's run count shows 0.
        EXPECT_EQ(box(fromList.get(), "NoRuns")->text(), QStringLiteral("0"));

        // An empty mode is not "Add", so this opens the same item for editing.
        auto fromRun = open(c.kind, QStringLiteral("Runs"), QString(), id);
        EXPECT_EQ(box(fromRun.get(), c.nameBox)->text(), QStringLiteral("Item"));
        EXPECT_FALSE(box(fromRun.get(), c.nameBox)->isEnabled());
        for (const char* f : c.editable) EXPECT_FALSE(box(fromRun.get(), f)->isEnabled()) << f;
    }
}

// Two courses with one run each, so the rename can be checked to reach only the runs of the course
// edited.
TEST_F(CatalogEditors, CourseRenameDefaultAndDescriptionFromTheDataTab) {
    const qint64 park = addItem(CatalogKind::Course, QStringLiteral("Park"));
    const qint64 hill = addItem(CatalogKind::Course, QStringLiteral("Hill"));
    const qint64 onPark = addRun(1, QDate(2001, 3, 1), park, QStringLiteral("Park"));
    const qint64 onHill = addRun(2, QDate(2001, 3, 2), hill, QStringLiteral("Hill"));
    auto editor =
        open(CatalogKind::Course, QStringLiteral("Courses"), QStringLiteral("Edit"), park);
    QLineEdit* name = box(editor.get(), "Course");
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Park's Loop"));
    // Accepted because the editor was opened from the Courses list, where the figures are enabled.
    box(editor.get(), "NoRuns")->setText(QStringLiteral("7"));
    child<QCheckBox>(editor.get(), QStringLiteral("Default"))->setChecked(true);
    auto* route = child<QPlainTextEdit>(editor.get(), QStringLiteral("RouteInfo"));
    route->setFocus();
    QTest::keyClicks(route, QStringLiteral("North gate"));
    QTest::keyClick(route, Qt::Key_Return);  // a new line, not the next control
    QTest::keyClicks(route, QStringLiteral("lake"));
    QTest::keyClick(route, Qt::Key_Return);
    QTest::keyClicks(route, QStringLiteral("home"));
    click(editor.get(), "cmdSave");
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // saved() gives the id of the item written, here the existing course, not a new one.
    EXPECT_EQ(QString::number(editor->saved()->value), QString::number(park));

    // The rename is carried into the run's course text; the run on Hill is left as it was.
    EXPECT_EQ(log().run(onPark)->course, QStringLiteral("Park's Loop"));
    EXPECT_EQ(log().run(onHill)->course, QStringLiteral("Hill"));
    const CatalogItem saved = *log().catalogItem(CatalogKind::Course, park);
    EXPECT_TRUE(saved.isDefault);
    EXPECT_EQ(saved.noRuns, 7);
    // Lines typed in the route box are stored joined by a space, a newline and a space.
    EXPECT_EQ(saved.route, QStringLiteral("North gate \n lake \n home"));

    // Reopening turns the stored " \n " back into plain line breaks, so the round trip shows what
    // was typed.
    auto again = open(CatalogKind::Course, QStringLiteral("Courses"), QStringLiteral("Edit"), park);
    EXPECT_EQ(child<QPlainTextEdit>(again.get(), QStringLiteral("RouteInfo"))->toPlainText(),
              QStringLiteral("North gate\nlake\nhome"));
    EXPECT_TRUE(child<QCheckBox>(again.get(), QStringLiteral("Default"))->isChecked());
}

TEST_F(CatalogEditors, AddingWithoutANameWritesNothingAndCancelKeepsAll) {
    auto editor = open(CatalogKind::Milestone, QStringLiteral("Milestones"), QStringLiteral("Add"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Add a new MILESTONE"));
    // Save with the name left empty writes nothing to the logbook.
    click(editor.get(), "cmdSave");
    EXPECT_TRUE(log().catalogItems(CatalogKind::Milestone).empty());

    editor = open(CatalogKind::Milestone, QStringLiteral("Milestones"), QStringLiteral("Add"));
    QTest::keyClicks(box(editor.get(), "Milestone"), QStringLiteral("Bridge"));
    // cmdExit leaves without saving, so the typed name "Bridge" is lost.
    click(editor.get(), "cmdExit");
    EXPECT_TRUE(log().catalogItems(CatalogKind::Milestone).empty());

    // From the run entry screen a new item is named there too.
    editor = open(CatalogKind::Milestone, QStringLiteral("Runs"), QStringLiteral("Add"));
    QTest::keyClicks(box(editor.get(), "Milestone"), QStringLiteral("Bridge"));
    click(editor.get(), "cmdSave");
    const auto items = log().catalogItems(CatalogKind::Milestone);
    ASSERT_EQ(items.size(), 1u);
    // A new milestone starts with secs "00".
    EXPECT_EQ(items[0].secs, QStringLiteral("00"));
    EXPECT_EQ(QString::number(editor->saved()->value), QString::number(items[0].id));
}

// Two types: "Blue/0" holds a colour and a picture number after the slash, "Purple" only a colour.
TEST_F(CatalogEditors, TypeColourAndPicture) {
    CatalogItem blue = CatalogItem::blank(CatalogKind::Type, QStringLiteral("Easy"));
    blue.display = QStringLiteral("Blue/0");
    const qint64 easy = log().insertCatalogItem(blue);
    CatalogItem purple = CatalogItem::blank(CatalogKind::Type, QStringLiteral("Long"));
    purple.display = QStringLiteral("Purple");
    const qint64 longRun = log().insertCatalogItem(purple);

    auto editor = open(CatalogKind::Type, QStringLiteral("Types"), QStringLiteral("Edit"), easy);
    auto* image = child<QLabel>(editor.get(), QStringLiteral("Image1"));
    auto* colour = box(editor.get(), "DisplayColor");
    // Picture 0 shows as the text None, with 0 kept in the tag property.
    EXPECT_EQ(image->text(), QStringLiteral("None"));
    EXPECT_EQ(image->property("tag").toString(), QStringLiteral("0"));
    EXPECT_EQ(colour->palette().color(QPalette::Base), QColor(192, 255, 255));
    // Saving untouched keeps the display text as read, and still counts as one colour change.
    click(editor.get(), "cmdSave");
    EXPECT_EQ(log().catalogItem(CatalogKind::Type, easy)->display, QStringLiteral("Blue/0"));
    EXPECT_EQ(typeColourChanges(), 1);

    editor = open(CatalogKind::Type, QStringLiteral("Types"), QStringLiteral("Edit"), longRun);
    image = child<QLabel>(editor.get(), QStringLiteral("Image1"));
    EXPECT_EQ(image->text(), QStringLiteral("None"));
    // With no slash in the display text the tag is empty.
    EXPECT_EQ(image->property("tag").toString(), QString());
    click(editor.get(), "cmdSave");
    EXPECT_EQ(log().catalogItem(CatalogKind::Type, longRun)->display, QStringLiteral("Purple"));

    // Picking a colour and a picture; Cancel in the picture frame changes nothing.
    editor = open(CatalogKind::Type, QStringLiteral("Types"), QStringLiteral("Edit"), longRun);
    auto* colours = child<QGroupBox>(editor.get(), QStringLiteral("frmColors"));
    EXPECT_FALSE(colours->isVisible());
    // cmdColor shows the colour group; picking Option3 hides it again.
    click(editor.get(), "cmdColor");
    EXPECT_TRUE(colours->isVisible());
    click(editor.get(), "Option3");
    EXPECT_FALSE(colours->isVisible());
    click(editor.get(), "cmdImage");
    // cmdImageExit closes the picture group without choosing, before it is opened again to pick
    // Pic_12.
    click(editor.get(), "cmdImageExit");
    click(editor.get(), "cmdImage");
    click(editor.get(), "Pic_12");
    EXPECT_FALSE(child<QGroupBox>(editor.get(), QStringLiteral("frmImages"))->isVisible());
    EXPECT_FALSE(child<QLabel>(editor.get(), QStringLiteral("Image1"))->pixmap().isNull());
    click(editor.get(), "cmdSave");
    // Option3 and Pic_12 are written together as "Green/12".
    EXPECT_EQ(log().catalogItem(CatalogKind::Type, longRun)->display, QStringLiteral("Green/12"));

    // A new type with no colour picked is yellow.
    editor = open(CatalogKind::Type, QStringLiteral("Types"), QStringLiteral("Add"));
    QTest::keyClicks(box(editor.get(), "Types"), QStringLiteral("Tempo"));
    click(editor.get(), "cmdSave");
    const qint64 tempo = editor->saved()->value;
    EXPECT_EQ(log().catalogItem(CatalogKind::Type, tempo)->display, QStringLiteral("Yellow"));
    // Four saves of types in this test, each one counted, so the desktop is told after every save.
    EXPECT_EQ(typeColourChanges(), 4);
}

// Built directly without show(): a request with no edit id is add mode, like "Add" in open().
TEST_F(CatalogEditors, ShoeDateAndEmptyIdMeansAdd) {
    CatalogEditor editor(CatalogRequest{CatalogKind::Shoe, std::nullopt, true}, app, desktop);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Add a new pair of SHOES"));
    QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("Shoes")),
                     QStringLiteral("Racers"));
    editor.findChild<QDateEdit*>(QStringLiteral("Date"))->setDate(QDate(2004, 2, 29));
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    const auto shoe = log().catalogItem(CatalogKind::Shoe, editor.saved()->value);
    ASSERT_TRUE(shoe.has_value());
    // The leap day chosen in the date box is stored as it is.
    EXPECT_EQ(shoe->date, QDate(2004, 2, 29));
    // A new shoe's distance starts as the text 0.
    EXPECT_EQ(shoe->distance, QStringLiteral("0"));
}

// ProgramFolder supplies a folder holding map.bmp; with the logbook named sample.mdb the Map box
// is expected to show that file instead of the stored path C:\old\park.bmp.
TEST_F(CatalogEditors, SampleLogbookShowsTheProgramsMap) {
    ProgramFolder folder;
    app.ProgramDir = folder.path();
    app.CurrentLogFile = QStringLiteral("sample.mdb");
    CatalogItem course = CatalogItem::blank(CatalogKind::Course, QStringLiteral("Park"));
    course.map = QStringLiteral("C:\\old\\park.bmp");
    const qint64 id = log().insertCatalogItem(course);
    auto editor = open(CatalogKind::Course, QStringLiteral("Courses"), QStringLiteral("Edit"), id);
    auto* map = child<QLabel>(editor.get(), QStringLiteral("Image1"));
    auto* see = child<QPushButton>(editor.get(), QStringLiteral("cmdSeeMap"));
    // The map is hidden until cmdSeeMap is clicked; the button then toggles between Close Map and
    // Display Map, and Frame1 is hidden while the map is shown.
    EXPECT_FALSE(map->isVisible());
    QTest::mouseClick(see, Qt::LeftButton);
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(map->pixmap().isNull());
    EXPECT_EQ(see->text(), QStringLiteral("Close Map"));
    EXPECT_EQ(QDir::fromNativeSeparators(box(editor.get(), "Map")->text()),
              folder.file(QStringLiteral("map.bmp")));
    EXPECT_FALSE(child<QWidget>(editor.get(), QStringLiteral("Frame1"))->isVisible());
    QTest::mouseClick(see, Qt::LeftButton);
    EXPECT_FALSE(map->isVisible());
    EXPECT_EQ(see->text(), QStringLiteral("Display Map"));

    // Another logbook: a missing picture is told, the fields stay.
    app.CurrentLogFile = QStringLiteral("pat.mdb");
    editor = open(CatalogKind::Course, QStringLiteral("Courses"), QStringLiteral("Edit"), id);
    QTest::mouseClick(child<QPushButton>(editor.get(), QStringLiteral("cmdSeeMap")),
                      Qt::LeftButton);
    // Exactly one message is expected, and Frame1, hidden while a map shows, stays visible.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(child<QWidget>(editor.get(), QStringLiteral("Frame1"))->isVisible());

    // Picking a picture shows it at once and stores its path.
    CatalogEditor::setMapChooser([&](QWidget*) { return folder.file(QStringLiteral("map.bmp")); });
    QTest::mouseClick(child<QPushButton>(editor.get(), QStringLiteral("cmdPickMap")),
                      Qt::LeftButton);
    CatalogEditor::setMapChooser({});
    EXPECT_TRUE(child<QLabel>(editor.get(), QStringLiteral("Image1"))->isVisible());
    click(editor.get(), "cmdSave");
    EXPECT_EQ(QDir::fromNativeSeparators(log().catalogItem(CatalogKind::Course, id)->map),
              folder.file(QStringLiteral("map.bmp")));
}

}  // namespace

// A local dir shadows the fixture's one; the nested folder names make the path longer than 50
// characters.
TEST_F(CatalogEditors, AMapPathLongerThanTheBoxIsKeptWhole) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Course maps/Lakeshore and river trails"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/lakeshore-20k.bmp");
    // An 8 by 8 bitmap is written so the picked path names a real image file.
    QImage(8, 8, QImage::Format_RGB32).save(path, "BMP");
    // Guards the point of the test: the path must exceed 50 characters.
    ASSERT_GT(path.size(), 50);
    const qint64 id = log().insertCatalogItem(CatalogItem::blank(CatalogKind::Course, "Lake"));
    auto editor = open(CatalogKind::Course, QStringLiteral("Courses"), QStringLiteral("Edit"), id);
    CatalogEditor::setMapChooser([&](QWidget*) { return path; });
    QTest::mouseClick(child<QPushButton>(editor.get(), QStringLiteral("cmdPickMap")),
                      Qt::LeftButton);
    CatalogEditor::setMapChooser({});
    // The Map box and the saved item both hold the whole path, not a cut-down one.
    EXPECT_EQ(QDir::fromNativeSeparators(box(editor.get(), "Map")->text()), path);
    click(editor.get(), "cmdSave");
    EXPECT_EQ(QDir::fromNativeSeparators(log().catalogItem(CatalogKind::Course, id)->map), path);
}

// Two runs on the shoe, whose sum the editor reads as 6.00 used.
TEST_F(CatalogEditors, ShoeEditorShowsTheShareOfItsLimit) {
    const qint64 shoe = addItem(CatalogKind::Shoe, QStringLiteral("Racers"));
    const qint64 course = addItem(CatalogKind::Course, QStringLiteral("Park Loop"));
    for (int i = 1; i <= 2; ++i) {
        // The inserted run is read back, tied to the shoe by both shoeId and name, and written
        // again.
        kestrun::Run r =
            *log().run(addRun(i, QDate(2024, 5, i), course, QStringLiteral("Park Loop")));
        r.shoeId = shoe;
        r.shoe = QStringLiteral("Racers");
        log().updateRun(r);
    }
    auto editor = open(CatalogKind::Shoe, QStringLiteral("Shoes"), QStringLiteral("Edit"), shoe);
    EXPECT_EQ(child<QLabel>(editor.get(), QStringLiteral("lblShoeUsed"))->text(),
              QStringLiteral("No distance limit"));
    // The first editor is closed before the limit tables are made and the limit written; the
    // reopened editor reads it.
    editor.reset();
    progress::ensureTables(log().db());
    progress::writeShoeLimit(log().db(), {shoe, 8, true});
    editor = open(CatalogKind::Shoe, QStringLiteral("Shoes"), QStringLiteral("Edit"), shoe);
    // 6.00 of 8 miles is 75 %, and the true flag in the written limit shows as retired.
    EXPECT_EQ(child<QLabel>(editor.get(), QStringLiteral("lblShoeUsed"))->text(),
              QStringLiteral("Used: 75 % of 8 Miles (6.00), retired"));
}
