/*
 * Checks that the callback from progress() keeps the dialog hidden below 500 and shows it, modal,
 * from 500 on. Clicking Cancel or pressing Escape makes that callback return false and hides the
 * dialog, and a fresh progress() callback starts over.
 */
#include "ui/BusyDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using kestrun::BusyDialog;

TEST(BusyDialog, AppearsAfterHalfASecondAndCancels) {
    QWidget owner;
    BusyDialog busy(&owner);
    const auto progress = busy.progress();
    EXPECT_TRUE(progress(0));
    EXPECT_TRUE(progress(499));
    EXPECT_FALSE(busy.isVisible());  // a quick read shows nothing
    EXPECT_TRUE(progress(500));
    EXPECT_TRUE(busy.isVisible());
    EXPECT_TRUE(busy.isModal());
    auto* cancel = busy.findChild<QPushButton*>("cmdCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(busy.cancelled());
    // Once the dialog is cancelled, the same callback keeps answering false, so a read that polls
    // it stops.
    EXPECT_FALSE(progress(600));
    EXPECT_FALSE(busy.isVisible());

    // A new read starts afresh; Escape cancels as well.
    const auto next = busy.progress();
    EXPECT_TRUE(next(800));
    EXPECT_TRUE(busy.isVisible());
    QTest::keyClick(&busy, Qt::Key_Escape);
    EXPECT_FALSE(next(900));
}
