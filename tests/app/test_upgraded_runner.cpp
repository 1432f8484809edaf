// The program started after the upgrade tool (tests/upgrade/test_ferrox3.cpp)
// converted a version-2 runner opens the new logbook.
#include "AppFixture.h"

#include "logbook/Logbook.h"
#include "support/VersionTwo.h"
#include "versiontwo/VersionTwoConversion.h"

#include <QDateTime>

using namespace kestrun;
using kestrun::test::AppFixture;
using kestrun::test::VersionTwo;

namespace {

// Builds a version-2 runner with 30 runs at one place, upgrades it with the names the upgrade tool
// proposes, then starts the program on the result.
TEST_F(AppFixture, TheProgramOpensTheRunnerTheUpgradeToolMade) {
    VersionTwo old;
    // The stored name is padded with spaces; the upgrade is given "Hill Runner, Jr. " and state
    // keeps that trailing space.
    old.setUser({{"UserName", " Hill Runner, Jr. "}, {"stride", 2.6}, {"starttab", 3}});
    // The place name starts with '*'; the course read back from the new logbook is "Park Loop"
    // without it.
    old.add(old.log, "places", {{"id", 3}, {"Name", "*Park Loop"}, {"dist", 3.1}});
    // Thirty runs on 1 to 30 January 2001, each with a single lap.
    for (int i = 0; i < 30; ++i) {
        old.add(old.log, "runs",
                {{"id", 100 + i},
                 {"date", QDateTime(QDate(2001, 1, 1 + i), QTime(0, 0))},
                 {"disttot", 3.1},
                 {"mintot", 24},
                 {"sectot", 30},
                 {"pacetot", "7:54"},
                 {"Where", 3}});
        old.add(old.log, "laps", {{"run", 100 + i}, {"Lap", 1}, {"dist", 3.1}, {"Min", 24}});
    }
    // What the tool's Proceed runs, with the names its start form proposes.
    upgrade::upgradeRunner(
        {folder.path(), QStringLiteral("Hill Runner, Jr. "), QStringLiteral("Hill_Runner_Jr.mdb")},
        old.files());

    ASSERT_TRUE(start()) << lastMessage().toStdString();
    EXPECT_EQ(state.CurrentLogFile, "Hill_Runner_Jr.mdb");
    EXPECT_EQ(state.RunnerName, "Hill Runner, Jr. ");
    ASSERT_NE(state.LogDb, nullptr);
    EXPECT_EQ(state.LogDb->runCount(), 30);
    EXPECT_EQ(state.LogDb->allRunsByDate().back().course, "Park Loop");
}

}  // namespace
