#pragma once
// --metrics in the desktop program: the endpoint starts before the items
// load, and an address that cannot be served is said in a warning box, so
// an operator who started the program from a menu sees why it ended.

#include <memory>
#include <optional>
#include <string>

#include "metrics/MetricsEndpoint.h"

namespace ui {

class TOperatorPrompts;

struct TDesktopMetrics {
  std::unique_ptr<TMetricsEndpoint> Endpoint;  // null without --metrics or when it failed
  // Where it serves and, beyond loopback, that it has no authentication:
  // for the message log.
  std::string Notice;
  int ExitCode = 0;  // 2: it could not start and the program ends
};

// Starts serving on `address` (nothing without one). "Cannot serve metrics
// on ADDR:PORT: REASON" goes to stderr and into a warning box, and sets
// ExitCode 2.
TDesktopMetrics StartDesktopMetrics(const std::optional<TMetricsAddress>& address,
                                    const std::string& version, TOperatorPrompts& prompts);

}  // namespace ui
