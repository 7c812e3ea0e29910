#pragma once
// The deadline of a network wait, on the monotonic clock, so that a change of
// the wall clock neither cuts a time-out short nor stretches it. A wait that
// takes several system calls (a connect over several addresses, a handshake,
// a reply read in pieces) measures each call against one deadline, and so
// never waits longer in total than its time-out.

#include <algorithm>
#include <chrono>

namespace net {

using Millis = std::chrono::milliseconds;

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `budget` from now.
  static Deadline After(Millis budget) { return Deadline(Clock::now() + budget); }
  explicit Deadline(Clock::time_point at) : FExpiry(at) {}

  // Time left, rounded up to whole milliseconds (so that a poll() for that
  // long never wakes just before the deadline and spins); zero once passed.
  Millis Remaining() const {
    const auto left = std::chrono::ceil<Millis>(FExpiry - Clock::now());
    return left.count() > 0 ? left : Millis(0);
  }
  bool Passed() const { return Clock::now() >= FExpiry; }
  // The point itself, for waits that take one (condition variables).
  Clock::time_point At() const { return FExpiry; }
  // `limit`, cut to what is left.
  Millis Within(Millis limit) const { return std::min(limit, Remaining()); }
  // Remaining() as poll()'s time-out argument.
  int PollTimeout() const { return static_cast<int>(Remaining().count()); }

 private:
  Clock::time_point FExpiry;
};

}  // namespace net
