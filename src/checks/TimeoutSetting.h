#pragma once
// A kind's time-out setting (seconds, as stored) as the wait its client
// gets. Only a hand-edited file holds the odd values: below 1 s some waits
// would mean "for ever" or be over before they start, so those take the
// kind's default; above one day the milliseconds would no longer fit the
// waits of poll and would wrap round to "for ever", so those are one day.

#include <cstdint>

#include "net/TcpStream.h"

inline constexpr std::int32_t MaxTimeoutSeconds = 24 * 60 * 60;

net::Millis TimeoutSetting(std::int32_t seconds, std::int32_t defaultSeconds);
