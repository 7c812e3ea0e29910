#include "history/RangeStatistics.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

bool CollectRange(const std::vector<TstatusInfo>& records, TDateTime start, TDateTime end,
                  TbaseMonitorItem& scratch, const std::function<bool()>& beforeEach) {
  bool first = true;
  for (const TstatusInfo& record : records) {
    if (beforeEach && !beforeEach()) return false;
    if (record.CheckTime < start || record.CheckTime > end) continue;
    if (first) {
      scratch.SetStartTime(record.CheckTime);
      first = false;
    }
    scratch.AddHistoryResult(record);
  }
  return true;
}

std::string FormatElapsedTime(TDateTime elapsed) {
  // A range whose last record lies before its first (a clock set back) has a
  // negative elapsed time; show it with a sign rather than as nonsense.
  const char* sign = elapsed < 0 ? "-" : "";
  const auto totalSeconds =
      static_cast<std::int64_t>(std::floor(std::fabs(elapsed) * 86400.0 + 0.0005));
  const std::int64_t days = totalSeconds / 86400;
  const std::int64_t secondOfDay = totalSeconds % 86400;
  const std::string clock = fmt::format("{:02}: {:02}: {:02}", secondOfDay / 3600,
                                        secondOfDay / 60 % 60, secondOfDay % 60);
  if (days >= 1) return fmt::format("{}{}Day(s) {}", sign, days, clock);
  return sign + clock;
}

std::string FormatMilliseconds(std::uint32_t ms) { return fmt::format("{} (ms)", ms); }

std::string FormatAverageMilliseconds(double ms) { return fmt::format("{:.2f} (ms)", ms); }

std::string FormatFailureRate(double percent) { return fmt::format("{:.4f}%", percent); }
