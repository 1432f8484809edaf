// The three criteria pickers, each shown modally as the header menu shows it.
#include "SearchUi.h"

#include "search/Search_Any.h"
#include "search/Search_Date.h"
#include "search/Search_Table.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// Scans every row of the grid and ticks the column-0 box of each row whose column-1 text equals
// the name. A name that matches no row ticks nothing.
void tick(QWidget* picker, const QString& name) {
    auto* grid = child<QTableWidget>(picker, "Grid");
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1)->text() == name) grid->item(r, 0)->setCheckState(Qt::Checked);
}

}  // namespace

TEST_F(SearchUiTest, ItemPickerTicksSeveralCourses) {
    // The handler has to be armed before Sel, because Sel blocks in the dialog's own event loop.
    // The timer inside whenShown runs the lambda from within that loop.
    whenShown(QStringLiteral("Search_Table"), [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select a Course"));
        EXPECT_EQ(child<QLabel>(d, "Label1")->text(), QStringLiteral("Select a Course"));
        EXPECT_TRUE(child<QRadioButton>(d, "Option1")->isChecked());
        // The grid for picking several items stays hidden until Option2 switches to that mode.
        EXPECT_FALSE(child<QTableWidget>(d, "Grid")->isVisible());
        click(d, "Option2");
        auto* grid = child<QTableWidget>(d, "Grid");
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE(child<QComboBox>(d, "RList")->isVisible());
        EXPECT_FALSE(child<QRadioButton>(d, "Search3")->isVisible());
        EXPECT_FALSE(child<QRadioButton>(d, "Search4")->isVisible());
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Pick"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Course"));
        EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Last Pace"));
        // "O'Brien's Loop" was inserted third but is in row 0. The rows come out in name order
        // here: O, P, R, T.
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("O'Brien's Loop"));
        tick(d, QStringLiteral("Park"));
        tick(d, QStringLiteral("Track"));
        shoot(d, QStringLiteral("search_table_several"));
        click(d, "cmdSearch");
    });
    // The window titles in these tests tie the third argument to the catalog: −1 is Course, −2 is
    // Type of Run, −4 is Milestone.
    const auto picked = Search_Table::Sel(app, nullptr, -1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->count, 2);
    EXPECT_EQ(picked->PickedOperator, QStringLiteral("="));
    // With two ticked items, the value joins one "[Course]=" clause per name with " or ", and
    // condition marks it as a whole condition rather than a bare name.
    EXPECT_EQ(picked->PickedValue.value, QStringLiteral("[Course]= 'Park' or [Course]= 'Track'"));
    EXPECT_TRUE(picked->PickedValue.condition);
}

TEST_F(SearchUiTest, ItemPickerOneItem) {
    whenShown(QStringLiteral("Search_Table"), [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select a Course"));
        auto* list = child<QComboBox>(d, "RList");
        // The list holds the four courses that SetUp inserted.
        EXPECT_EQ(list->count(), 4);
        shoot(d, QStringLiteral("search_table_one"));
        // The pop-up is opened only so its picture can be taken, then closed again before the
        // choice is made.
        list->showPopup();
        shoot(list->view()->window(), QStringLiteral("search_table_list"));
        list->hidePopup();
        // The partial, lower-case "o'b" is resolved to the full catalog name "O'Brien's Loop" in
        // the result.
        list->setEditText(QStringLiteral("o'b"));
        click(d, "Search2");
        click(d, "cmdSearch");
    });
    auto picked = Search_Table::Sel(app, nullptr, -1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->PickedValue.value, QStringLiteral("O'Brien's Loop"));
    EXPECT_FALSE(picked->PickedValue.condition);
    EXPECT_EQ(picked->PickedOperator, QStringLiteral("<>"));
    // One-item mode reports a count of 0, whereas the several-items mode below reports one per
    // ticked item.
    EXPECT_EQ(picked->count, 0);

    // Only one ticked in several-items mode: its bare name.
    whenShown(QStringLiteral("Search_Table"), [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select a Type of Run"));
        click(d, "Option2");
        tick(d, QStringLiteral("Easy"));
        click(d, "cmdSearch");
    });
    // With one ticked item, the value is the bare name with condition false, unlike the joined
    // clauses for two.
    picked = Search_Table::Sel(app, nullptr, -2);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->PickedValue.value, QStringLiteral("Easy"));
    EXPECT_FALSE(picked->PickedValue.condition);
    EXPECT_EQ(picked->PickedOperator, QStringLiteral("="));
    EXPECT_EQ(picked->count, 1);

    // Cancelled, or nothing ticked: no choice.
    whenShown(QStringLiteral("Search_Table"), [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select a Milestone"));
        child<QComboBox>(d, "RList")->setEditText(QStringLiteral("Bridge"));
        click(d, "cmdCancel");
    });
    // Cancel yields no choice even though a name was typed.
    EXPECT_FALSE(Search_Table::Sel(app, nullptr, -4));
    whenShown(QStringLiteral("Search_Table"), [](QWidget* d) {
        click(d, "Option2");
        click(d, "cmdSearch");
    });
    // Several-items mode with nothing ticked also yields no choice.
    EXPECT_FALSE(Search_Table::Sel(app, nullptr, -3));
}

