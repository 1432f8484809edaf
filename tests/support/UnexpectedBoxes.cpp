/*
 * Turns on auto-answer and clears the record before each test; after it, reports unexpected boxes
 * and resets both.
 */
#include "support/UnexpectedBoxes.h"

#include "ui/MessageBox.h"

namespace kestrun::test {

void UnexpectedBoxes::OnTestStart(const ::testing::TestInfo&) {
    MessageBox::setAutoAnswer(true);
    MessageBox::clearShown();
}

void UnexpectedBoxes::OnTestEnd(const ::testing::TestInfo&) {
    check();
    MessageBox::setAutoAnswer(false);
    MessageBox::clearShown();
}

void UnexpectedBoxes::check() {
    for (const MessageBox::Shown& box : MessageBox::notLookedAt())
        ADD_FAILURE() << "message box the test did not expect: \"" << box.title.toStdString()
                      << "\": " << box.text.toStdString();
    // Calling shown() marks every box as looked at, so it is not reported twice.
    MessageBox::shown();
}

}  // namespace kestrun::test
