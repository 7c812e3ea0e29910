/*
 * Clamps a stored seconds value and converts it to milliseconds in 64 bits: 0 gives the default,
 * and 90000 gives 86400000 ms.
 */
#include "checks/TimeoutSetting.h"

#include <algorithm>

net::Millis TimeoutSetting(std::int32_t seconds, std::int32_t defaultSeconds) {
  const std::int32_t used = seconds >= 1 ? std::min(seconds, MaxTimeoutSeconds) : defaultSeconds;
  return net::Millis(std::int64_t{used} * 1000);
}
