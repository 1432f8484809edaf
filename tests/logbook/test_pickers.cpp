/*
 * Exercises the catalog pickers through which a run chooses a course, milestone, run type or shoe.
 * readPickerList reads one kind's items from a logbook into names, ids and display rows.
 * chooseByName picks or creates an item from typed text and updates that list in place, and
 * pickerColumns describes each picker's columns. The fixture tests work on a fresh logbook file
 * each, while the PickerTexts tests check helpers that work on text alone with no file.
 */
#include "logbook/Pickers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrun;

namespace {

// Each test gets its own empty logbook, created in a temporary folder that is removed afterwards.
class PickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log = std::make_unique<Logbook>(Logbook::create(dir.filePath(QStringLiteral("log.mdb"))));
    }
    // Inserts one catalog item of the given kind, built from CatalogItem::blank. It returns the id
    // insertCatalogItem gives the item, and the tests compare that id against the list's ids.
    qint64 add(CatalogKind kind, const QString& name, bool isDefault = false,
               const QString& distance = QStringLiteral("3.1")) {
        CatalogItem item = CatalogItem::blank(kind, name);
        item.isDefault = isDefault;
        item.distance = distance;
        return log->insertCatalogItem(item);
    }
    // Declared before log, so log is destroyed first and the logbook is closed before the folder
    // and its file are removed.
    QTemporaryDir dir;
    std::unique_ptr<Logbook> log;
};

}  // namespace

TEST_F(PickerTest, ListHasTheDefaultFirstThenNamesInOrder) {
    add(CatalogKind::Course, QStringLiteral("River Path"));
    const qint64 park = add(CatalogKind::Course, QStringLiteral("Park Loop"), true);
    add(CatalogKind::Course, QStringLiteral("hill repeats"));
    const PickerList list = readPickerList(*log, CatalogKind::Course);
    // The default item leads whatever its name. The rest sort without regard to case, so "hill
    // repeats" comes before "River Path" even though an uppercase R sorts ahead of a lowercase h
    // by character code.
    EXPECT_EQ(list.PickerNames, (QStringList{"Park Loop", "hill repeats", "River Path"}));
    EXPECT_EQ(list.PickerIds.front(), park);
    EXPECT_EQ(list.defaultName, QStringLiteral("Park Loop"));
    // A freshly read list has nothing chosen, and positionOf answers -1 for an id that is not in
    // the list, here 0.
    EXPECT_EQ(list.chosen, -1);
    EXPECT_EQ(list.positionOf(park), 0);
    EXPECT_EQ(list.positionOf(0), -1);
    // Course cells: name, Dist, #Runs, Last Pace, Last Time, Best, Worst; no route cell.
    EXPECT_EQ(list.rows.front(),
              (QStringList{"Park Loop", "3.1", "0", "   00:00", " ", "   00:00", "   00:00"}));
}

TEST_F(PickerTest, ColumnsOfEachPicker) {
    // Hidden columns show as "-", so each list below also fixes how many hidden columns a picker
    // carries and where they sit.
    const auto captions = [](CatalogKind kind) {
        QStringList out;
        for (const PickerColumn& c : pickerColumns(kind)) out << (c.hidden ? "-" : c.caption);
        return out;
    };
    EXPECT_EQ(captions(CatalogKind::Course),
              (QStringList{"Course", "Dist", "#Runs", "Last Pace", "Last Time", "Best", "Worst",
                           "Route", "-"}));
    EXPECT_EQ(captions(CatalogKind::Milestone),
              (QStringList{"Place", "Dist", "#Runs", "Best", "Worst", "Last Time", "-", "-"}));
    EXPECT_EQ(captions(CatalogKind::Type), (QStringList{"Type", "#Runs", "Best", "Worst",
                                                        "Total Dist", "Total Time", "Color", "-"}));
    EXPECT_EQ(captions(CatalogKind::Shoe), (QStringList{"Shoe", "Date", "#Runs", "Best", "Worst",
                                                        "Total Dist", "Total Time", "-"}));
    // Widths are in twips. The Type picker's seventh column, the colour, is 800 twips wide and
    // centred.
    const PickerColumn colour = pickerColumns(CatalogKind::Type)[6];
    EXPECT_EQ(colour.widthTwips, 800);
    EXPECT_EQ(colour.alignment, Qt::AlignHCenter);
    EXPECT_EQ(pickerColumns(CatalogKind::Course)[0].widthTwips, 2500);
    EXPECT_EQ(pickerColumns(CatalogKind::Course)[1].alignment, Qt::AlignRight);
}

