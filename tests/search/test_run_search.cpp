// The "Search Options" dialog driven as a runner uses it.
#include "SearchUi.h"

#include "logbook/Runners.h"
#include "search/Run_Search.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace kestrun;
using namespace kestrun::test;

namespace {

class RunSearchTest : public SearchUiTest {
  protected:
    // Builds a non-modal dialog on the fixture's state and waits until it is active, so typed keys
    // reach its focused control. A second call replaces, and so destroys, the earlier dialog.
    void open() {
        dialog = std::make_unique<Run_Search>(app, app);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    template <typename T>
    T* w(const char* name) {
        return child<T>(dialog.get(), name);
    }
    // Switches to the other-fields list and clicks the centre of the given row on the viewport, as
    // a user would, so the list's click handling runs. In these tests, row 0 is TotalTime, 1 is
    // DistTot, 5 is Comments and 7 is the first optional field.
    void pickOtherField(int row) {
        click(dialog.get(), "Option6");
        QListWidget* list = w<QListWidget>("List1");
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    std::unique_ptr<Run_Search> dialog;
};

}  // namespace

TEST_F(RunSearchTest, OpensOnTypesWithEqualTo) {
    app.SortCaption = QStringLiteral("Date (d)");
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Search Options"));
    EXPECT_TRUE(w<QRadioButton>("Option3")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("Search1")->isChecked());
    EXPECT_EQ(w<QRadioButton>("Search1")->text(), QStringLiteral(" =  (equal to)"));
    EXPECT_TRUE(w<QComboBox>("SearchList")->isVisible());
    EXPECT_FALSE(w<QLineEdit>("SearchInfo")->isVisible());
    EXPECT_FALSE(w<QListWidget>("List1")->isVisible());
    EXPECT_FALSE(w<QLabel>("Label2")->isVisible());
    // Opening the dialog clears SortCaption.
    EXPECT_TRUE(app.SortCaption.isEmpty());
    QComboBox* items = w<QComboBox>("SearchList");
    ASSERT_EQ(items->count(), 3);
    // The three types are listed in name order: Easy, Long, Tempo.
    EXPECT_EQ(items->itemText(0), QStringLiteral("Easy"));
    EXPECT_EQ(items->itemText(2), QStringLiteral("Tempo"));
    EXPECT_TRUE(items->currentText().isEmpty());
    shoot(dialog.get(), QStringLiteral("run_search_types"));

    click(dialog.get(), "Option1");
    // Option1 refills the same list with the four courses.
    ASSERT_EQ(items->count(), 4);
    EXPECT_EQ(items->itemText(0), QStringLiteral("O'Brien's Loop"));
}

TEST_F(RunSearchTest, TypesNotEqualToEasy) {
    open();
    click(dialog.get(), "Search2");
    w<QComboBox>("SearchList")->setEditText(QStringLiteral("ea"));
    click(dialog.get(), "cmdSearch");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The typed "ea" becomes the full name "Easy". The quoted value ends with a space, and the
    // caption drops the brackets and quotes.
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Type]<> 'Easy' "));
    EXPECT_EQ(app.SearchCaption, QStringLiteral("Type<>Easy"));
    EXPECT_EQ(app.SearchActive, 1);
    EXPECT_EQ(app.SearchField, QStringLiteral("Type"));
    EXPECT_EQ(chartRunsQuery(app, app).subtitle, QStringLiteral("(Type<>Easy)"));
    EXPECT_EQ(log.runNos(app), (QStringList{"5", "4", "2"}));
}

TEST_F(RunSearchTest, ACourseWithApostrophesTypedAndEntered) {
    open();
    click(dialog.get(), "Option1");
    QComboBox* items = w<QComboBox>("SearchList");
    items->setFocus();
    QTest::keyClicks(items, QStringLiteral("o'b"));
    QTest::keyClick(items, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    // Apostrophes are doubled inside the quoted SQL value but kept single in the caption. Return
    // in the list searches and closes the dialog.
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Course]= 'O''Brien''s Loop' "));
    EXPECT_EQ(app.SearchCaption, QStringLiteral("Course=O'Brien's Loop"));
    EXPECT_EQ(log.runNos(app), QStringList{"3"});
}

TEST_F(RunSearchTest, DistanceGreaterThanFive) {
    open();
    pickOtherField(1);
    EXPECT_EQ(app.SearchField, QStringLiteral("DistTot"));
    EXPECT_FALSE(w<QLabel>("Label2")->isVisible());
    click(dialog.get(), "Search3");
    w<QLineEdit>("SearchInfo")->setText(QStringLiteral("5"));
    click(dialog.get(), "cmdSearch");
    // A number field is compared unquoted, and this field sets SearchActive to 2 rather than 1.
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[DistTot]> 5"));
    EXPECT_EQ(app.SearchActive, 2);
    const ChartQuery chart = chartRunsQuery(app, app);
    // The chart builds its own SQL, with spaces around the operator and runs in ascending date
    // order.
    EXPECT_EQ(chart.sql,
              QStringLiteral("SELECT * FROM [runs]  WHERE [DistTot] > 5 ORDER BY [Date] ASC"));
    EXPECT_EQ(log.runNosOf(chart.sql), (QStringList{"3", "4"}));
}

TEST_F(RunSearchTest, TotalTimeUpToFortyFiveThirty) {
    open();
    pickOtherField(0);
    EXPECT_TRUE(w<QLabel>("Label2")->isVisible());
    EXPECT_EQ(w<QLabel>("Label2")->text(),
              QStringLiteral("This a TIME field, enter values to search for using a format like "
                             "\"mm:ss\" or \"hh:mm:ss\" "));
    shoot(dialog.get(), QStringLiteral("run_search_other"));
    click(dialog.get(), "Search4");
    QLineEdit* info = w<QLineEdit>("SearchInfo");
    info->setFocus();
    QTest::keyClicks(info, QStringLiteral("45:30"));
    QTest::keyClick(info, Qt::Key_Return);  // Enter searches
    // The typed "45:30" is padded in the box to "   45:30" before the search. The condition then
    // quotes the padded text with a trailing "*".
    EXPECT_EQ(info->text(), QStringLiteral("   45:30"));
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[TotalTime]<= '   45:30*' "));
    EXPECT_EQ(app.SearchActive, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(log.runNos(app), (QStringList{"5", "2", "1"}));
}

TEST_F(RunSearchTest, CommentsAreUpperCasedAndMatchedAsAPattern) {
    open();
    pickOtherField(5);
    w<QLineEdit>("SearchInfo")->setText(QStringLiteral("o'brien's"));
    click(dialog.get(), "cmdSearch");
    // Comment text is upper-cased and its apostrophes doubled, then matched with "*" on both
    // sides.
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Comments] Like '*O''BRIEN''S*' "));
    EXPECT_EQ(app.SearchCaption, QStringLiteral("Comments=O'BRIEN'S"));
    EXPECT_EQ(log.runNos(app), QStringList{"3"});
}

TEST_F(RunSearchTest, MissingValueOrFieldKeepsTheDialogOpen) {
    open();
    click(dialog.get(), "Option6");
    click(dialog.get(), "cmdSearch");
    w<QLineEdit>("SearchInfo")->setText(QStringLiteral("5"));
    click(dialog.get(), "cmdSearch");
    // Searching with neither a value nor a field reports the missing value first. Only once a
    // value is typed is the missing field reported.
    EXPECT_EQ(shownTexts(), (QStringList{"You have not entered any search criteria yet",
                                         "You have not picked a field yet"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(app.SearchWhere.isEmpty());
    EXPECT_EQ(app.SearchActive, 0);

    // A total time too long to pad is refused, and the box keeps what was typed.
    MessageBox::clearShown();
    pickOtherField(0);
    // This value is refused with one message, and the box is not rewritten with padding.
    w<QLineEdit>("SearchInfo")->setText(QStringLiteral("123:05:30"));
    click(dialog.get(), "cmdSearch");
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w<QLineEdit>("SearchInfo")->text(), QStringLiteral("123:05:30"));
    EXPECT_TRUE(app.SearchWhere.isEmpty());
}

TEST_F(RunSearchTest, OptionalFieldsTakeTheRunnersNames) {
    app.OptionalFieldNames = optionalFieldNames([] {
        Runner r;
        r.use1 = true;
        r.field1 = QStringLiteral("Heart rate");
        return r;
    }());
    open();
    click(dialog.get(), "Option6");
    QListWidget* list = w<QListWidget>("List1");
    // The list keeps 12 rows whichever optional fields are named.
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->item(7)->text(), QStringLiteral("Heart rate"));
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("Optional field not used"));
    pickOtherField(6);
    EXPECT_EQ(shownTexts(), QStringList{"This optional field has not been assigned yet"});
    EXPECT_TRUE(app.SearchField.isEmpty());
    pickOtherField(7);
    // Row 7 shows the runner's own name for the field, but the search uses the column name
    // "Pulse".
    EXPECT_EQ(app.SearchField, QStringLiteral("Pulse"));
}

// The runner's field names cannot be read: the runner is told, and the
// list still shows with the optional fields as not used.
TEST_F(RunSearchTest, AnUnreadableRunnersFileIsToldAndTheFieldsStillListed) {
    const QString runners = log.dir.filePath(QStringLiteral("preferences.mdb"));
    RunnersFile::create(runners);
    app.RunnersDb = std::make_unique<RunnersFile>(runners);
    // Dropping the runners table makes reading the field names fail after the file is opened.
    Database(runners).exec(QStringLiteral("DROP TABLE runners"));
    open();
    click(dialog.get(), "Option6");
    ASSERT_EQ(w<QListWidget>("List1")->count(), 12);
    EXPECT_EQ(w<QListWidget>("List1")->item(7)->text(), QStringLiteral("Optional field not used"));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("preferences.mdb")))
        << MessageBox::shown().front().text.toStdString();
}