TEST_F(SearchUiTest, DatePickerOneDateOrARange) {
    whenShown(QStringLiteral("Search_Date"), [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select A Date"));
        // Search4 is the default and gives "<=".
        EXPECT_TRUE(child<QRadioButton>(d, "Search4")->isChecked());
        EXPECT_FALSE(child<QGroupBox>(d, "Frame3")->isVisible());
        child<QCalendarWidget>(d, "Cal")->setSelectedDate(QDate(2001, 12, 31));
        shoot(d, QStringLiteral("search_date"));
        click(d, "cmdSearch");
    });
    DatePick picked = Search_Date::SelDate(nullptr);
    EXPECT_EQ(picked.SelDate, QDate(2001, 12, 31));
    EXPECT_EQ(picked.PickedOperator, QStringLiteral("<="));

    whenShown(QStringLiteral("Search_Date"), [this](QWidget* d) {
        child<QCalendarWidget>(d, "Cal")->setSelectedDate(QDate(2001, 1, 1));
        click(d, "Search5");
        EXPECT_TRUE(child<QGroupBox>(d, "Frame3")->isVisible());
        EXPECT_TRUE(child<QRadioButton>(d, "Date1")->isChecked());
        // The last date starts as the calendar's date, so first and last are equal until it is
        // changed.
        EXPECT_EQ(child<QDateEdit>(d, "LastDate")->date(), QDate(2001, 1, 1));
        shoot(d, QStringLiteral("search_date_range"));
        // The same day twice is no range.
        click(d, "cmdSearch");
        // The refusal is checked while the dialog is still open, inside its own loop, before a
        // valid last date lets the search go ahead.
        EXPECT_EQ(shownTexts(), QStringList{"First Date must be less than Last Date"});
        EXPECT_TRUE(d->isVisible());
        child<QDateEdit>(d, "LastDate")->setDate(QDate(2001, 12, 31));
        click(d, "cmdSearch");
    });
    picked = Search_Date::SelDate(nullptr);
    EXPECT_EQ(picked.SelDate, QDate(2001, 12, 31));
    // For a range, SelDate is the last date, and the operator is "B" followed by the first date as
    // yyyy/MM/dd. Here that gives "B2001/01/01" with 2001-12-31.
    EXPECT_EQ(picked.PickedOperator, QStringLiteral("B2001/01/01"));

    // Cancelled: the calendar's date, and no comparison.
    whenShown(QStringLiteral("Search_Date"), [](QWidget* d) {
        child<QCalendarWidget>(d, "Cal")->setSelectedDate(QDate(2001, 5, 5));
        click(d, "cmdCancel");
    });
    picked = Search_Date::SelDate(nullptr);
    // After Cancel, SelDate still holds the calendar's date, and the empty operator is what marks
    // the cancel.
    EXPECT_EQ(picked.SelDate, QDate(2001, 5, 5));
    EXPECT_TRUE(picked.PickedOperator.isEmpty());
}

TEST_F(SearchUiTest, DatePickerEnterInTheCalendarSearches) {
    whenShown(QStringLiteral("Search_Date"), [](QWidget* d) {
        auto* cal = child<QCalendarWidget>(d, "Cal");
        cal->setSelectedDate(QDate(2001, 3, 1));
        click(d, "Search3");
        // The calendar's day grid is its item view. It gets focus so that Return reaches it as a
        // user's key would.
        QWidget* days = cal->findChild<QAbstractItemView*>();
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Return);
    });
    const DatePick picked = Search_Date::SelDate(nullptr);
    EXPECT_EQ(picked.SelDate, QDate(2001, 3, 1));
    // Return in the grid searches with the chosen Search3 comparison, ">".
    EXPECT_EQ(picked.PickedOperator, QStringLiteral(">"));
}