TEST_F(PickerTest, ANewTypedNameIsCreatedWithItsStartingValues) {
    add(CatalogKind::Course, QStringLiteral("Alder Loop"));
    add(CatalogKind::Course, QStringLiteral("Zoo Road"));
    PickerList list = readPickerList(*log, CatalogKind::Course);
    const QDate today(2024, 7, 4);
    // The name holds apostrophes, which must survive being stored and read back. The new item goes
    // in sorted order, between "Alder Loop" and "Zoo Road", and becomes the chosen entry at
    // position 1.
    EXPECT_TRUE(chooseByName(*log, list, QStringLiteral("O'Brien's Hill"), today));
    EXPECT_EQ(list.PickerNames, (QStringList{"Alder Loop", "O'Brien's Hill", "Zoo Road"}));
    EXPECT_EQ(list.chosen, 1);
    const auto made = log->catalogItem(CatalogKind::Course, list.chosenId());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, QStringLiteral("O'Brien's Hill"));
    // A course created from a typed name starts with zero distance, zero runs and the padded zero
    // times that the picker rows show.
    EXPECT_EQ(made->distance, QStringLiteral("0"));
    EXPECT_EQ(made->bestTime, QStringLiteral("   00:00"));
    EXPECT_EQ(made->worstTime, QStringLiteral("   00:00"));
    EXPECT_EQ(made->lastPace, QStringLiteral("   00:00"));
    EXPECT_EQ(made->hrs, QStringLiteral(" "));
    EXPECT_EQ(made->mins, QStringLiteral("0"));
    EXPECT_EQ(made->secs, QStringLiteral("0"));
    EXPECT_EQ(made->lastTime, QStringLiteral(" "));
    EXPECT_EQ(made->noRuns, 0);
    // Choosing it again finds it and creates nothing.
    EXPECT_FALSE(chooseByName(*log, list, QStringLiteral("O'Brien's Hill"), today));
    EXPECT_EQ(log->catalogItems(CatalogKind::Course).size(), 3u);

    PickerList shoes = readPickerList(*log, CatalogKind::Shoe);
    EXPECT_TRUE(chooseByName(*log, shoes, QStringLiteral("Racers"), today));
    const auto shoe = log->catalogItem(CatalogKind::Shoe, shoes.chosenId());
    // A new shoe is dated on the day passed in, and its seconds text is "00" where a new course
    // has "0".
    EXPECT_EQ(shoe->date, today);
    EXPECT_EQ(shoe->remarks, QStringLiteral(" "));
    // Id 0 names no item.
    EXPECT_EQ(log->catalogItem(CatalogKind::Type, 0).has_value(), false);
    EXPECT_EQ(shoe->secs, QStringLiteral("00"));
    PickerList types = readPickerList(*log, CatalogKind::Type);
    // A new run type starts with the display text "Yellow".
    EXPECT_TRUE(chooseByName(*log, types, QStringLiteral("Tempo"), today));
    EXPECT_EQ(log->catalogItem(CatalogKind::Type, types.chosenId())->display,
              QStringLiteral("Yellow"));
}

