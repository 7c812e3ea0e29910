#include "ScaleFigures.h"

#include <algorithm>

namespace bench {

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

ScaleFigures ComputeScaleFigures(const std::map<std::string, std::vector<CheckLine>>& lines,
                                 double w0, double w1, double intervalSeconds) {
  ScaleFigures figures;
  std::vector<double> lateness;
  for (const auto& [name, item] : lines) {
    for (std::size_t k = 0; k < item.size(); ++k) {
      if (item[k].Arrival < w0 || item[k].Arrival > w1) continue;
      ++figures.Completed;
      figures.Failed += item[k].Ok ? 0 : 1;
      if (k == 0) continue;
      const double start = item[k].Arrival - item[k].TakenMs / 1000.0;
      lateness.push_back(std::max(0.0, start - (item[k - 1].Arrival + intervalSeconds)));
    }
  }
  figures.P50Lateness = Percentile(lateness, 0.5);
  figures.P99Lateness = Percentile(lateness, 0.99);
  return figures;
}

}  // namespace bench
