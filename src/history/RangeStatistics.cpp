#include "history/RangeStatistics.h"

#include "history/LogReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

bool CollectRange(const std::vector<TstatusInfo>& records, TDateTime start, TDateTime end,
                  THistoryScratchItem& scratch, const std::function<bool()>& beforeEach) {
  TRangeCollector collector(start, end, scratch);
  for (const TstatusInfo& record : records) {
    if (beforeEach && !beforeEach()) return false;
    collector.Add(record);
  }
  return true;
}

TLogRange CollectLogRange(const std::string& path, std::optional<TDateTime> from,
                          std::optional<TDateTime> to) {
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  TLogRange range;
  auto scratch = std::make_unique<THistoryScratchItem>();
  // Open bounds keep what the first and last record's times would keep,
  // unless a record lies before the first or after the last one.
  TRangeCollector collector(from.value_or(-Infinity), to.value_or(Infinity), *scratch);
  bool any = false;
  TDateTime first = 0;
  TDateTime last = 0;
  TDateTime earliest = Infinity;
  TDateTime latest = -Infinity;
  range.SkippedLines = ReadLogFile(path, [&](const TstatusInfo& record) {
    if (!any) first = record.CheckTime;
    any = true;
    last = record.CheckTime;
    earliest = std::min(earliest, record.CheckTime);
    latest = std::max(latest, record.CheckTime);
    collector.Add(record);
  });
  range.Start = from.value_or(first);
  range.End = to.value_or(last);
  if ((!from && earliest < first) || (!to && latest > last)) {
    scratch = std::make_unique<THistoryScratchItem>();
    TRangeCollector exact(range.Start, range.End, *scratch);
    range.SkippedLines = ReadLogFile(path, [&](const TstatusInfo& record) { exact.Add(record); });
  }
  range.Snapshot = scratch->TakeSnapshot();
  return range;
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
