// Saving catalog items and events, and deleting runs, items and events.
#include "CalendarFixture.h"

#include "logbook/Catalogs.h"
#include "logbook/MultiLine.h"
#include "logbook/Values.h"

namespace kestrun::test {
namespace {

// The fixture helpers write courses, runs and laps straight through the logbook's insert and
// replace calls, so each test's setup does not pass through the save and delete functions it
// checks.
class Catalogs : public CalendarLogbook {
  protected:
    // Starts from the Course blank so every other column holds the catalog's blank values, and
    // returns the id insertCatalogItem gives the new row.
    qint64 addCourse(const QString& name, bool isDefault = false) {
        CatalogItem c = CatalogItem::blank(CatalogKind::Course, name);
        c.isDefault = isDefault;
        return log->insertCatalogItem(c);
    }
    // A run names its item twice, by id and by text; kind picks the shoe pair or the course pair,
    // and every other kind is treated as a course.
    qint64 addRunOn(qint64 itemId, const QString& name, int runNo, QDate date,
                    CatalogKind kind = CatalogKind::Course) {
        kestrun::Run r;
        r.runNo = runNo;
        r.date = date;
        if (kind == CatalogKind::Shoe) {
            r.shoeId = itemId;
            r.shoe = name;
        } else {
            r.courseId = itemId;
            r.course = name;
        }
        return log->insertRun(r);
    }
    // Each bool adds 0 or 1, so the result is the number of courses whose default flag is set.
    int defaults() {
        int n = 0;
        for (const CatalogItem& c : log->catalogItems(CatalogKind::Course)) n += c.isDefault;
        return n;
    }
    // Writes two identical laps for the run, so lapRows reads 2 before the day deletion and 0
    // after it.
    void addLap(qint64 run) {
        Lap lap;
        lap.dist = 1;
        lap.pace = QStringLiteral(" 8:00");
        log->replaceLaps(run, {lap, lap});
    }
    // Counts the lap rows of every run, read with SQL rather than through the logbook's own
    // readers.
    int lapRows() {
        Statement st = log->db().prepare(QStringLiteral("SELECT COUNT(*) FROM Laps"));
        st.step();
        return static_cast<int>(st.integer(0));
    }
};

// Saving Hill with the default box ticked moves the flag off Park, so exactly one course holds it;
// saving Hill again with the box cleared leaves no default course at all.
TEST_F(Catalogs, DefaultFlagOnExactlyOneCourseOrNone) {
    const qint64 park = addCourse(QStringLiteral("Park"), true);
    const qint64 hill = addCourse(QStringLiteral("Hill"));
    CatalogBoxes boxes;
    boxes.name = QStringLiteral("Hill");
    boxes.isDefault = true;
    // One loaded copy serves both saves, so the stored flag can only follow boxes.isDefault.
    const CatalogItem loaded = *log->catalogItem(CatalogKind::Course, hill);
    // False marks an edit of an existing item rather than an add, and the last argument is the
    // name the item had before the edit.
    saveCatalogItem(*log, catalogItemToSave(CatalogKind::Course, false, loaded, boxes), false,
                    QStringLiteral("Hill"));
    EXPECT_EQ(defaults(), 1);
    EXPECT_TRUE(log->catalogItem(CatalogKind::Course, hill)->isDefault);
    EXPECT_FALSE(log->catalogItem(CatalogKind::Course, park)->isDefault);

    boxes.isDefault = false;
    saveCatalogItem(*log, catalogItemToSave(CatalogKind::Course, false, loaded, boxes), false,
                    QStringLiteral("Hill"));
    EXPECT_EQ(defaults(), 0);
}

// Renaming Park rewrites the course text of its two runs, while the run on Hill keeps its own
// course name.
TEST_F(Catalogs, RenameReachesOnlyTheItemsRuns) {
    const qint64 park = addCourse(QStringLiteral("Park"));
    const qint64 hill = addCourse(QStringLiteral("Hill"));
    const qint64 r1 = addRunOn(park, QStringLiteral("Park"), 1, QDate(2001, 3, 1));
    const qint64 r2 = addRunOn(park, QStringLiteral("Park"), 2, QDate(2001, 3, 2));
    const qint64 r3 = addRunOn(hill, QStringLiteral("Hill"), 3, QDate(2001, 3, 3));
    CatalogBoxes boxes;
    // The apostrophe in the new name must reach the runs unchanged.
    boxes.name = QStringLiteral("O'Hare Park");
    // For an edited course the run count box is written, unlike when a course is added.
    boxes.noRuns = QStringLiteral("2x");
    boxes.distance = QStringLiteral("3.1");
    const CatalogItem loaded = *log->catalogItem(CatalogKind::Course, park);
    // The name before the edit is "Park", while the boxes carry the new name.
    saveCatalogItem(*log, catalogItemToSave(CatalogKind::Course, false, loaded, boxes), false,
                    QStringLiteral("Park"));
    EXPECT_EQ(log->run(r1)->course, QStringLiteral("O'Hare Park"));
    EXPECT_EQ(log->run(r2)->course, QStringLiteral("O'Hare Park"));
    EXPECT_EQ(log->run(r3)->course, QStringLiteral("Hill"));
    const CatalogItem saved = *log->catalogItem(CatalogKind::Course, park);
    EXPECT_EQ(saved.noRuns, 2);  // the numeric prefix of the box
    EXPECT_EQ(saved.distance, QStringLiteral("3.1"));
}

// An added course takes the Course blank's values, so bestTime is "   00:00" and lastTime is " ",
// and its run count box is ignored.
TEST_F(Catalogs, NewItemsStartFromTheirCatalogsBlanks) {
    CatalogBoxes boxes;
    boxes.name = QStringLiteral("Track");
    boxes.noRuns = QStringLiteral("9");  // typed while adding: not used for a course
    boxes.description = QStringLiteral("one\ntwo\nthree");
    // True with an empty loaded item and no earlier name marks an add.
    const qint64 id =
        saveCatalogItem(*log, catalogItemToSave(CatalogKind::Course, true, {}, boxes), true, {});
    const CatalogItem c = *log->catalogItem(CatalogKind::Course, id);
    EXPECT_EQ(c.noRuns, 0);
    EXPECT_EQ(c.bestTime, QStringLiteral("   00:00"));
    EXPECT_EQ(c.lastTime, QStringLiteral(" "));
    // Each newline is stored with a space on both sides, so "one\ntwo" becomes "one \n two";
    // fromStoredText reverses this.
    EXPECT_EQ(c.route, QStringLiteral("one \n two \n three"));
    EXPECT_EQ(fromStoredText(c.route), QStringLiteral("one\ntwo\nthree"));

    boxes.name = QStringLiteral("Tempo");
    // The display box is empty, so an added type gets "Yellow", and its empty distance box is
    // stored as "0".
    const qint64 type =
        saveCatalogItem(*log, catalogItemToSave(CatalogKind::Type, true, {}, boxes), true, {});
    const CatalogItem t = *log->catalogItem(CatalogKind::Type, type);
    EXPECT_EQ(t.display, QStringLiteral("Yellow"));
    EXPECT_EQ(t.noRuns, 9);  // types write their boxes in both modes
    EXPECT_EQ(t.distance, QStringLiteral("0"));
}

// Stored text is a colour, optionally followed by "/" and an image tag; picture() reads the tag as
// a number, giving 0 when there is none ("Purple"). typeDisplayText must rebuild each stored text
// exactly.
TEST_F(Catalogs, TypeDisplayTexts) {
    struct Case {
        const char* stored;
        const char* colour;
        const char* tag;
        int picture;
    } cases[] = {
        {"Green/12", "Green", "12", 12}, {"Blue/0", "Blue", "0", 0}, {"Purple", "Purple", "", 0}};
    for (const Case& c : cases) {
        const TypeDisplay d = parseTypeDisplay(QString::fromLatin1(c.stored));
        EXPECT_EQ(d.colour, QLatin1String(c.colour)) << c.stored;
        EXPECT_EQ(d.imageTag, QLatin1String(c.tag)) << c.stored;
        EXPECT_EQ(d.picture(), c.picture) << c.stored;
        EXPECT_EQ(typeDisplayText(d.colour, d.imageTag), QLatin1String(c.stored));
    }
    // An empty colour becomes Yellow, and a tag is still appended after it, as "Yellow/5".
    EXPECT_EQ(typeDisplayText({}, {}), QStringLiteral("Yellow"));
    EXPECT_EQ(typeDisplayText({}, QStringLiteral("5")), QStringLiteral("Yellow/5"));
}

TEST_F(Catalogs, EventMonthRepeatAndNone) {
    SpecialEvent e;
    e.date = QDate(2003, 3, 7);
    e.month = 11;  // stale: the date decides
    e.repeat = true;
    e.display = QStringLiteral("Race");
    e.color = 3;
    // The two-argument save writes "None" into the empty remarks and takes the month from the
    // date, so 2003-03-07 gives 3.
    const qint64 id = saveEvent(*log, e);
    SpecialEvent saved = *log->event(id);
    EXPECT_EQ(saved.month, 3);
    EXPECT_TRUE(saved.repeat);
    EXPECT_EQ(saved.remarks, QStringLiteral("None"));

    // The re-save carries the stored event's id, so the same row is updated and its month follows
    // the new date to 12.
    saved.date = QDate(2003, 12, 24);
    saved.remarks.clear();
    saveEvent(*log, saved, false);  // converting keeps an empty description empty
    EXPECT_EQ(log->event(id)->month, 12);
    EXPECT_EQ(log->event(id)->remarks, QString());
    // "Goal" is at index 3 of the event kinds, and a name that is not a kind gives -1.
    EXPECT_EQ(eventKindIndex(QStringLiteral("Goal")), 3);
    EXPECT_EQ(eventKindIndex(QStringLiteral("Picnic")), -1);
}

// While runs use an item, inUseCheck names the item and lists one line per run, and
// deleteCatalogItem returns false and leaves the row.
TEST_F(Catalogs, ItemInUseIsRefusedWithItsRuns) {
    CatalogItem shoe = CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Racers"));
    const qint64 racers = log->insertCatalogItem(shoe);
    addRunOn(racers, QStringLiteral("Racers"), 12, QDate(2001, 3, 4), CatalogKind::Shoe);
    addRunOn(racers, QStringLiteral("Racers"), 15, QDate(2001, 4, 1), CatalogKind::Shoe);
    const InUse used = inUseCheck(*log, CatalogKind::Shoe, racers, QStringLiteral("Racers"));
    // The expected item text keeps the space before the name.
    EXPECT_EQ(used.itemName, QStringLiteral("' Racers' from 'Shoes'"));
    ASSERT_EQ(used.runs.size(), 2);
    // Each run line is "Run #<number> on date = " followed by the short date text; run 12, on the
    // earlier date, comes first.
    EXPECT_EQ(used.runs[0],
              QStringLiteral("Run #12 on date = ") + values::shortDateText(QDate(2001, 3, 4)));
    EXPECT_TRUE(used.runs[1].startsWith(QStringLiteral("Run #15 on date = ")));
    EXPECT_FALSE(deleteCatalogItem(*log, CatalogKind::Shoe, racers));
    EXPECT_TRUE(log->catalogItem(CatalogKind::Shoe, racers).has_value());

    const qint64 unused = addCourse(QStringLiteral("Unused"));
    // An unused item gives an empty check, and its delete returns true and removes the row.
    EXPECT_TRUE(inUseCheck(*log, CatalogKind::Course, unused, QStringLiteral("Unused")).empty());
    EXPECT_TRUE(deleteCatalogItem(*log, CatalogKind::Course, unused));
    EXPECT_FALSE(log->catalogItem(CatalogKind::Course, unused).has_value());
}

// Each deleteDayRecord call removes one record from the day: runs first, in the order they were
// added, then the stored event, and it reports None when nothing is left.
TEST_F(Catalogs, CalendarDayDeletesFirstRunThenStoredEventOnly) {
    const QDate day(2002, 6, 9);
    const qint64 first = addRun(day, 3, 0, 24, 0);
    const qint64 second = addRun(day, 5, 0, 40, 0);
    addLap(first);
    addEvent(day, 1, false, QStringLiteral("Picnic"));
    DayDeletion d = deleteDayRecord(*log, day);
    EXPECT_EQ(d.kind, DayDeletion::Run);
    EXPECT_EQ(d.id, first);
    EXPECT_TRUE(log->run(second).has_value());
    // The deleted run's laps go with it.
    EXPECT_EQ(lapRows(), 0);
    // The next two calls take the second run and then the event.
    EXPECT_EQ(deleteDayRecord(*log, day).id, second);
    EXPECT_EQ(deleteDayRecord(*log, day).kind, DayDeletion::Event);
    EXPECT_EQ(deleteDayRecord(*log, day).kind, DayDeletion::None);

    // A yearly event shows on 2003-06-09 but is stored under 2002: kept.
    const qint64 yearly = addEvent(QDate(2002, 6, 9), 1, true, QStringLiteral("Birthday"));
    // Deletion only matches records whose stored date is the given day.
    EXPECT_EQ(deleteDayRecord(*log, QDate(2003, 6, 9)).kind, DayDeletion::None);
    EXPECT_TRUE(log->event(yearly).has_value());
}

}  // namespace
}  // namespace kestrun::test
