// The editors' controls are found by their names, each name once and on a
// control of its kind: the form files may change, the names may not.
#include "CatalogFixture.h"

#include "catalogs/CatalogEditor.h"
#include "catalogs/EventEditor.h"

namespace kestrun::test {
namespace {

// One control class and the names that must each belong to exactly one control of it.
struct Named {
    const char* className;
    QStringList names;
};

// findChildren searches the whole tree under the form, so nested frames are covered; ASSERT_EQ
// leaves this helper at the first name not found exactly once.
void expectNamed(QWidget* form, const QString& formName, const std::vector<Named>& table) {
    EXPECT_EQ(form->objectName(), formName);
    for (const Named& kind : table) {
        for (const QString& name : kind.names) {
            const auto found = form->findChildren<QWidget*>(name);
            ASSERT_EQ(found.size(), 1) << formName.toStdString() << ' ' << name.toStdString();
            // inherits accepts subclasses, so a control only has to derive from the listed class.
            EXPECT_TRUE(found.front()->inherits(kind.className))
                << formName.toStdString() << ' ' << name.toStdString();
        }
    }
}

// Only the presence, count and class of named controls are checked, not their text or state.
TEST_F(EditorTest, EveryControlIsFoundByItsNameOnce) {
    {
        // Built and checked in its own scope, so this editor is gone before the catalog editors
        // are made.
        EventEditor editor(EventRequest{}, app, desktop);
        expectNamed(&editor, QStringLiteral("Info_Events"),
                    {{"QLineEdit", {"SpecialEvent", "Line1", "Line2", "Line3"}},
                     {"QGroupBox", {"frmColors"}},
                     {"QRadioButton", {"Option1", "Option2", "Option3", "Option4"}},
                     {"QDateEdit", {"Date"}},
                     {"QCheckBox", {"Repeat"}},
                     {"QLabel", {"TypeEvent", "lblLine1", "lblLine2", "lblLine3"}},
                     {"QPlainTextEdit", {"Remarks"}},
                     {"QPushButton", {"cmdRun", "cmdSave", "cmdExit"}}});
    }
    // Controls every catalog editor has; with() takes its argument by value and appends them.
    const std::vector<Named> common = {{"QWidget", {"Frame1"}},
                                       {"QCheckBox", {"Default"}},
                                       {"QLabel", {"lblDefault"}},
                                       {"QGroupBox", {"fraStats"}},
                                       {"QPushButton", {"cmdSave", "cmdExit"}}};
    const auto with = [&common](std::vector<Named> own) {
        own.insert(own.end(), common.begin(), common.end());
        return own;
    };
    QStringList pictures;
    // The type editor's picture buttons, named Pic_0 to Pic_47.
    for (int i = 0; i < 48; ++i) pictures << QStringLiteral("Pic_%1").arg(i);
    const struct {
        CatalogKind kind;
        const char* form;
        std::vector<Named> table;
    } editors[] = {
        {CatalogKind::Course, "Info_Courses",
         with({{"QLineEdit",
                {"Course", "Distance", "NoRuns", "LastPace", "LastTime", "BestTime", "WorstTime",
                 "Map"}},
               {"QLabel", {"Image1"}},
               {"QPlainTextEdit", {"RouteInfo"}},
               {"QPushButton", {"cmdPickMap", "cmdSeeMap"}}})},
        {CatalogKind::Milestone, "Info_Milestones",
         with({{"QLineEdit",
                {"Milestone", "Distance", "NoRuns", "LastTime", "BestTime", "WorstTime"}},
               {"QPlainTextEdit", {"RouteInfo"}}})},
        {CatalogKind::Type, "Info_Types",
         with({{"QLineEdit",
                {"Types", "Distance", "NoRuns", "TotalTime", "BestPace", "WorstPace",
                 "DisplayColor"}},
               {"QLabel", {"Image1"}},
               {"QGroupBox", {"frmColors", "frmImages"}},
               {"QPushButton", {"cmdColor", "cmdImage", "cmdImageExit"}},
               {"QPlainTextEdit", {"Remarks"}},
               {"QRadioButton", {"Option1", "Option2", "Option3", "Option4", "Option5", "Option6"}},
               {"QToolButton", pictures}})},
        {CatalogKind::Shoe, "Info_Shoes",
         with({{"QLineEdit", {"Shoes", "Distance", "NoRuns", "TotalTime", "BestPace", "WorstPace"}},
               {"QDateEdit", {"Date"}},
               {"QPlainTextEdit", {"Remarks"}}})},
    };
    // Each catalog kind has its own form name and control set, all checked by the same rules.
    for (const auto& e : editors) {
        // An empty edit id opens each editor for adding; the names are checked without showing it.
        CatalogEditor editor(CatalogRequest{e.kind, {}, false}, app, desktop);
        expectNamed(&editor, QLatin1String(e.form), e.table);
    }
}

}  // namespace
}  // namespace kestrun::test
