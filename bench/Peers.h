#pragma once
// The same work done by tools an operator might pick instead: Prometheus'
// blackbox exporter (one long-running process, probed over HTTP) and the
// monitoring plugins (one process per check).

#include <string>
#include <vector>

namespace bench {

struct PeerFigure {
  std::string Name;
  double CpuMsPerCheck = 0;  // < 0: the peer could not run here
  int Runs = 0;
  int Failures = 0;
  std::string Note;
};

struct ProbeTarget {
  std::string Module;  // http_2xx, icmp, dns
  std::string Target;  // URL, host, or host:port
};

// Starts the exporter, sends `probes` probe requests per target at about
// `ratePerSecond`, and returns the exporter's CPU per probe for each target.
std::vector<PeerFigure> MeasureBlackboxExporter(const std::vector<ProbeTarget>& targets,
                                                int probes, double ratePerSecond);

// Runs a plugin command `runs` times and returns its CPU per run (children's
// accounting: the spawn, the plugin and whatever it starts itself).
PeerFigure MeasurePlugin(const std::string& name, const std::vector<std::string>& argv, int runs);

}  // namespace bench
