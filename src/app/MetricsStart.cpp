/*
 * Creates and starts the metrics endpoint only when parsing produced an address, and writes its
 * start notice to `notices`.
 */
#include "app/MetricsStart.h"

#include <ostream>

std::unique_ptr<TMetricsEndpoint> StartMetricsEndpoint(const CommandLine& cl,
                                                       std::ostream& notices) {
  if (!cl.metricsAddress) return nullptr;
  auto endpoint = std::make_unique<TMetricsEndpoint>(*cl.metricsAddress, OSTRAVUE_VERSION);
  notices << endpoint->StartNotice() << std::endl;
  return endpoint;
}
