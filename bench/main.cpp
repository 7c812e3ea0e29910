// ostravue_bench: cost per check, the same work by peers, scale, start-up and
// the metrics endpoint.
//   ostravue_bench [--smoke] [--binary PATH] [--skip-costs] [--skip-scale] [--skip-startup]
//                  [--skip-metrics]
// Every figure is measured in this run; nothing is a constant.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "ItemsFile.h"
#include "MetricsBench.h"
#include "Peers.h"
#include "ProcessStats.h"
#include "ScaleFigures.h"
#include "support/ChildProcess.h"
#include "support/DnsmasqServer.h"
#include "support/NginxServer.h"

using namespace bench;

namespace {

struct Sizes {
  int ItemsPerKind = 50;
  double CostSeconds = 20;
  int Probes = 300;
  double ProbeRate = 50;
  int PluginRuns = 100;
  std::vector<int> ScaleItems = {2000, 10000};
  double ScaleSeconds = 60;
  int StartupItems = 10000;
  MetricsSizes Metrics;
};

Sizes SmokeSizes() {
  Sizes s;
  s.ItemsPerKind = 3;
  s.CostSeconds = 3;
  s.Probes = 5;
  s.ProbeRate = 20;
  s.PluginRuns = 3;
  s.ScaleItems = {50};
  s.ScaleSeconds = 4;
  s.StartupItems = 200;
  s.Metrics.ScrapeItems = 200;
  s.Metrics.Scrapes = 5;
  s.Metrics.ScaleItems = 50;
  s.Metrics.ScaleSeconds = 2;
  s.Metrics.ScalePairs = 1;
  return s;
}

struct Targets {
  std::string HttpUrl;
  std::string PingHost = "127.0.0.1";
  std::string DnsServer = "127.0.0.2";
  int NginxPort = 0;
};

struct KindCost {
  std::string Kind;
  double CpuMsPerCheck = 0;
  std::size_t Checks = 0;
  std::size_t Failures = 0;
  std::string FirstFailure;
};

// Runs `items` items of one kind at a 1 s interval and returns the CPU the
// ostravue process spent per completed check inside the window.
KindCost MeasureOstravue(const std::string& binary, const std::string& kind, const ItemSpec& item,
                         int items, double seconds) {
  testsupport::TempDir dir("ostravue-bench");
  WriteItemsFile(dir.Path(), item, items);
  HeadlessRun run(binary, dir.Path());
  KindCost cost{kind, 0, 0, 0, ""};
  // Window starts once every item has checked once (start-up excluded).
  if (!run.WaitForLines(static_cast<std::size_t>(items), 60)) {
    std::fprintf(stderr, "bench: %s items did not all check within 60 s\n", kind.c_str());
  }
  const std::size_t lines0 = run.LineCount();
  const double cpu0 = ProcessCpuSeconds(run.Pid());
  usleep(static_cast<useconds_t>(seconds * 1e6));
  const double cpu1 = ProcessCpuSeconds(run.Pid());
  const std::size_t lines1 = run.LineCount();
  run.Stop();
  cost.Checks = lines1 - lines0;
  for (const auto& [name, lines] : run.Lines())
    for (const auto& l : lines) {
      if (l.Ok) continue;
      ++cost.Failures;
      if (cost.FirstFailure.empty()) cost.FirstFailure = l.Description;
    }
  cost.CpuMsPerCheck = cost.Checks ? (cpu1 - cpu0) * 1000.0 / static_cast<double>(cost.Checks) : -1;
  return cost;
}

std::string Ratio(double peer, double ours) {
  if (peer < 0 || ours <= 0) return "n/a";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fx", peer / ours);
  return buf;
}

void PrintCosts(const std::vector<KindCost>& ours, const std::vector<PeerFigure>& exporter,
                const std::vector<PeerFigure>& plugins, const PeerFigure& spawn) {
  std::printf("\n### Cost per check (CPU milliseconds per check)\n\n");
  std::printf("| kind | ostravue | checks (failed) | blackbox exporter | ratio | plugin | plugin CPU | ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const auto& o = ours[i];
    std::printf("| %s | %.3f | %zu (%zu) | %.3f | %s | %s | %.3f | %s |\n", o.Kind.c_str(), o.CpuMsPerCheck,
                o.Checks, o.Failures, exporter[i].CpuMsPerCheck, Ratio(exporter[i].CpuMsPerCheck, o.CpuMsPerCheck).c_str(),
                plugins[i].Name.c_str(), plugins[i].CpuMsPerCheck,
                Ratio(plugins[i].CpuMsPerCheck, o.CpuMsPerCheck).c_str());
  }
  for (const auto& o : ours)
    if (o.Failures) std::printf("Note: ostravue %s: %zu failed checks, first: %s\n", o.Kind.c_str(), o.Failures, o.FirstFailure.c_str());
  std::printf("\nOne process spawn (/bin/true): %.3f ms CPU.\n", spawn.CpuMsPerCheck);
  for (const auto& p : exporter)
    if (p.Failures) std::printf("Note: %s: %d of %d probes failed.\n", p.Name.c_str(), p.Failures, p.Runs);
  for (const auto& p : plugins)
    if (p.Failures || p.CpuMsPerCheck < 0)
      std::printf("Note: %s: %d of %d runs failed. %s\n", p.Name.c_str(), p.Failures, p.Runs, p.Note.c_str());
}

void MeasureScale(const std::string& binary, const Targets& targets, int items, double seconds) {
  testsupport::TempDir dir("ostravue-bench-scale");
  WriteItemsFile(dir.Path(), HttpItem(targets.HttpUrl), items);
  HeadlessRun process(binary, dir.Path());
  const ScaleRun run = MeasureScaleRun(process, items, seconds);
  std::printf("| %s | %.1f MiB | %.0f%% |\n", ScaleCells(run).c_str(), run.PeakRssKiB / 1024.0,
              100.0 * run.Cpu);
}

void MeasureStartup(const std::string& binary, const Targets& targets, int items) {
  testsupport::TempDir dir("ostravue-bench-startup");
  // Load only: --check of the last item reads the whole items file.
  ItemSpec item = HttpItem(targets.HttpUrl);
  item.RunOnStartUp = false;
  WriteItemsFile(dir.Path(), item, items);
  const double c0 = MonotonicSeconds();
  const double child0 = ChildrenCpuSeconds();
  auto check = testsupport::RunCommand({binary, "--data-dir", dir.Path(), "--check", ItemName(items - 1)});
  const double loadWall = MonotonicSeconds() - c0;
  const double loadCpu = ChildrenCpuSeconds() - child0;
  std::printf("| load %d items, one check (`--check`) | %.0f ms wall, %.0f ms CPU | exit %d |\n", items,
              loadWall * 1000, loadCpu * 1000, check.ExitCode);

  // Everything started: until every item has reported its first check.
  testsupport::TempDir dir2("ostravue-bench-startup");
  item.RunOnStartUp = true;
  item.Interval = 3600;
  WriteItemsFile(dir2.Path(), item, items);
  const double s0 = MonotonicSeconds();
  HeadlessRun run(binary, dir2.Path());
  const bool all = run.WaitForLines(static_cast<std::size_t>(items), 120);
  const double allWall = MonotonicSeconds() - s0;
  usleep(500000);
  const auto rss = RssKiB(run.Pid());
  const auto peak = PeakRssKiB(run.Pid());
  run.Stop();
  std::printf("| start %d items (`--headless`), first check of each | %s%.2f s | RSS %.1f MiB, peak %.1f MiB |\n",
              items, all ? "" : ">", allWall, rss / 1024.0, peak / 1024.0);
}

void MeasureCosts(const std::string& binary, const Targets& targets, const Sizes& sizes) {
  std::vector<KindCost> ours = {
      MeasureOstravue(binary, "HTTP", HttpItem(targets.HttpUrl), sizes.ItemsPerKind, sizes.CostSeconds),
      MeasureOstravue(binary, "PING", PingItem(targets.PingHost), sizes.ItemsPerKind, sizes.CostSeconds),
      MeasureOstravue(binary, "DNS", DnsItem(targets.DnsServer, "www.example.test"), sizes.ItemsPerKind,
                      sizes.CostSeconds),
  };
  auto exporter = MeasureBlackboxExporter({{"http_2xx", targets.HttpUrl},
                                           {"icmp", targets.PingHost},
                                           {"dns", targets.DnsServer + ":53"}},
                                          sizes.Probes, sizes.ProbeRate);
  const std::string plugins = "/usr/lib/nagios/plugins/";
  std::vector<PeerFigure> pluginFigures = {
      MeasurePlugin("check_http", {plugins + "check_http", "-H", "127.0.0.1", "-p", std::to_string(targets.NginxPort), "-u", "/"},
                    sizes.PluginRuns),
      MeasurePlugin("check_icmp", {plugins + "check_icmp", "-H", "127.0.0.1", "-n", "1"}, sizes.PluginRuns),
      MeasurePlugin("check_dns", {plugins + "check_dns", "-H", "www.example.test", "-s", targets.DnsServer},
                    sizes.PluginRuns),
  };
  auto spawn = MeasurePlugin("/bin/true", {"/bin/true"}, sizes.PluginRuns);
  PrintCosts(ours, exporter, pluginFigures, spawn);
}

}  // namespace