TEST_F(SearchUiTest, FreeTextOneOrSeveralCriteria) {
    // The column name appears in the dialog's label and in every clause after the first.
    app.FilterColumn = QStringLiteral("comments");
    std::optional<QString> text;
    const int kind = kind::Text;
    whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Search"));
        EXPECT_EQ(child<QLabel>(d, "Label1")->text(), QStringLiteral("Search for 'ONE' comments"));
        EXPECT_TRUE(child<QRadioButton>(d, "SOpt_0")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(d, "SOpt_3")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "Text1")->isVisible());
        shoot(d, QStringLiteral("search_any_one"));
        auto* value = child<QLineEdit>(d, "SText");
        QTest::keyClicks(value, QStringLiteral("rain"));
        // Return in the value box searches just as cmdSearch does.
        QTest::keyClick(value, Qt::Key_Return);
    });
    text = Search_Any::ShowSearch(app.FilterColumn, nullptr, kind);
    ASSERT_TRUE(text);
    // The default option wraps the value in "*" on both sides.
    EXPECT_EQ(*text, QStringLiteral("Like '*rain*'"));

    whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
        click(d, "SOpt_3");
        child<QLineEdit>(d, "SText")->setText(QStringLiteral("rain"));
        click(d, "cmdSearch");
    });
    text = Search_Any::ShowSearch(app.FilterColumn, nullptr, kind);
    ASSERT_TRUE(text);
    // SOpt_3 gives the pattern with a doubled leading "*", as expected.
    EXPECT_EQ(*text, QStringLiteral("Like '**rain*'"));

    whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
        // Criteria_1 switches to several values. The text boxes appear and the SOpt choices are
        // hidden.
        click(d, "Criteria_1");
        EXPECT_EQ(child<QLabel>(d, "Label1")->text(),
                  QStringLiteral("Search for 'MULTI' comments"));
        EXPECT_TRUE(child<QLineEdit>(d, "Text4")->isVisible());
        EXPECT_FALSE(child<QRadioButton>(d, "SOpt_1")->isVisible());
        child<QLineEdit>(d, "SText")->setText(QStringLiteral("rain"));
        child<QLineEdit>(d, "Text1")->setText(QStringLiteral("snow"));
        shoot(d, QStringLiteral("search_any_several"));
        click(d, "cmdSearch");
    });
    text = Search_Any::ShowSearch(app.FilterColumn, nullptr, kind);
    ASSERT_TRUE(text);
    // The first clause has no column name. Each later clause is joined with "or" and names the
    // column from FilterColumn, and the result ends with a space.
    EXPECT_EQ(*text, QStringLiteral("Like '*rain*' or [comments] Like '*snow*' "));
}

TEST_F(SearchUiTest, FreeTextOnNumbersAndCancel) {
    app.FilterColumn = QStringLiteral("NoRuns");
    std::optional<QString> text;
    const int kind = kind::WholeNumber;
    whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
        // For a whole-number column, SOpt_3 is disabled and SOpt_4 stays enabled.
        EXPECT_FALSE(child<QRadioButton>(d, "SOpt_3")->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(d, "SOpt_4")->isEnabled());
        child<QLineEdit>(d, "SText")->setText(QStringLiteral("5"));
        click(d, "cmdSearch");
    });
    text = Search_Any::ShowSearch(app.FilterColumn, nullptr, kind);
    ASSERT_TRUE(text);
    // Numbers are compared unquoted and without wildcards.
    EXPECT_EQ(*text, QStringLiteral("= 5"));

    whenShown(QStringLiteral("Search_Any"), [](QWidget* d) {
        child<QLineEdit>(d, "SText")->setText(QStringLiteral("5"));
        click(d, "cmdCancel");
    });
    // Cancel returns no value, even with "5" typed.
    EXPECT_FALSE(Search_Any::ShowSearch(app.FilterColumn, nullptr, kind));
}
