/*
 * Keeps only the low 32 bits of steady_clock milliseconds; TicksElapsed handles the wrap.
 */
#include "platform/Ticks.h"

#include <chrono>

std::uint32_t GetTickCount32() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}