int main(int argc, char** argv) {
  Sizes sizes;
  std::string binary = OSTRAVUE_BINARY;
  bool skipScale = false;
  bool skipCosts = false;
  bool skipStartup = false;
  bool skipMetrics = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--smoke")) sizes = SmokeSizes();
    else if (!std::strcmp(argv[i], "--binary") && i + 1 < argc) binary = argv[++i];
    else if (!std::strcmp(argv[i], "--skip-scale")) skipScale = true;
    else if (!std::strcmp(argv[i], "--skip-costs")) skipCosts = true;
    else if (!std::strcmp(argv[i], "--skip-startup")) skipStartup = true;
    else if (!std::strcmp(argv[i], "--skip-metrics")) skipMetrics = true;
    else {
      std::fprintf(stderr,
                   "usage: ostravue_bench [--smoke] [--binary PATH] [--skip-costs] [--skip-scale] "
                   "[--skip-startup] [--skip-metrics]\n");
      return 2;
    }
  }

  testsupport::NginxOptions nginxOptions;
  nginxOptions.WorkerConnections = 16384;
  testsupport::NginxServer nginx(nginxOptions);
  testsupport::DnsmasqServer dnsmasq;  // port 53 of 127.0.0.2
  Targets targets;
  targets.HttpUrl = nginx.HttpUrl("/");
  targets.NginxPort = nginx.HttpPort();

  std::printf("## Ostravue benchmark (%s)\n", sizes.ItemsPerKind < 10 ? "smoke sizes" : "full sizes");
  if (!skipCosts) MeasureCosts(binary, targets, sizes);

  if (!skipScale) {
    std::printf("\n### Scale: HTTP items on 1-second intervals against local nginx\n\n");
    std::printf("| %s | peak RSS | CPU (of one core) |\n", ScaleColumns);
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int n : sizes.ScaleItems) MeasureScale(binary, targets, n, sizes.ScaleSeconds);
  }

  if (!skipStartup) {
    std::printf("\n### Start-up\n\n| what | time | memory |\n|---|---|---|\n");
    MeasureStartup(binary, targets, sizes.StartupItems);
  }

  if (!skipMetrics) MeasureMetrics(binary, targets.HttpUrl, sizes.Metrics);
  std::fflush(stdout);
  return 0;
}
