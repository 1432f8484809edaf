// Condition texts built by the screens and read back by the translator,
// in a locale whose short date uses dots.
#include "logbook/Clock.h"
#include "logbook/Condition.h"
#include "logbook/Logbook.h"
#include "logbook/Values.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

// Sets German as the process-wide default locale for each test of this fixture; TearDown puts US
// English back so later tests do not inherit the dotted short date.
class DottedLocale : public ::testing::Test {
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// Counts the rows a condition text selects: translateWhere turns the text into an SQL fragment
// with bound parameters, built for that table's description from logbookTable, and one step of the
// count query gives the answer in column 0.
int count(const Logbook& book, const QString& table, const QString& condition) {
    const BoundSql where = translateWhere(condition, logbookTable(table));
    Statement st = prepareBound(
        book.db(), {"SELECT count(*) FROM " + table + " WHERE " + where.sql, where.params});
    st.step();
    return int(st.integer(0));
}

}  // namespace

TEST_F(DottedLocale, DatesInConditionsFindRunsAndEvents) {
    // Without a dotted short date in this locale, the checks below would prove nothing.
    ASSERT_TRUE(QLocale().dateFormat(QLocale::ShortFormat).contains('.'));
    ProgramFolder folder(ProgramFolder::Empty{});
    Logbook book = Logbook::create(folder.file("t.mdb"));
    kestrun::Run r;
    // The two runs fall on dates that swap into each other if day and month are mixed up, so an
    // exact count of 1 shows the literal is read month first.
    r.date = QDate(2001, 3, 1);
    book.insertRun(r);
    r.date = QDate(2001, 1, 3);
    book.insertRun(r);
    SpecialEvent e;
    e.date = QDate(2001, 3, 1);
    book.insertEvent(e);

    // Written month/day/year whatever the locale: 1 March, not 3 January.
    EXPECT_EQ(dateLiteral(QDate(2001, 3, 1)), "#03/01/2001#");
    EXPECT_EQ(count(book, "runs", "[date]=" + dateLiteral(QDate(2001, 3, 1))), 1);
    EXPECT_EQ(count(book, "events", "[date]=" + dateLiteral(QDate(2001, 3, 1))), 1);
    // Both runs count, including the one on the upper bound, so between includes its ends.
    EXPECT_EQ(count(book, "runs",
                    "[date] between " + dateLiteral(QDate(2001, 1, 1)) + " and " +
                        dateLiteral(QDate(2001, 3, 1))),
              2);
    EXPECT_EQ(book.runsOnDate(QDate(2001, 3, 1)).size(), 1u);

    // The short date the runner sees uses dots and reads back.
    EXPECT_EQ(values::shortDateText(QDate(2001, 3, 1)), "01.03.2001");
    EXPECT_EQ(values::parseShortDate("01.03.2001"), QDate(2001, 3, 1));
}

TEST(ConditionTexts, QuotedTextsMatchNamesWithApostrophes) {
    ProgramFolder folder(ProgramFolder::Empty{});
    Logbook book = Logbook::create(folder.file("t.mdb"));
    kestrun::Run r;
    r.course = "O'Malley's Hill";
    book.insertRun(r);
    EXPECT_EQ(quotedText("O'Malley's Hill"), "'O''Malley''s Hill'");
    EXPECT_EQ(count(book, "runs", "[Course]= " + quotedText("o'malley's hill") + " "), 1);
    // Text meant to close the quote early stays one quoted value: nothing matches and the table
    // survives.
    EXPECT_EQ(count(book, "runs", "[Course]= " + quotedText("x'; DROP TABLE runs; --") + " "), 0);
    EXPECT_TRUE(book.db().hasTable("runs"));
}

TEST(ConditionTexts, ShortDatesKeepTheirCentury) {
    // A two-digit year would read back in the wrong century for old runs.
    for (const QDate d : {QDate(1968, 7, 4), QDate(2001, 12, 31), QDate(2049, 1, 1)}) {
        const QString text = values::shortDateText(d);
        // Checking that the text ends with the full year, and not only that it parses back, rules
        // out a two-digit year.
        EXPECT_TRUE(text.endsWith(QString::number(d.year()))) << text.toStdString();
        EXPECT_EQ(values::parseShortDate(text), d);
    }
    EXPECT_FALSE(values::parseShortDate("not a date").isValid());
}

// A two-digit year typed by the runner falls in the century around today,
// never in the 1900s by default.
TEST(ConditionTexts, TwoDigitYearsFallInTheCenturyAroundToday) {
    // The cases fix a window from 50 years before today's year to 49 after: with today in 2026, 76
    // reads as 1976 and 75 as 2075; with today in 2090, 01 reads as 2101.
    const struct {
        QDate today;
        const char* typed;
        QDate read;
    } cases[] = {
        {QDate(2026, 6, 1), "3/1/01", QDate(2001, 3, 1)},
        {QDate(2026, 6, 1), "03/01/01", QDate(2001, 3, 1)},
        {QDate(2026, 6, 1), "12/31/99", QDate(1999, 12, 31)},
        {QDate(2026, 6, 1), "1/1/76", QDate(1976, 1, 1)},
        {QDate(2026, 6, 1), "1/1/75", QDate(2075, 1, 1)},
        {QDate(2026, 6, 1), "2/29/00", QDate(2000, 2, 29)},
        {QDate(2026, 6, 1), "3/1/2001", QDate(2001, 3, 1)},
        {QDate(2026, 6, 1), "3/1/1901", QDate(1901, 3, 1)},  // four digits stay as typed
        {QDate(1990, 6, 1), "3/1/01", QDate(2001, 3, 1)},
        {QDate(1990, 6, 1), "3/1/45", QDate(1945, 3, 1)},
        {QDate(2090, 6, 1), "3/1/01", QDate(2101, 3, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.today.toString().toStdString());
        // Clock is process-wide, so this pinned noon is what every parse treats as now until it is
        // set again.
        Clock::setNow(QDateTime(c.today, QTime(12, 0)));
        EXPECT_EQ(values::parseShortDate(QString::fromLatin1(c.typed)), c.read);
    }
    Clock::setNow(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    // An impossible day and a one-digit year are both rejected, not rolled over or padded.
    EXPECT_FALSE(values::parseShortDate("2/30/01").isValid());
    EXPECT_FALSE(values::parseShortDate("3/1/1").isValid());
    // Handing Clock a null time at the end keeps the pin from reaching later tests.
    Clock::setNow({});
}

TEST_F(DottedLocale, TwoDigitYearsFallInTheCenturyAroundToday) {
    Clock::setNow(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    // In the dotted locale, the two-digit form is read day first, with the same century window.
    EXPECT_EQ(values::parseShortDate("01.03.01"), QDate(2001, 3, 1));
    Clock::setNow({});
}
