/*
 * Measures the CPU cost per check of other monitoring tools. For the blackbox exporter, it writes
 * a config with three modules and starts the exporter on a free loopback port. It then sends one
 * warm-up probe and a fixed number of timed probes per target at a steady rate, dividing the
 * exporter process's CPU by the probes. For a plugin, it runs the command repeatedly and divides
 * the change in children's CPU by the runs.
 */
#include "Peers.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "ProcessStats.h"
#include "support/ChildProcess.h"

namespace bench {
namespace {

// ProbeTarget::Module must name one of these modules.
const char* kExporterConfig = R"(modules:
  http_2xx:
    prober: http
    timeout: 5s
    http:
      preferred_ip_protocol: ip4
  icmp:
    prober: icmp
    timeout: 5s
    icmp:
      preferred_ip_protocol: ip4
  dns:
    prober: dns
    timeout: 5s
    dns:
      query_name: www.example.test
      query_type: A
      transport_protocol: udp
      preferred_ip_protocol: ip4
)";

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// One probe request; true when the exporter says the probe succeeded.
bool Probe(CURL* curl, const std::string& url) {
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The unary + turns the captureless lambda into a plain function pointer, which the variadic
  // curl_easy_setopt needs.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(p, s * n);
    return s * n;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(curl) != CURLE_OK) return false;
  // The leading newline matches probe_success at the start of a line rather than inside another
  // metric name.
  return body.find("\nprobe_success 1") != std::string::npos;
}

std::string Escape(CURL* curl, const std::string& text) {
  // Percent-encodes the target so characters such as ':', '/' and '?' cannot break the query
  // string.
  char* e = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
  std::string out(e);
  curl_free(e);
  return out;
}

}  // namespace

std::vector<PeerFigure> MeasureBlackboxExporter(const std::vector<ProbeTarget>& targets,
                                                int probes, double ratePerSecond) {
  std::vector<PeerFigure> figures;
  const std::string binary = testsupport::FindProgram({"prometheus-blackbox-exporter"});
  if (binary.empty()) {
    // A CpuMsPerCheck of -1 marks a figure that was not measured.
    for (const auto& t : targets) figures.push_back({"blackbox " + t.Module, -1, 0, 0, "not installed"});
    return figures;
  }
  testsupport::TempDir dir("ostravue-bench-blackbox");
  testsupport::WriteTextFile(dir / "blackbox.yml", kExporterConfig);
  const int port = testsupport::FreeTcpPort();
  testsupport::ChildProcess exporter({binary, "--config.file=" + (dir / "blackbox.yml"),
                                      "--web.listen-address=127.0.0.1:" + std::to_string(port)});
  if (!testsupport::WaitForTcpPort("127.0.0.1", port)) {
    throw std::runtime_error("blackbox exporter did not start: " + exporter.Output());
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Discard);
  // Example: a rate of 10 per second gives a gap of 0.1 s.
  const double gap = 1.0 / ratePerSecond;
  for (const auto& t : targets) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/probe?module=" + t.Module +
                            "&target=" + Escape(curl.get(), t.Target);
    Probe(curl.get(), url);  // warm-up, not counted
    PeerFigure f{"blackbox-exporter " + t.Module, 0, 0, 0, ""};
    const double cpu0 = ProcessCpuSeconds(exporter.Pid());
    // Probes are scheduled at absolute times. A slow probe shortens the next wait instead of
    // delaying every later probe, and no sleep happens when the schedule is behind.
    double next = MonotonicSeconds();
    for (int i = 0; i < probes; ++i) {
      if (!Probe(curl.get(), url)) ++f.Failures;
      ++f.Runs;
      next += gap;
      const double wait = next - MonotonicSeconds();
      if (wait > 0) usleep(static_cast<useconds_t>(wait * 1e6));
    }
    // Covers all exporter CPU during the loop, including its idle time between probes, divided by
    // probes with failures included.
    f.CpuMsPerCheck = (ProcessCpuSeconds(exporter.Pid()) - cpu0) * 1000.0 / probes;
    figures.push_back(f);
  }
  return figures;
}

PeerFigure MeasurePlugin(const std::string& name, const std::vector<std::string>& argv, int runs) {
  PeerFigure f{name, -1, 0, 0, ""};
  if (argv.empty() || testsupport::FindProgram({argv[0]}).empty()) {
    f.Note = "not installed";
    return f;
  }
  const double cpu0 = ChildrenCpuSeconds();
  for (int i = 0; i < runs; ++i) {
    auto result = testsupport::RunCommand(argv, {}, std::chrono::seconds(30));
    ++f.Runs;
    if (result.ExitCode != 0) {
      ++f.Failures;
      // Keeps the first line of the first failing run's output.
      if (f.Note.empty()) f.Note = result.Output.substr(0, result.Output.find('\n'));
    }
  }
  // Every run counts in the divisor, failed runs included.
  f.CpuMsPerCheck = (ChildrenCpuSeconds() - cpu0) * 1000.0 / runs;
  return f;
}

}  // namespace bench
