// ostravue_bench: cost per check beside its floor and the engine's own cost,
// the same work by peers, scale, capacity, start-up and the metrics endpoint.
//   ostravue_bench [--smoke] [--binary PATH] [--skip-costs] [--skip-scale] [--skip-capacity]
//                  [--skip-startup] [--skip-metrics]
//   ostravue_bench --noop-child DIR   (the engine with a no-op kind; see NoopChild.h)
// Every figure is measured in this run; nothing is a constant.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Floors.h"
#include "HeadlessRun.h"
#include "ItemsFile.h"
#include "MetricsBench.h"
#include "NoopChild.h"
#include "Peers.h"
#include "ProcessStats.h"
#include "ScaleFigures.h"
#include "support/ChildProcess.h"
#include "support/DnsmasqServer.h"
#include "support/NginxServer.h"

using namespace bench;

namespace {

// The sizes of every section; the defaults are the full run, and SmokeSizes shrinks them.
struct Sizes {
  int ItemsPerKind = 200;
  double CostSeconds = 30;
  int Probes = 300;
  double ProbeRate = 50;
  int PluginRuns = 100;
  // Each count is a scale run of its own, printed as one row.
  std::vector<int> ScaleItems = {2000, 10000};
  double ScaleSeconds = 60;
  // Exchanges per floor measurement, the same for every kind, which PrintCosts reports as one
  // number.
  int FloorExchanges = 3000;
  // The capacity search: item counts in rising order, each measured for
  // CapacitySeconds, until one misses a goal.
  std::vector<int> CapacityItems = {2000, 3000, 4000, 5000, 6000, 7000, 8000, 10000};
  double CapacitySeconds = 30;
  int StartupItems = 10000;
  MetricsSizes Metrics;
};

// Starts from the full sizes and overrides every count and duration, those of the metrics section
// included; main tells the two apart by ItemsPerKind being under 10.
Sizes SmokeSizes() {
  Sizes s;
  s.ItemsPerKind = 3;
  s.CostSeconds = 3;
  s.Probes = 5;
  s.ProbeRate = 20;
  s.PluginRuns = 3;
  s.ScaleItems = {50};
  s.ScaleSeconds = 4;
  s.FloorExchanges = 50;
  s.CapacityItems = {20, 40};
  s.CapacitySeconds = 3;
  s.StartupItems = 200;
  s.Metrics.ScrapeItems = 200;
  s.Metrics.Scrapes = 5;
  s.Metrics.ScaleItems = 50;
  s.Metrics.ScaleSeconds = 2;
  s.Metrics.ScalePairs = 1;
  return s;
}

// Where the checks go: the local nginx and dnsmasq that main starts; NginxPid stays -1 until main
// sets it.
struct Targets {
  std::string HttpUrl;
  std::string PingHost = "127.0.0.1";
  std::string DnsServer = "127.0.0.2";
  int NginxPort = 0;
  pid_t NginxPid = -1;
};

// One kind's cost from MeasureOstravue; CpuMsPerCheck is -1 when no check completed in the window.
struct KindCost {
  std::string Kind;
  double CpuMsPerCheck = 0;
  std::size_t Checks = 0;
  std::size_t Failures = 0;
  std::string FirstFailure;
};

// Runs `items` items of one kind at a 1 s interval and returns the CPU the
// ostravue process spent per completed check inside the window.
// `program` is the command before "DIR": `ostravue --headless --data-dir`,
// or this program's `--noop-child`.
KindCost MeasureOstravue(const std::vector<std::string>& program, const std::string& kind,
                         const ItemSpec& item, int items, double seconds) {
  // Every run gets a fresh data folder holding `items` copies of the item.
  testsupport::TempDir dir("ostravue-bench");
  WriteItemsFile(dir.Path(), item, items);
  std::vector<std::string> args = program;
  args.push_back(dir.Path());
  HeadlessRun run(args);
  KindCost cost{kind, 0, 0, 0, ""};
  // Window starts once every item has checked once (start-up excluded).
  if (!run.WaitForLines(static_cast<std::size_t>(items), 60)) {
    // A slow first round is only reported; the window is still measured.
    std::fprintf(stderr, "bench: %s items did not all check within 60 s\n", kind.c_str());
  }
  const std::size_t lines0 = run.LineCount();
  const double cpu0 = ProcessCpuSeconds(run.Pid());
  usleep(static_cast<useconds_t>(seconds * 1e6));
  const double cpu1 = ProcessCpuSeconds(run.Pid());
  const std::size_t lines1 = run.LineCount();
  run.Stop();
  // Checks counts only lines inside the window, while the loop below counts failures over every
  // line the run printed, first round included.
  cost.Checks = lines1 - lines0;
  for (const auto& [name, lines] : run.Lines())
    for (const auto& l : lines) {
      if (l.Ok) continue;
      ++cost.Failures;
      if (cost.FirstFailure.empty()) cost.FirstFailure = l.Description;
    }
  // Example: 0.6 s of CPU over 6000 checks is 0.1 ms per check.
  cost.CpuMsPerCheck = cost.Checks ? (cpu1 - cpu0) * 1000.0 / static_cast<double>(cost.Checks) : -1;
  return cost;
}

// This program's own path, for its --noop-child.
std::string SelfPath(const char* argv0) {
  char path[4096];
  // readlink does not terminate the text, so the string is built from the returned length; on
  // failure argv0 is used instead.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0);
}

// A peer's cost as a multiple of ours: 0.9 against 0.3 prints "3.0x". A peer below 0 could not
// run, and our cost at or below 0 would divide by zero, so both print n/a.
std::string Ratio(double peer, double ours) {
  if (peer < 0 || ours <= 0) return "n/a";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fx", peer / ours);
  return buf;
}

// Negative values mark figures that could not be taken.
std::string Cell(double value) {
  if (value < 0) return "n/a";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", value);
  return buf;
}

void PrintCosts(const std::vector<KindCost>& ours, const std::vector<FloorFigure>& floors,
                const KindCost& noop, const std::vector<PeerFigure>& exporter,
                const std::vector<PeerFigure>& plugins, const PeerFigure& spawn) {
  std::printf("\n### Cost per check (CPU milliseconds per check)\n\n");
  std::printf("| kind | ostravue | checks (failed) | floor | ostravue / floor | blackbox exporter | ratio | plugin | plugin CPU | ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  // Rows are matched by index, so ours, floors, exporter and plugins all have to list the kinds in
  // the same order: HTTP, PING, DNS. The floor ratio runs the other way, ours over the floor.
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const auto& o = ours[i];
    std::printf("| %s | %.3f | %zu (%zu) | %s | %s | %.3f | %s | %s | %.3f | %s |\n", o.Kind.c_str(), o.CpuMsPerCheck,
                o.Checks, o.Failures, Cell(floors[i].CpuMsPerExchange).c_str(),
                Ratio(o.CpuMsPerCheck, floors[i].CpuMsPerExchange).c_str(), exporter[i].CpuMsPerCheck,
                Ratio(exporter[i].CpuMsPerCheck, o.CpuMsPerCheck).c_str(), plugins[i].Name.c_str(),
                plugins[i].CpuMsPerCheck, Ratio(plugins[i].CpuMsPerCheck, o.CpuMsPerCheck).c_str());
  }
  // The no-op row has no floor or peers to compare against.
  std::printf("| %s | %.3f | %zu (%zu) | - | - | - | - | - | - | - |\n", noop.Kind.c_str(), noop.CpuMsPerCheck,
              noop.Checks, noop.Failures);
  for (const auto& o : ours)
    if (o.Failures) std::printf("Note: ostravue %s: %zu failed checks, first: %s\n", o.Kind.c_str(), o.Failures, o.FirstFailure.c_str());
  if (noop.Failures) std::printf("Note: no-op: %zu failed checks, first: %s\n", noop.Failures, noop.FirstFailure.c_str());
  for (std::size_t i = 0; i < floors.size(); ++i)
    if (floors[i].Failures || floors[i].CpuMsPerExchange < 0)
      std::printf("Note: %s floor: %d of %d exchanges failed, first: %s\n", ours[i].Kind.c_str(), floors[i].Failures,
                  floors[i].Exchanges, floors[i].Note.c_str());
  std::printf("\nFloor: the same exchange as a plain loop of system calls in this process (a new socket each\n"
              "time; CPU of the looping thread, %d exchanges). No-op: as many items, whose check does nothing,\n"
              "under the same headless engine: the engine's own cost per cycle.\n",
              floors.empty() ? 0 : floors[0].Exchanges);
  // floors[1] is the ping floor; its Note says how the exchange was made.
  std::printf("The ping floor used a %s.\n", floors.size() > 1 ? floors[1].Note.c_str() : "-");
  // /bin/true does no work, so its figure is the bare cost of one spawn, set against the plugins,
  // each of which is one spawn per check.
  std::printf("\nOne process spawn (/bin/true): %.3f ms CPU.\n", spawn.CpuMsPerCheck);
  for (const auto& p : exporter)
    if (p.Failures) std::printf("Note: %s: %d of %d probes failed.\n", p.Name.c_str(), p.Failures, p.Runs);
  for (const auto& p : plugins)
    if (p.Failures || p.CpuMsPerCheck < 0)
      std::printf("Note: %s: %d of %d runs failed. %s\n", p.Name.c_str(), p.Failures, p.Runs, p.Note.c_str());
}

// One row of the scale table whose header main prints.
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
  // With no check on start-up, the run measures loading the items file plus the one forced check.
  item.RunOnStartUp = false;
  WriteItemsFile(dir.Path(), item, items);
  const double c0 = MonotonicSeconds();
  // The waited-for children's CPU, read before and after, gives the command's CPU once it has been
  // reaped.
  const double child0 = ChildrenCpuSeconds();
  // ItemName(items - 1) names the last item written.
  auto check = testsupport::RunCommand({binary, "--data-dir", dir.Path(), "--check", ItemName(items - 1)});
  const double loadWall = MonotonicSeconds() - c0;
  const double loadCpu = ChildrenCpuSeconds() - child0;
  std::printf("| load %d items, one check (`--check`) | %.0f ms wall, %.0f ms CPU | exit %d |\n", items,
              loadWall * 1000, loadCpu * 1000, check.ExitCode);

