#pragma once
// The figures of a scale run from its check lines: what completed inside the
// measuring window, what failed, and how late the checks started.

#include <cstddef>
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

}  // namespace bench
