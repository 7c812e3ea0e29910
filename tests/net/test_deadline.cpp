#include <gtest/gtest.h>

#include <chrono>

#include "net/Deadline.h"

using namespace std::chrono_literals;
using net::Deadline;

namespace {

TEST(Deadline, CountsDownOnTheMonotonicClock) {
  const auto deadline = Deadline::After(60s);
  EXPECT_FALSE(deadline.Passed());
  EXPECT_GT(deadline.Remaining(), 59s);
  EXPECT_LE(deadline.Remaining(), 60s);
  EXPECT_EQ(deadline.Within(5s), 5s);  // the smaller of the two
  EXPECT_GT(deadline.PollTimeout(), 59000);
}

TEST(Deadline, PassedDeadlineLeavesNothing) {
  const auto passed = Deadline::After(-1ms);
  EXPECT_TRUE(passed.Passed());
  EXPECT_EQ(passed.Remaining(), 0ms);
  EXPECT_EQ(passed.Within(5s), 0ms);
  EXPECT_EQ(passed.PollTimeout(), 0);
}

// A part of a millisecond left counts as a whole one, so a wait on it does
// not end before the deadline.
TEST(Deadline, RoundsWhatIsLeftUp) {
  const Deadline soon(Deadline::Clock::now() + 300us);
  const auto left = soon.Remaining();
  // Not passed now means not passed when `left` was taken either.
  if (!soon.Passed()) {
    EXPECT_EQ(left, 1ms);
  }
}

}  // namespace
