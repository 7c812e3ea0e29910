#pragma once
// A 32-bit millisecond tick counter. It is monotonic but wraps after about
// 49.7 days, so a duration is always taken with TicksElapsed, whose unsigned
// subtraction stays right across one wrap.

#include <cstdint>

// Milliseconds on the monotonic clock, truncated to 32 bits.
std::uint32_t GetTickCount32();

// Milliseconds from `start` to `now`, correct when the counter wrapped once
// in between.
constexpr std::uint32_t TicksElapsed(std::uint32_t start, std::uint32_t now) {
  return static_cast<std::uint32_t>(now - start);
}