TEST_F(PickerTest, EmptyOrBlankNamesCreateNothingExceptABlankCourse) {
    const QDate today(2024, 7, 4);
    // For these three kinds, neither an empty name nor a single space creates an item or chooses
    // anything.
    for (CatalogKind kind : {CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
        PickerList list = readPickerList(*log, kind);
        EXPECT_FALSE(chooseByName(*log, list, QString(), today));
        EXPECT_FALSE(chooseByName(*log, list, QStringLiteral(" "), today));
        EXPECT_EQ(list.chosen, -1);
        EXPECT_TRUE(log->catalogItems(kind).empty());
    }
    PickerList courses = readPickerList(*log, CatalogKind::Course);
    EXPECT_FALSE(chooseByName(*log, courses, QString(), today));
    EXPECT_TRUE(log->catalogItems(CatalogKind::Course).empty());
    // The course picker takes any text that is not empty, a blank included.
    EXPECT_TRUE(isNewName(CatalogKind::Course, QStringLiteral(" ")));
    EXPECT_FALSE(isNewName(CatalogKind::Shoe, QStringLiteral(" ")));
}

// The typed text becomes the highlighted name when it is a prefix of that name, regardless of
// case, or when nothing has been typed. Otherwise the typed text stands, including text longer
// than the name and cases with no highlight at all.
TEST(PickerTexts, TypedPrefixCompletesToTheHighlightedName) {
    const struct {
        const char* typed;
        const char* highlighted;
        const char* result;
    } cases[] = {
        {"park", "Park Loop", "Park Loop"},
        {"Park Loop", "Park Loop", "Park Loop"},
        {"", "Park Loop", "Park Loop"},
        {"River", "Park Loop", "River"},
        {"Park Loops", "Park Loop", "Park Loops"},
        {"park", "", "park"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(completeTyped(QString::fromLatin1(c.typed), QString::fromLatin1(c.highlighted)),
                  QString::fromLatin1(c.result))
            << c.typed;
    }
}

// The display text is split on "/": the first part is the colour and the second, when present, is
// the picture number, so "Red/3/x" gives 3 and ignores the rest. calendarColour maps known colour
// names to an RGB value and returns no value for an unknown name.
TEST(PickerTexts, TypeDisplayGivesColourAndPicture) {
    EXPECT_EQ(typeLook(QStringLiteral("Green/12")).colour, QStringLiteral("Green"));
    EXPECT_EQ(typeLook(QStringLiteral("Green/12")).picture, 12);
    EXPECT_EQ(typeLook(QStringLiteral("Green")).colour, QStringLiteral("Green"));
    EXPECT_FALSE(typeLook(QStringLiteral("Green")).picture.has_value());
    EXPECT_EQ(typeLook(QStringLiteral("Red/3/x")).picture, 3);
    EXPECT_EQ(calendarColour(QStringLiteral("Green")), 0xC0FFC0u);
    EXPECT_EQ(calendarColour(QStringLiteral("Orange")), 0xFFE0C0u);
    EXPECT_FALSE(calendarColour(QStringLiteral("Teal")).has_value());
}

// The course's blank hours text counts as 0 hours and its distance text becomes a number. The last
// pace is copied as text into the first lap.
TEST(PickerTexts, CourseFillsTheFirstLap) {
    CatalogItem course = CatalogItem::blank(CatalogKind::Course, QStringLiteral("Park Loop"));
    course.distance = QStringLiteral("3.1");
    course.hrs = QStringLiteral(" ");
    course.mins = QStringLiteral("24");
    course.secs = QStringLiteral("5");
    course.lastPace = QStringLiteral("7:45");
    const LapEntry lap = courseLap(course);
    EXPECT_EQ(lap.lapText, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(lap.distance, 3.1);
    EXPECT_EQ(lap.hours, 0);
    EXPECT_EQ(lap.minutes, 24);
    EXPECT_EQ(lap.seconds, 5);
    EXPECT_EQ(lap.pace, QStringLiteral("7:45"));
}
