// Every test runs with its message boxes answered with their defaults. A box
// the test neither answered beforehand (MessageBox::setNextAnswer) nor looked
// at (MessageBox::shown()) fails the test: a message nobody expected is a
// fault, not noise. The test main installs the listener once for every test
// program, so no fixture can forget it.
#pragma once

#include <gtest/gtest.h>

namespace kestrun::test {

class UnexpectedBoxes : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override;
    // Runs after the fixture is gone, so boxes shown while it closes count.
    void OnTestEnd(const ::testing::TestInfo&) override;

    // Fails the current test for every box shown since it last looked; for a
    // test that wants the fault reported where it happened.
    static void check();
};

}  // namespace kestrun::test
