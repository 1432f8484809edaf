// Every message box of the program goes through here, so texts, icons and
// buttons are consistent and tests can answer them.
#pragma once

#include <QMessageBox>
#include <QString>

#include <deque>

namespace kestrun {

class MessageBox {
  public:
    static QMessageBox::StandardButton show(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static void information(QWidget* parent, const QString& title, const QString& text);
    static void warning(QWidget* parent, const QString& title, const QString& text);
    static void critical(QWidget* parent, const QString& title, const QString& text);
    static bool question(QWidget* parent, const QString& title, const QString& text);

    // Tests: the next boxes are answered with these buttons instead of being
    // shown; what they said is kept for inspection.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static void setAutoAnswer(bool on);  // answer every box with its default
    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        bool answered = false;  // by an answer the test set beforehand
    };
    // Reading the boxes shown counts as having looked at them.
    static const std::deque<Shown>& shown();
    static void clearShown();
    // The boxes shown since the test last looked that no answer set
    // beforehand was meant for: none expected them.
    static std::deque<Shown> notLookedAt();
};

}  // namespace kestrun