TEST_F(RunSearchTest, ClearLastSearchAndExit) {
    app.SearchWhere = QStringLiteral("[Type]= 'Easy' ");
    app.SearchActive = 1;
    open();
    click(dialog.get(), "cmdExit");
    // Exit only turns the search off: SearchActive goes to 0 and SearchWhere is kept.
    EXPECT_EQ(app.SearchActive, 0);
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Type]= 'Easy' "));
    // With the search off, the chart query has no WHERE clause.
    EXPECT_EQ(chartRunsQuery(app, app).sql,
              QStringLiteral("SELECT * FROM [Runs] ORDER BY [Date] ASC"));
    // The runs list, filled again, still applies the condition.
    app.SortOrder = QStringLiteral("Date desc");
    // The runs list, by contrast, still applies the kept condition.
    EXPECT_EQ(log.runNos(app), (QStringList{"3", "1"}));

    app.SearchActive = 1;
    open();
    click(dialog.get(), "Search2");
    click(dialog.get(), "cmdCancel");
    // Cancel leaves both the condition and the active flag as they were, even after Search2 was
    // clicked.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Type]= 'Easy' "));
    EXPECT_EQ(app.SearchActive, 1);
}

TEST_F(RunSearchTest, OpensModallyAsTheSearchScreen) {
    app.ListMode = QStringLiteral("Courses");
    app.SortOrder = QStringLiteral(" [Courses] asc");
    whenShown(QStringLiteral("Run_Search"), [](QWidget* d) {
        child<QComboBox>(d, "SearchList")->setEditText(QStringLiteral("Tempo"));
        click(d, "cmdSearch");
    });
    // run() shows the dialog modally, so the answer is armed beforehand with whenShown.
    Run_Search::run(app, app, nullptr);
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Type]= 'Tempo' "));
    // The search is of the runs: the runs list becomes the current one.
    EXPECT_EQ(app.ListMode, QStringLiteral("Runs"));
    // Switching to the runs list also resets the sort to "Date desc", replacing the course sort.
    EXPECT_EQ(app.SortOrder, QStringLiteral("Date desc"));
    EXPECT_EQ(log.runNos(app), (QStringList{"5", "2"}));
}
