// The metrics endpoint under load.
//
// Scrape time: GET /metrics of many items, through libmicrohttpd, timed by
// the client (connection kept open, as Prometheus keeps it). Once against
// `ostravue --headless --metrics` whose items have each checked once, and
// once against the endpoint in this process over items that hold a full
// result list (the default 99 results each), as a long-running program's
// items do.
//
// Scrapes beside checks: the scale run of HTTP items at 1 s, without
// --metrics and then with it and a scrape a second, in the same run.

#include "MetricsBench.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessRun.h"
#include "ItemsFile.h"
#include "ProcessStats.h"
#include "ScaleFigures.h"
#include "metrics/MetricsEndpoint.h"
#include "platform/DateTime.h"
#include "support/ChildProcess.h"
#include "support/FakeMonitorItem.h"

namespace bench {
namespace {

struct Scrape {
  bool Ok = false;
  double Seconds = 0;  // request sent to the last byte read
  std::string Page;
};

// One client connection, kept open between scrapes.
class ScrapeClient {
 public:
  explicit ScrapeClient(std::string url) : Url(std::move(url)) {
    curl_easy_setopt(Curl.get(), CURLOPT_URL, Url.c_str());
    curl_easy_setopt(Curl.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(Curl.get(), CURLOPT_WRITEFUNCTION, &Append);
  }

  Scrape Get() {
    Scrape scrape;
    curl_easy_setopt(Curl.get(), CURLOPT_WRITEDATA, &scrape.Page);
    const double t0 = MonotonicSeconds();
    const CURLcode rc = curl_easy_perform(Curl.get());
    scrape.Seconds = MonotonicSeconds() - t0;
    long status = 0;
    curl_easy_getinfo(Curl.get(), CURLINFO_RESPONSE_CODE, &status);
    scrape.Ok = rc == CURLE_OK && status == 200;
    return scrape;
  }

 private:
  static std::size_t Append(char* data, std::size_t size, std::size_t n, void* page) {
    static_cast<std::string*>(page)->append(data, size * n);
    return size * n;
  }
  std::string Url;
  std::unique_ptr<CURL, void (*)(CURL*)> Curl{curl_easy_init(), curl_easy_cleanup};
};

// A scrape every `period` seconds on a thread of its own, as Prometheus
// scrapes, until Stop.
class PeriodicScraper {
 public:
  PeriodicScraper(const std::string& url, double period)
      : Thread([this, url, period] { Run(url, period); }) {}
  ~PeriodicScraper() { Stop(); }

  // The time of each scrape that succeeded, and the number that failed.
  std::vector<double> Stop() {
    Stopping = true;
    if (Thread.joinable()) Thread.join();
    return Times;
  }
  int Failures() const { return Failed; }

