// Texts and maps of the version-2 conversion.
#include "versiontwo/UpgradeRules.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace kestrun::upgrade;

// The stored name goes through runnerNameFromStored, and that result, not the stored text, is what
// feeds suggestedShortName. As the cases show, at most one leading blank is dropped, and trailing
// blanks are kept. In the short name, blanks become "_" and the comma and dot vanish, so " Hill
// Runner, Jr. " ends as "Hill_Runner_Jr_" before its one trailing "_" goes.
TEST(UpgradeRules, RunnerNameAndSuggestedShortName) {
    struct Case {
        const char* stored;
        const char* runner;
        const char* shortName;
    };
    const Case cases[] = {
        {" Hill Runner, Jr. ", "Hill Runner, Jr. ", "Hill_Runner_Jr"},  // one trailing "_" goes
        {"Pat  ", "Pat  ", "Pat_"},                                     // only one of two
        {"  Two Blanks", " Two Blanks", "_Two_Blanks"},                 // only one leading blank
        {"O'Brien", "O'Brien", "O'Brien"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the stored text, so the failing case among the four can be told
        // apart.
        SCOPED_TRACE(c.stored);
        const QString runner = runnerNameFromStored(QString::fromUtf8(c.stored));
        EXPECT_EQ(runner, QString::fromUtf8(c.runner));
        EXPECT_EQ(suggestedShortName(runner), QString::fromUtf8(c.shortName));
    }
}

// A folder comes back only when the last path part is kestrun.mdb, in any case. Both "/" and "\\"
// separate the folder. Any other file name, or an empty path, yields no value.
TEST(UpgradeRules, OldFolderOnlyFromAPathNamingTheOldLogbook) {
    EXPECT_EQ(oldFolderOf("/old/Kestrun2/kestrun.mdb"), QString("/old/Kestrun2"));
    // Found without regard to case; the folder keeps its own case.
    EXPECT_EQ(oldFolderOf("/Old/KR/KESTRUN.MDB"), QString("/Old/KR"));
    EXPECT_EQ(oldFolderOf("C:\\KESTRUN\\Kestrun.mdb"), QString("C:\\KESTRUN"));
    EXPECT_FALSE(oldFolderOf("/old/Kestrun2/options.mdb").has_value());
    EXPECT_FALSE(oldFolderOf("").has_value());
}

// A leading "*" marks the default item and is stripped from the name. Any other name is cut to 50
// characters.
TEST(UpgradeRules, CatalogNamesDefaultsAndCuts) {
    EXPECT_EQ(catalogName("*Trail").name, "Trail");
    EXPECT_TRUE(catalogName("*Trail").isDefault);
    EXPECT_EQ(catalogName("Track").name, "Track");
    EXPECT_FALSE(catalogName("Track").isDefault);
    // Fifty-one characters, one over the limit, so the cut shows as a size of 50.
    const QString longName(51, QLatin1Char('x'));
    EXPECT_EQ(catalogName(longName).name.size(), 50);
    // A default item's name is taken whole, after the first "*".
    EXPECT_EQ(catalogName("Hills*" + longName + "*").name, longName + "*");
}

// Catalog times align to 11 characters when there are hours, and to 8 when the hours are "0" or
// empty. Run times always take 8. Milestone times take 5 without hours, with unpadded hours
// otherwise. Minutes and seconds get two digits whenever a larger unit leads them. Paces pad their
// seconds to two digits and right-align to 5, so "7:5" gives " 7:05". Text without a colon, such
// as "7.5", passes unchanged. Run hours are trimmed of blanks, so " 12 " gives "12:00:00".
TEST(UpgradeRules, TimeSplitAndPaceTexts) {
    struct Case {
        QString got;
        const char* want;
    };
    const Case cases[] = {
        {catalogTimeText("12", 7, 3), "   12:07:03"},
        {catalogTimeText("3", 5, 9), "    3:05:09"},
        {catalogTimeText("0", 45, 9), "   45:09"},
        {catalogTimeText("", 5, 9), "    5:09"},
        {runTimeText("0", 7, 3), "    7:03"},
        {runTimeText("1", 5, 9), " 1:05:09"},
        {runTimeText(" 12 ", 0, 0), "12:00:00"},
        {runTimeText("", 35, 9), "   35:09"},
        {milestoneTimeText("0", 5, 9), " 5:09"},
        {milestoneTimeText("0", 15, 9), "15:09"},
        {milestoneTimeText("1", 2, 30), "1:02:30"},
        {paceText("7:5"), " 7:05"},
        {paceText("12:30"), "12:30"},
        {paceText("7.5"), "7.5"},
        {paceText(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

TEST(UpgradeRules, CommentsTakeTheStoredFormAndAreCut) {
    // The stored CR LF pair comes back as " \n ".
    EXPECT_EQ(commentsText("a\r\nb"), QString("a \n b"));
    // Three hundred characters are cut to 255.
    EXPECT_EQ(commentsText(QString(300, QLatin1Char('c'))).size(), 255);
}

TEST(UpgradeRules, DatesAndTimesOfDay) {
    // A midnight date-time, the form old date columns take in these tests.
    const QVariant when = QDateTime(QDate(2001, 3, 3), QTime(0, 0));
    EXPECT_EQ(dateOf(when), QDate(2001, 3, 3));
    // An empty value gives a null QDate rather than a failure.
    EXPECT_EQ(dateOf(QVariant()), QDate());
    // The day 1899-12-30 carries a bare time of day, and only its time is kept, as 24-hour text.
    EXPECT_EQ(timeOfDayOf(QDateTime(QDate(1899, 12, 30), QTime(18, 45))), QString("18:45:00"));
    // Text with AM/PM is read and written back in 24-hour form, so "6:45 PM" gives "18:45:00".
    EXPECT_EQ(timeOfDayOf(QVariant("6:45 PM")), QString("18:45:00"));
    EXPECT_EQ(timeOfDayOf(QVariant()), QString(""));
}

// The first add for an old id wins. Once anything is added, id 0 is found as an entry with id 0
// and an empty name, though it was never added. A fractional key such as 7.5 is not rounded to 7.
TEST(UpgradeRules, IdMapFirstEntryWinsZeroIsTheEmptyLink) {
    IdMap map;
    EXPECT_FALSE(map.find(0).has_value());  // an empty map links nothing
    map.add(7, 1, "Trail");
    map.add(7, 2, "Second with the same old id");
    map.add(9, 3, "Track");
    ASSERT_TRUE(map.find(7).has_value());
    EXPECT_EQ(map.find(7)->id, 1);
    EXPECT_EQ(map.find(7)->name, "Trail");
    EXPECT_EQ(map.find(9)->id, 3);
    ASSERT_TRUE(map.find(0).has_value());
    EXPECT_EQ(map.find(0)->id, 0);
    EXPECT_TRUE(map.find(0)->name.isEmpty());
    EXPECT_FALSE(map.find(8).has_value());
    EXPECT_FALSE(map.find(7.5).has_value());
}
