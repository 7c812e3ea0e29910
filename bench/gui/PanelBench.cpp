// The status panel at the sizes it must handle: the 6,000 results a live
// item can keep and the million of a long log's range in the history window.

#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "ProcessStats.h"
#include "Sections.h"
#include "history/widgets/DetailInfoListVST.h"
#include "history/widgets/StatusChart.h"
#include "history/widgets/UnitPanelStatusV2.h"
#include "platform/DateTime.h"

namespace guibench {
namespace {

struct PanelRun {
  std::size_t Results = 0;
  int ScrollSteps = 1000;
};

double MiB(std::uint64_t kib) { return static_cast<double>(kib) / 1024.0; }

// Wall and CPU time of one step: on a shared machine the wall time includes
// waiting for a core, the CPU time does not.
class Stopwatch {
 public:
  Stopwatch() : Wall(bench::MonotonicSeconds()), Cpu(CpuSeconds()) {}
  // "WALL (CPU)" in milliseconds, divided by `per`.
  std::string Text(double per = 1) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (%.1f)", (bench::MonotonicSeconds() - Wall) * 1e3 / per,
                  (CpuSeconds() - Cpu) * 1e3 / per);
    return text;
  }

 private:
  static double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }
  double Wall;
  double Cpu;
};

// One check a minute; one in twenty failed, with a longer description.
std::vector<TstatusInfo> MakeResults(std::size_t n, TStatisticInfo& s) {
  std::vector<TstatusInfo> results(n);
  const TDateTime start = EncodeDateTime({2026, 1, 1, 0, 0, 0, 0});
  s.StartTime = start;
  for (std::size_t i = 0; i < n; ++i) {
    TstatusInfo& r = results[i];
    r.CheckTime = start + static_cast<double>(i) / 1440;
    r.Status = i % 20 == 7 ? 1 : 0;
    r.TimeTaken = static_cast<std::uint32_t>((i * 7919) % 900 + (r.Status ? 5000 : 3));
    r.Description = r.Status ? "Socket Error # 10061 Connection refused." : "HTTP/1.1 200 OK";
    s.ElapsedTime = r.CheckTime - start;
    s.LastTimeTaken = r.TimeTaken;
    ++s.CheckCount;
    s.FailureCount += r.Status;
  }
  return results;
}

int RunPanel(int, char**, const void* arg) {
  const PanelRun& run = *static_cast<const PanelRun*>(arg);
  const pid_t self = getpid();
  const std::uint64_t rssBefore = bench::RssKiB(self);
  TStatisticInfo statistics;
  std::vector<TstatusInfo> results = MakeResults(run.Results, statistics);
  const std::uint64_t rssResults = bench::RssKiB(self);

  // Show: build the panel, hand it the results and paint it once.
  const Stopwatch showTime;
  TStatusPanelV2 panel;
  panel.resize(1200, 700);
  panel.SetItemName("bench");
  panel.ShowStatistics(statistics);
  panel.ShowResults(std::move(results));
  panel.show();
  QApplication::processEvents();
  panel.repaint();
  const std::string show = showTime.Text();

  // Scroll the chart from its start to its end, painting every view.
  TStatusChart* chart = panel.Chart();
  QScrollBar* bar = chart->ScrollBar();
  const int end = bar->maximum();
  const int steps = std::max(1, std::min(run.ScrollSteps, end));
  bar->setValue(0);
  const Stopwatch scrollTime;
  for (int k = 0; k <= steps; ++k) {
    bar->setValue(static_cast<int>(static_cast<long long>(end) * k / steps));
    chart->repaint();
  }
  const std::string scroll = scrollTime.Text();
  const std::string perView = scrollTime.Text(steps + 1);

  // Switch to the list of all results, then sort it by time taken.
  TDetailInfoListVST* list = panel.DetailList();
  const Stopwatch listTime;
  panel.ResultPages()->setCurrentWidget(list);
  QApplication::processEvents();
  list->repaint();
  const std::string toList = listTime.Text();
  const Stopwatch sortTime;
  emit list->header()->sectionClicked(TResultListModel::ColumnTimeTaken);
  list->repaint();
  const std::string sort = sortTime.Text();

  const std::uint64_t peak = bench::PeakRssKiB(self);
  std::printf("| %zu | %s | %d | %s | %s | %s | %s | %.1f | %.1f |\n", run.Results, show.c_str(),
              steps + 1, scroll.c_str(), perView.c_str(), toList.c_str(), sort.c_str(),
              MiB(rssResults - rssBefore), MiB(peak));
  if (list->model()->rowCount() != static_cast<int>(run.Results) ||
      chart->BarCount() != run.Results) {
    std::fprintf(stderr, "guibench: the panel shows %d rows and %zu bars for %zu results\n",
                 list->model()->rowCount(), chart->BarCount(), run.Results);
    return 1;
  }
  return 0;
}

}  // namespace

int StatusPanelSection(int argc, char** argv, bool smoke) {
  const std::vector<std::size_t> sizes =
      smoke ? std::vector<std::size_t>{600, 20'000} : std::vector<std::size_t>{6'000, 1'000'000};
  std::printf(
      "\nStatus panel, offscreen, 1200x700: times in ms as wall (CPU), memory in MiB\n\n"
      "| results | show | chart views | scroll start to end | per view | to the list | "
      "sort by time taken | results' memory | peak RSS |\n"
      "|---|---|---|---|---|---|---|---|---|\n");
  int failed = 0;
  for (std::size_t n : sizes) {
    PanelRun run;
    run.Results = n;
    run.ScrollSteps = smoke ? 50 : 1000;
    if (InChildProcess(RunPanel, argc, argv, &run) != 0) ++failed;
  }
  return failed;
}

}  // namespace guibench