  // Everything started: until every item has reported its first check.
  testsupport::TempDir dir2("ostravue-bench-startup");
  item.RunOnStartUp = true;
  // An hour's interval keeps each item to its first check while the run waits.
  item.Interval = 3600;
  WriteItemsFile(dir2.Path(), item, items);
  const double s0 = MonotonicSeconds();
  HeadlessRun run(binary, dir2.Path());
  const bool all = run.WaitForLines(static_cast<std::size_t>(items), 120);
  const double allWall = MonotonicSeconds() - s0;
  // RSS and peak are read half a second after the first round, before the process stops.
  usleep(500000);
  const auto rss = RssKiB(run.Pid());
  const auto peak = PeakRssKiB(run.Pid());
  run.Stop();
  // ">" marks a run in which not every item reported within 120 s, so the time is a lower bound.
  std::printf("| start %d items (`--headless`), first check of each | %s%.2f s | RSS %.1f MiB, peak %.1f MiB |\n",
              items, all ? "" : ">", allWall, rss / 1024.0, peak / 1024.0);
}

void MeasureCosts(const std::string& binary, const std::string& self, const Targets& targets,
                  const Sizes& sizes) {
  // MeasureOstravue appends the data folder to this command.
  const std::vector<std::string> headless = {binary, "--headless", "--data-dir"};
  std::vector<KindCost> ours = {
      MeasureOstravue(headless, "HTTP", HttpItem(targets.HttpUrl), sizes.ItemsPerKind, sizes.CostSeconds),
      MeasureOstravue(headless, "PING", PingItem(targets.PingHost), sizes.ItemsPerKind, sizes.CostSeconds),
      MeasureOstravue(headless, "DNS", DnsItem(targets.DnsServer, "www.example.test"), sizes.ItemsPerKind,
                      sizes.CostSeconds),
  };
  // The same engine with a check that does nothing, run as this program's own child; its cost per
  // check is the engine's own cost per cycle.
  const KindCost noop = MeasureOstravue({self, "--noop-child"}, "no-op", ItemSpec{NoopKindCode, "-", "", 1, true},
                                        sizes.ItemsPerKind, sizes.CostSeconds);
  // The same kind order as ours, which PrintCosts relies on.
  std::vector<FloorFigure> floors = {
      HttpFloor(targets.NginxPort, sizes.FloorExchanges),
      PingFloor(targets.PingHost, sizes.FloorExchanges),
      DnsFloor(targets.DnsServer, "www.example.test", sizes.FloorExchanges),
  };
  // The exporter's dns module takes host:port, so the DNS server's address gets the port dnsmasq
  // answers on.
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
  // Passed to PrintCosts as the spawn baseline.
  auto spawn = MeasurePlugin("/bin/true", {"/bin/true"}, sizes.PluginRuns);
  PrintCosts(ours, floors, noop, exporter, pluginFigures, spawn);
}

