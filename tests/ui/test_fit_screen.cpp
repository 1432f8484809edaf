#include "ui/FitScreen.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kestrun;

namespace {

// A dialog whose form needs `extra` pixels more than the screen has each way.
struct Form {
    explicit Form(int extra) {
        const QSize screen = dialog.screen()->availableGeometry().size();
        auto* grid = new QGridLayout(&dialog);
        big = new QLabel(QStringLiteral("Comments"));
        big->setObjectName(QStringLiteral("big"));
        big->setMinimumSize(screen + QSize(extra, extra));
        grid->addWidget(big, 0, 0);
        grid->setSizeConstraint(QLayout::SetFixedSize);
    }
    QDialog dialog;
    QLabel* big;
};

}  // namespace

// A window bigger than its screen scrolls instead of being cut off by the
// screen's edges; its controls keep their sizes in the scrolled page.
TEST(FitScreen, AWindowBiggerThanTheScreenScrolls) {
    Form form(200);
    scrollWhenTooBig(&form.dialog);
    form.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.dialog));
    const QRect screen = form.dialog.screen()->availableGeometry();
    EXPECT_LE(form.dialog.width(), screen.width());
    EXPECT_LE(form.dialog.height(), screen.height());
    auto* area = form.dialog.findChild<QScrollArea*>(QStringLiteral("fitScroll"));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(form.big->size(), form.big->minimumSize());
    EXPECT_EQ(form.dialog.findChild<QLabel*>(QStringLiteral("big")), form.big);
}

TEST(FitScreen, AWindowThatFitsIsLeftAsItIs) {
    Form form(-300);
    QWidget* parent = form.big->parentWidget();
    scrollWhenTooBig(&form.dialog);
    form.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.dialog));
    EXPECT_EQ(form.dialog.findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(form.big->parentWidget(), parent);
}
