// The controls of the run entry screen, by their names.
#pragma once

#include "runentry/RunLog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace kestrun {

struct RunLog::Form {
    QGroupBox* fraWhen = nullptr;
    QDateEdit* RunDate = nullptr;
    QLineEdit* txtTime = nullptr;
    QLineEdit* txtTemp = nullptr;
    QPushButton* cmdEvent = nullptr;

    QGroupBox* fraWhere = nullptr;
    QComboBox* Where = nullptr;
    QPushButton* cmdRoute = nullptr;
    QLabel* WhereDist = nullptr;
    QLabel* CourseNo = nullptr;
    QLabel* WhereBest = nullptr;
    QLabel* WhereWorst = nullptr;
    QLabel* lbDist_C = nullptr;

    QGroupBox* fraMileStone = nullptr;
    QComboBox* Milestones = nullptr;
    QPushButton* cmdMilestone = nullptr;
    QLineEdit* MsDist = nullptr;
    QLineEdit* MsTimeHr = nullptr;
    QLineEdit* MsTimeMin = nullptr;
    QLineEdit* MsTimeSec = nullptr;
    QLabel* MilestoneNo = nullptr;
    QLabel* MSBest = nullptr;
    QLabel* MSWorst = nullptr;
    QLabel* lbDist_M = nullptr;

    QGroupBox* frame10 = nullptr;
    QComboBox* Types = nullptr;
    QComboBox* Shoes = nullptr;
    QPushButton* cmdTypes = nullptr;
    QPushButton* cmdShoes = nullptr;
    QLabel* TypesNo = nullptr;
    QLabel* ShoeDist = nullptr;
    QLabel* lbDist_S = nullptr;

    QGroupBox* fraRunStats = nullptr;
    std::array<QLabel*, 5> LapDisp{};
    std::array<QLineEdit*, 5> RunDist{};
    std::array<QLineEdit*, 5> Hrs{};
    std::array<QLineEdit*, 5> Min{};
    std::array<QLineEdit*, 5> Sec{};
    std::array<QLineEdit*, 5> RunPace{};
    QScrollBar* LapScroll = nullptr;
    QLineEdit* TotalLaps = nullptr;
    QLineEdit* TotalDist = nullptr;
    QLineEdit* TotalHrs = nullptr;
    QLineEdit* TotalMin = nullptr;
    QLineEdit* totsec = nullptr;
    QLineEdit* TotalPace = nullptr;
    QLineEdit* AltDist = nullptr;
    QLineEdit* PerHr = nullptr;
    QLabel* lbAltDist = nullptr;
    QLabel* lbperhr = nullptr;
    QLabel* lblDistance = nullptr;

    QGroupBox* fraPersonal = nullptr;
    QLineEdit* Weight = nullptr;
    QLabel* lblWeight = nullptr;
    QLineEdit* Pulse = nullptr;
    QLabel* lblPulse = nullptr;
    QLineEdit* OptFld3 = nullptr;
    QLabel* lblOpt3 = nullptr;
    QLineEdit* Pedometer = nullptr;
    QLabel* lblSteps = nullptr;
    QLineEdit* OptFld2 = nullptr;
    QLabel* lblOpt2 = nullptr;
    QLineEdit* Stride = nullptr;
    QLabel* lblPedDist = nullptr;
    QLineEdit* PedDist = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* calories = nullptr;
    QLabel* lblCal = nullptr;

    QGroupBox* fraComments = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QLineEdit* OptionalText = nullptr;
    QLabel* OptTextLabel = nullptr;

    QGroupBox* Frame2 = nullptr;
    QLabel* Color = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdImage = nullptr;
    QGroupBox* frmImages = nullptr;
    std::array<QPushButton*, 48> Pic{};
    QPushButton* cmdImageExit = nullptr;

    QPushButton* cmdSave = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* Command1 = nullptr;
};

// Calls the handlers when a widget gets or loses the keyboard focus (a lost
// focus to the widget's own drop-down list does not count).
void onFocus(QWidget* widget, std::function<void()> gotFocus, std::function<void()> lostFocus);
// Removes them all: a screen that is closing answers no focus changes.
void dropFocusHandlers(QWidget* screen);

}  // namespace kestrun
