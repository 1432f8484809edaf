#include "support/UnexpectedBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test runs in one fixed locale unless it chooses another itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    // Owned and deleted by GoogleTest.
    ::testing::UnitTest::GetInstance()->listeners().Append(new kestrun::test::UnexpectedBoxes);
    return RUN_ALL_TESTS();
}
