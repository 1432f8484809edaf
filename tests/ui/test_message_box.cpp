#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

using namespace kestrun;

TEST(MessageBoxText, FileNamesWithMarkupShowAsTheyAre) {
    const QString text = QStringLiteral("Could not open \"<img src=x><b>x</b>.mdb\".");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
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
}