 private:
  void Run(const std::string& url, double period) {
    ScrapeClient client(url);
    for (double next = MonotonicSeconds(); !Stopping; next += period) {
      const Scrape scrape = client.Get();
      if (scrape.Ok) Times.push_back(scrape.Seconds);
      else ++Failed;
      while (!Stopping && MonotonicSeconds() < next + period) usleep(10000);
    }
  }
  std::atomic<bool> Stopping{false};
  std::vector<double> Times;
  int Failed = 0;
  std::thread Thread;
};

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
  return text;
}

// Lines that are not comments: one per series.
int SeriesCount(const std::string& page) {
  int series = 0;
  for (std::size_t at = 0; at < page.size();) {
    const std::size_t end = page.find('\n', at);
    if (page[at] != '#') ++series;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return series;
}

// The thread that answers the scrapes (libmicrohttpd names it).
constexpr const char* ServerThread = "MHD-single";

// Times `count` scrapes of `url` one after another and prints a row with
// the CPU time that the server thread of process `pid` spent per scrape.
void PrintScrapeRow(const std::string& what, int items, const std::string& url, int count,
                    pid_t pid) {
  ScrapeClient client(url);
  const Scrape first = client.Get();  // the connection is opened here, not timed
  std::vector<double> times;
  int failed = first.Ok ? 0 : 1;
  const pid_t server = ThreadNamed(pid, ServerThread);
  const double cpu0 = server > 0 ? ThreadCpuSeconds(pid, server) : 0;
  for (int i = 0; i < count; ++i) {
    const Scrape scrape = client.Get();
    if (scrape.Ok) times.push_back(scrape.Seconds);
    else ++failed;
  }
  const double cpu = server > 0 ? ThreadCpuSeconds(pid, server) - cpu0 : -1;
  std::printf("| %s | %d | %d | %.0f KiB | %s | %s | %s | %d |\n", what.c_str(), items,
              SeriesCount(first.Page), static_cast<double>(first.Page.size()) / 1024.0,
              Ms(Percentile(times, 0.5)).c_str(), Ms(Percentile(times, 1.0)).c_str(),
              cpu < 0 ? "-" : Ms(cpu / count).c_str(), failed);
  std::fflush(stdout);
}

std::string LoopbackUrl(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/metrics";
}

// Waits until `url` answers (the program has started serving); false after
// `seconds`.
bool WaitUntilServing(const std::string& url, double seconds) {
  ScrapeClient client(url);
  for (const double end = MonotonicSeconds() + seconds; MonotonicSeconds() < end; usleep(20000))
    if (client.Get().Ok) return true;
  return false;
}

void ScrapeTheProgram(const std::string& binary, const std::string& url,
                      const MetricsSizes& sizes) {
  testsupport::TempDir dir("ostravue-bench-metrics");
  ItemSpec item = HttpItem(url);
  item.Interval = 3600;  // one check each, then quiet: the scrape has the CPU
  WriteItemsFile(dir.Path(), item, sizes.ScrapeItems);
  const int port = testsupport::FreeTcpPort();
  HeadlessRun run({binary, "--headless", "--data-dir", dir.Path(), "--metrics",
                   "127.0.0.1:" + std::to_string(port)});
  if (!run.WaitForLines(static_cast<std::size_t>(sizes.ScrapeItems), 120))
    std::fprintf(stderr, "bench: not every item checked within 120 s\n");
  PrintScrapeRow("`ostravue --headless --metrics`, one result per item", sizes.ScrapeItems,
                 LoopbackUrl(port), sizes.Scrapes, run.Pid());
  run.Stop();
}

void ScrapeFullResultLists(const std::string& url, const MetricsSizes& sizes) {
  TMetricsAddress address;  // 127.0.0.1, a free port
  TMetricsEndpoint endpoint(address, "bench");
  TPublishedItems::TList list;
  const TDateTime now = Now();
  for (int i = 0; i < sizes.ScrapeItems; ++i) {
    auto item = std::make_shared<testsupport::FakeMonitorItem>();
    item->Name = ItemName(i);
    item->ServiceType = 0;
    item->Host = url;
    item->State = TbaseMonitorItem::StateRunning;
    for (int k = 0; k < 99; ++k)
      item->AddHistoryResult({now - (99 - k) / 86400.0, 0, 2, "HTTP/1.1 200 OK"});
    list.push_back(std::move(item));
  }
  endpoint.Items()->Publish(std::move(list));
  PrintScrapeRow("endpoint in the bench, 99 results per item", sizes.ScrapeItems,
                 endpoint.Server().Url(), sizes.Scrapes, getpid());
}

struct ScaleBeside {
  ScaleRun Run;
  std::vector<double> Scrapes;
  int ScrapeFailures = 0;
};

ScaleBeside MeasureScaleBeside(const std::string& binary, const std::string& url,
                               const MetricsSizes& sizes, bool scraped) {
  testsupport::TempDir dir("ostravue-bench-metrics-scale");
  WriteItemsFile(dir.Path(), HttpItem(url), sizes.ScaleItems);
  std::vector<std::string> args = {binary, "--headless", "--data-dir", dir.Path()};
  const int port = testsupport::FreeTcpPort();
  if (scraped) args.insert(args.end(), {"--metrics", "127.0.0.1:" + std::to_string(port)});
  HeadlessRun process(args);
  std::unique_ptr<PeriodicScraper> scraper;
  if (scraped) {
    if (!WaitUntilServing(LoopbackUrl(port), 10))
      std::fprintf(stderr, "bench: %s does not answer\n", LoopbackUrl(port).c_str());
    scraper = std::make_unique<PeriodicScraper>(LoopbackUrl(port), 1.0);
  }
  ScaleBeside figures;
  figures.Run = MeasureScaleRun(process, sizes.ScaleItems, sizes.ScaleSeconds);
  if (scraper) {
    figures.Scrapes = scraper->Stop();
    figures.ScrapeFailures = scraper->Failures();
  }
  return figures;
}

void PrintScaleBeside(const char* name, const ScaleBeside& f) {
  std::string scrapes = "-";
  if (!f.Scrapes.empty() || f.ScrapeFailures > 0)
    scrapes = std::to_string(f.Scrapes.size()) + ", " + Ms(Percentile(f.Scrapes, 0.5)) + " / " +
              Ms(Percentile(f.Scrapes, 1.0)) +
              (f.ScrapeFailures ? ", " + std::to_string(f.ScrapeFailures) + " failed" : "");
  std::printf("| %s | %s | %.0f%% | %s |\n", name, ScaleCells(f.Run).c_str(), 100.0 * f.Run.Cpu,
              scrapes.c_str());
  std::fflush(stdout);
}

}  // namespace

void MeasureMetrics(const std::string& binary, const std::string& url, const MetricsSizes& sizes) {
  std::printf(
      "\n### Metrics endpoint: time of one scrape (%d in a row, connection kept open)\n\n"
      "| endpoint | items | series | page | median | max | server thread CPU per scrape | "
      "failed |\n"
      "|---|---|---|---|---|---|---|---|\n",
      sizes.Scrapes);
  ScrapeTheProgram(binary, url, sizes);
  ScrapeFullResultLists(url, sizes);

  std::printf(
      "\n### Metrics endpoint: HTTP items on 1-second intervals, without and with a scrape a "
      "second\n\n"
      "| run | %s | CPU (of one core) | scrapes, median / max |\n"
      "|---|---|---|---|---|---|---|---|---|---|\n",
      ScaleColumns);
  // Without, with, then with, without: a load that rises or falls through
  // the run (other work on the machine) weighs on both alike.
  double quiet = 0;
  double scraped = 0;
  for (int pair = 0; pair < sizes.ScalePairs; ++pair) {
    for (const bool withScrapes : {pair % 2 == 1, pair % 2 == 0}) {
      const ScaleBeside run = MeasureScaleBeside(binary, url, sizes, withScrapes);
      PrintScaleBeside(withScrapes ? "--metrics, a scrape a second" : "without --metrics", run);
      (withScrapes ? scraped : quiet) += run.Run.Lines.P99Lateness / sizes.ScalePairs;
    }
  }
  if (quiet > 0)
    std::printf(
        "\np99 lateness with scrapes / without (mean of %d run(s) each): %s / %s = %.2fx "
        "(goal: at most 1.10x)\n",
        sizes.ScalePairs, Ms(scraped).c_str(), Ms(quiet).c_str(), scraped / quiet);
  else
    std::printf("\np99 lateness with scrapes / without: %s / 0 ms (no ratio)\n",
                Ms(scraped).c_str());
}

}  // namespace bench
