/*
 * Starts the metrics endpoint for an optional address and turns a std::runtime_error during the
 * start into a stderr line, a warning box and exit code 2.
 */
#include "ui/DesktopMetrics.h"

#include <cstdio>
#include <stdexcept>

#include "ui/OperatorPrompts.h"

namespace ui {

TDesktopMetrics StartDesktopMetrics(const std::optional<TMetricsAddress>& address,
                                    const std::string& version, TOperatorPrompts& prompts) {
  TDesktopMetrics metrics;
  // With no address the result has a null Endpoint, an empty Notice and ExitCode 0.
  if (!address) return metrics;
  try {
    metrics.Endpoint = std::make_unique<TMetricsEndpoint>(*address, version);
    metrics.Notice = metrics.Endpoint->StartNotice();
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "ostravue: %s\n", e.what());
    prompts.Warning(nullptr, QString::fromStdString(e.what()));
    metrics.ExitCode = 2;
  }
  return metrics;
}

}  // namespace ui
