/*
 * Shows a real warning box and reads its label from a zero-delay timer that fires inside the box's
 * modal loop. The text holds markup-like characters; it must be set as plain text, shown unchanged
 * and recorded in MessageBox::shown().
 */
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

using namespace kestrun;

TEST(MessageBoxText, FileNamesWithMarkupShowAsTheyAre) {
    // The real box, not an answer: the test closes it itself.
    MessageBox::setAutoAnswer(false);
    const QString text = QStringLiteral("Could not open \"<img src=x><b>x</b>.mdb\".");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // The timer runs only once the box's own event loop is running, so by then the box is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        format = label->textFormat();
        shown = label->text();
        box->done(QMessageBox::Ok);
    });
    MessageBox::warning(nullptr, QStringLiteral("Kestrun"), text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().front().text, text);
}
