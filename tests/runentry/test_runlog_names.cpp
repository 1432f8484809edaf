// The run entry screen's controls are found by their names, each name once
// and on a control of its kind: the form file may change, the names may not.
#include "RunEntryFixture.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QScrollBar>

namespace kestrun::test {
namespace {

// A Qt class name and the object names that must each be on exactly one widget of that class.
struct Named {
    const char* className;
    QStringList names;
};

// Gives stem_0 up to stem_(count − 1), the names the fixture's row() builds; numbered("Min", 3) is
// Min_0, Min_1 and Min_2.
QStringList numbered(const QString& stem, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << stem + u'_' + QString::number(i);
    return out;
}

TEST_F(RunEntryTest, EveryControlIsFoundByItsNameOnce) {
    RunLog& s = open();
    // Five kinds of lap box in five rows make 25 names.
    const QStringList rowBoxes =
        numbered(QStringLiteral("RunDist"), 5) + numbered(QStringLiteral("Hrs"), 5) +
        numbered(QStringLiteral("Min"), 5) + numbered(QStringLiteral("Sec"), 5) +
        numbered(QStringLiteral("RunPace"), 5);
    const Named table[] = {
        {"QGroupBox",
         {"fraWhen", "fraWhere", "fraMileStone", "frame10", "fraRunStats", "fraPersonal", "Frame2",
          "fraComments", "frmImages"}},
        {"QDateEdit", {"RunDate"}},
        {"QLineEdit",
         QStringList{"txtTime",   "txtTemp",   "MsDist",   "MsTimeHr",    "MsTimeMin", "MsTimeSec",
                     "TotalLaps", "TotalDist", "TotalHrs", "TotalMin",    "totsec",    "TotalPace",
                     "AltDist",   "PerHr",     "Weight",   "Pulse",       "OptFld3",   "Pedometer",
                     "OptFld2",   "Stride",    "PedDist",  "OptionalText"} +
             rowBoxes},
        {"QPushButton", QStringList{"cmdEvent", "cmdRoute", "cmdMilestone", "cmdTypes", "cmdShoes",
                                    "cmdImage", "cmdSave", "Exit", "cmdDelete", "cmdPrev",
                                    "cmdNext", "Command1", "cmdImageExit"} +
                            numbered(QStringLiteral("Pic"), 48)},
        {"QComboBox", {"Where", "Milestones", "Types", "Shoes"}},
        {"QLabel",
         QStringList{"WhereDist",   "CourseNo",    "WhereBest",   "WhereWorst", "lbDist_C",
                     "MilestoneNo", "MSBest",      "MSWorst",     "lbDist_M",   "TypesNo",
                     "ShoeDist",    "lbDist_S",    "lblDistance", "lbAltDist",  "lbperhr",
                     "lblWeight",   "lblPulse",    "lblOpt3",     "lblSteps",   "lblOpt2",
                     "lblPedDist",  "Label2",      "lblCal",      "calories",   "Color",
                     "Image1",      "OptTextLabel"} +
             numbered(QStringLiteral("LapDisp"), 5)},
        {"QScrollBar", {"LapScroll"}},
        {"QPlainTextEdit", {"txtComments"}},
    };
    EXPECT_EQ(s.objectName(), QStringLiteral("RunLog"));
    int count = 0;
    for (const Named& kind : table) {
        for (const QString& name : kind.names) {
            // The search goes through all descendants, so a name used twice anywhere on the screen
            // fails here.
            const auto found = s.findChildren<QWidget*>(name);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            // inherits accepts a subclass of the listed class as well as the class itself.
            EXPECT_TRUE(found.front()->inherits(kind.className)) << name.toStdString();
            ++count;
        }
    }
    // 9 group boxes, 1 date edit, 47 line edits, 61 buttons, 4 combo boxes, 32 labels, 1 scroll
    // bar and 1 text edit make 156.
    EXPECT_EQ(count, 156);
}

}  // namespace
}  // namespace kestrun::test
