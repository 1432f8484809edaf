// Message boxes answered with their defaults for the life of a fixture. A
// box the test neither answered beforehand (MessageBox::setNextAnswer) nor
// looked at (MessageBox::shown()) fails the test: a message nobody expected
// is a fault, not noise.
#pragma once

#include "ui/MessageBox.h"

#include <gtest/gtest.h>

namespace kestrun::test {

class AnsweredBoxes {
  public:
    AnsweredBoxes() {
        MessageBox::setAutoAnswer(true);
        MessageBox::clearShown();
    }
    ~AnsweredBoxes() {
        check();
        MessageBox::setAutoAnswer(false);
        MessageBox::clearShown();
    }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    // Fails the test for every box shown since the test last looked.
    static void check() {
        for (const MessageBox::Shown& box : MessageBox::notLookedAt())
            ADD_FAILURE() << "message box the test did not expect: \"" << box.title.toStdString()
                          << "\": " << box.text.toStdString();
        MessageBox::shown();
    }
};

}  // namespace kestrun::test
