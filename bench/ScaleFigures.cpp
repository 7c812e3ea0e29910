/*
 * Turns the check lines of a scale run into counts and lateness quantiles, and drives one run of a
 * started process. MeasureScaleRun waits for every item's first check, reads CPU at both ends of a
 * timed window, stops the process and reduces its lines with ComputeScaleFigures. ScaleCells
 * renders a run as the cells that ScaleColumns names, in the same order.
 */
#include "ScaleFigures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "ProcessStats.h"

namespace bench {

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank with rounding: 10 values at p = 0.5 give 4.5 + 0.5 = 5, the sixth smallest; p =
  // 0.99 on 101 values gives 99.5, truncated to 99. The min keeps p above 1 in range.
  auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

ScaleFigures ComputeScaleFigures(const std::map<std::string, std::vector<CheckLine>>& lines,
                                 double w0, double w1, double intervalSeconds) {
  ScaleFigures figures;
  std::vector<double> lateness;
  for (const auto& [name, item] : lines) {
    for (std::size_t k = 0; k < item.size(); ++k) {
      // Only lines arriving inside [w0, w1] count, both ends included.
      if (item[k].Arrival < w0 || item[k].Arrival > w1) continue;
      ++figures.Completed;
      figures.Failed += item[k].Ok ? 0 : 1;
      // An item's first line counts as completed but has no previous cycle to be late against.
      if (k == 0) continue;
      const double start = item[k].Arrival - item[k].TakenMs / 1000.0;
      // The previous line may lie before w0 and still sets the due time. Example: previous arrival
      // 10.0 s, interval 1 s, this line arrives at 11.3 s after 200 ms of work: start 11.1, due
      // 11.0, lateness 0.1 s. Early starts count as 0. Relies on each item's lines being in
      // arrival order.
      lateness.push_back(std::max(0.0, start - (item[k - 1].Arrival + intervalSeconds)));
    }
  }
  figures.P50Lateness = Percentile(lateness, 0.5);
  figures.P99Lateness = Percentile(lateness, 0.99);
  return figures;
}

double ScaleRun::CompletedShare() const {
  // With 2000 items over a 60 s window, 120000 checks are scheduled; 114000 completed gives 0.95.
  // A zero window gives 0.
  return Scheduled() > 0 ? static_cast<double>(Lines.Completed) / Scheduled() : 0;
}

ScaleRun MeasureScaleRun(HeadlessRun& process, int items, double seconds) {
  ScaleRun run;
  run.Items = items;
  const double t0 = MonotonicSeconds();
  // The window opens only after the first round, so start-up stays out of the figures; Started
  // keeps whether that round finished within the 120 s limit.
  run.Started = process.WaitForLines(static_cast<std::size_t>(items), 120);
  run.FirstRound = MonotonicSeconds() - t0;
  const double w0 = MonotonicSeconds();
  const double cpu0 = ProcessCpuSeconds(process.Pid());
  // The main thread: the loop of --headless, the GUI thread of the window.
  const double main0 = ThreadCpuSeconds(process.Pid(), process.Pid());
  usleep(static_cast<useconds_t>(seconds * 1e6));
  const double w1 = MonotonicSeconds();
  const double cpu1 = ProcessCpuSeconds(process.Pid());
  const double main1 = ThreadCpuSeconds(process.Pid(), process.Pid());
  // Read before Stop, while the process's /proc entry is still there to read.
  run.PeakRssKiB = PeakRssKiB(process.Pid());
  process.Stop();

  run.Window = w1 - w0;
  // Lines arriving between w1 and the stop fall outside the window and are not counted.
  run.Lines = ComputeScaleFigures(process.Lines(), w0, w1);
  // CPU seconds per wall second: 30 s of CPU in a 60 s window is 0.5 of a core.
  run.Cpu = (cpu1 - cpu0) / run.Window;
  run.MainThread = (main1 - main0) / run.Window;
  return run;
}

const char* const ScaleColumns =
    "items | window | first round | completed / scheduled | failed | p50 lateness | p99 lateness";

std::string ScaleCells(const ScaleRun& run) {
  char row[256];
  // A leading ">" marks a first round that was not over within the limit, so its time is a lower
  // bound.
  std::snprintf(row, sizeof row,
                "%d | %.0f s | %s%.1f s | %zu / %.0f (%.1f%%) | %zu | %.1f ms | %.1f ms", run.Items,
                run.Window, run.Started ? "" : ">", run.FirstRound, run.Lines.Completed,
                run.Scheduled(), 100.0 * run.CompletedShare(), run.Lines.Failed,
                run.Lines.P50Lateness * 1000, run.Lines.P99Lateness * 1000);
  return row;
}

}  // namespace bench