// Goals of a capacity step: at least 95% of the schedule, no failure, p99
// lateness under 250 ms.
bool CapacityStepPasses(const ScaleRun& run) {
  // All four goals must hold; the lateness bound is strict, so exactly 250 ms fails. Example: 96%
  // completed, no failure and p99 of 200 ms passes.
  return run.Started && run.CompletedShare() >= 0.95 && run.Lines.Failed == 0 && run.Lines.P99Lateness < 0.25;
}

// Steps the number of HTTP items up until a step misses a goal; prints
// each step with nginx's CPU per request and the connections its full
// accept queue dropped over the same step.
void MeasureCapacity(const std::string& binary, const Targets& targets, const Sizes& sizes) {
  std::printf("\n### Capacity: HTTP items on 1-second intervals, goals >= 95%% of the schedule, no failure, "
              "p99 lateness < 250 ms\n\n");
  std::printf("| %s | CPU (of one core) | nginx CPU per request | accept-queue overflows | passes |\n",
              ScaleColumns);
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  int capacity = 0;
  int failedAt = 0;
  for (int items : sizes.CapacityItems) {
    testsupport::TempDir dir("ostravue-bench-capacity");
    WriteItemsFile(dir.Path(), HttpItem(targets.HttpUrl), items);
    // nginx's master and its direct children, read before the ostravue process starts, so the
    // difference covers its whole run.
    const double nginx0 = ProcessTreeCpuSeconds(targets.NginxPid);
    // The counter covers every listening socket since boot, so the difference also holds any other
    // listener's drops during the step.
    const std::uint64_t overflows0 = ListenOverflows();
    HeadlessRun process(binary, dir.Path());
    const ScaleRun run = MeasureScaleRun(process, items, sizes.CapacitySeconds);
    const double nginx1 = ProcessTreeCpuSeconds(targets.NginxPid);
    const std::uint64_t overflows = ListenOverflows() - overflows0;
    // Every check of the process, first round included, is one request.
    const std::size_t requests = process.LineCount();
    const bool passes = CapacityStepPasses(run);
    // Cell prints n/a when the process printed no line.
    std::printf("| %s | %.0f%% | %s ms | %llu | %s |\n", ScaleCells(run).c_str(), 100.0 * run.Cpu,
                Cell(requests ? (nginx1 - nginx0) * 1000.0 / static_cast<double>(requests) : -1).c_str(),
                static_cast<unsigned long long>(overflows), passes ? "yes" : "no");
    std::fflush(stdout);
    // The first failing step ends the search; larger counts are not tried.
    if (!passes) {
      failedAt = items;
      break;
    }
    // capacity is the last count that passed, or 0 when the first step failed.
    capacity = items;
  }
  // failedAt stays 0 only when every step passed or the list was empty.
  if (failedAt)
    std::printf("\nCapacity: %d HTTP items at 1 s (the step of %d missed a goal).\n", capacity, failedAt);
  else
    std::printf("\nCapacity: at least %d HTTP items at 1 s (every step passed).\n", capacity);
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before anything else, so the child starts no servers and prints no tables.
  if (argc == 3 && !std::strcmp(argv[1], "--noop-child")) return NoopChild(argv[2]);
  Sizes sizes;
  std::string binary = OSTRAVUE_BINARY;
  bool skipScale = false;
  bool skipCosts = false;
  bool skipStartup = false;
  bool skipMetrics = false;
  bool skipCapacity = false;
  for (int i = 1; i < argc; ++i) {
    // --smoke replaces every size; the other flags set separate variables, so their order relative
    // to it does not matter.
    if (!std::strcmp(argv[i], "--smoke")) sizes = SmokeSizes();
    else if (!std::strcmp(argv[i], "--binary") && i + 1 < argc) binary = argv[++i];
    else if (!std::strcmp(argv[i], "--skip-scale")) skipScale = true;
    else if (!std::strcmp(argv[i], "--skip-costs")) skipCosts = true;
    else if (!std::strcmp(argv[i], "--skip-startup")) skipStartup = true;
    else if (!std::strcmp(argv[i], "--skip-metrics")) skipMetrics = true;
    else if (!std::strcmp(argv[i], "--skip-capacity")) skipCapacity = true;
    else {
      std::fprintf(stderr,
                   "usage: ostravue_bench [--smoke] [--binary PATH] [--skip-costs] [--skip-scale] "
                   "[--skip-capacity] [--skip-startup] [--skip-metrics]\n");
      return 2;
    }
  }

  // The servers live for the whole of main, and every section measures against them.
  testsupport::NginxOptions nginxOptions;
  nginxOptions.WorkerConnections = 16384;
  testsupport::NginxServer nginx(nginxOptions);
  testsupport::DnsmasqServer dnsmasq;  // port 53 of 127.0.0.2
  Targets targets;
  targets.HttpUrl = nginx.HttpUrl("/");
  targets.NginxPort = nginx.HttpPort();
  targets.NginxPid = nginx.Pid();

  // Smoke sizes set ItemsPerKind to 3 and the full sizes to 200.
  std::printf("## Ostravue benchmark (%s)\n", sizes.ItemsPerKind < 10 ? "smoke sizes" : "full sizes");
  // The costs need this program's own path to start the no-op child.
  if (!skipCosts) MeasureCosts(binary, SelfPath(argv[0]), targets, sizes);

  if (!skipScale) {
    std::printf("\n### Scale: HTTP items on 1-second intervals against local nginx\n\n");
    std::printf("| %s | peak RSS | CPU (of one core) |\n", ScaleColumns);
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int n : sizes.ScaleItems) MeasureScale(binary, targets, n, sizes.ScaleSeconds);
  }

  if (!skipCapacity) MeasureCapacity(binary, targets, sizes);

  if (!skipStartup) {
    std::printf("\n### Start-up\n\n| what | time | memory |\n|---|---|---|\n");
    MeasureStartup(binary, targets, sizes.StartupItems);
  }

  // The metrics section takes its own sizes from sizes.Metrics.
  if (!skipMetrics) MeasureMetrics(binary, targets.HttpUrl, sizes.Metrics);
  std::fflush(stdout);
  return 0;
}
