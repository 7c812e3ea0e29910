#pragma once
// The figures of a scale run from its check lines: what completed inside the
// measuring window, what failed, and how late the checks started.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace bench {

struct ScaleFigures {
  std::size_t Completed = 0;
  std::size_t Failed = 0;
  double P50Lateness = 0;  // seconds
  double P99Lateness = 0;
};

// Lines arriving between w0 and w1 (monotonic seconds) of items on
// `intervalSeconds`. A check's lateness is its start (arrival minus its time
// taken) minus its due time (the previous cycle's end plus the interval).
ScaleFigures ComputeScaleFigures(const std::map<std::string, std::vector<CheckLine>>& lines,
                                 double w0, double w1, double intervalSeconds = 1.0);

// The p-quantile (0..1) of `values`; 0 for none.
double Percentile(std::vector<double> values, double p);

// One scale run of a program that prints a check line per check of `Items`
// items on 1-second intervals.
struct ScaleRun {
  int Items = 0;
  bool Started = false;   // every item checked once before the time-out
  double FirstRound = 0;  // seconds from the start to that point
  double Window = 0;      // seconds measured after it
  ScaleFigures Lines;
  double Cpu = 0;         // share of one core, whole process
  double MainThread = 0;  // share of one core, the main thread only
  std::uint64_t PeakRssKiB = 0;

  double Scheduled() const { return Items * Window; }
  double CompletedShare() const;  // of Scheduled(), 0..1
};

// Measures `process`, just started: waits for the first round, then measures
// `seconds` and stops it.
ScaleRun MeasureScaleRun(HeadlessRun& process, int items, double seconds);

// The columns that every table of scale runs has, and their cells for `run`,
// without the outer bars: "items | window | ... | p99 lateness".
extern const char* const ScaleColumns;
std::string ScaleCells(const ScaleRun& run);

}  // namespace bench
