#pragma once
// Statistics of a time range of an item's history: the records of the range
// are replayed through a scratch item, so the figures are computed exactly as
// for a live item.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"
#include "platform/DateTime.h"

// An item of no kind that is never started: it only collects replayed
// results (statistics at their initial values, an unbounded result list).
class THistoryScratchItem final : public TbaseMonitorItem {
 public:
  void CheckService() override {}
  void PrepareClient() override {}
  void ReleaseClient() override {}
};

// Replays every record whose check time lies in [start, end] (both ends
// included), in order, into `scratch`: the first kept record's time becomes
// the start time, then AddHistoryResult for each kept record.
// `beforeEach`, when set, runs before every record (the window lets its
// pending events run there); when it returns false the collection stops and
// CollectRange returns false.
bool CollectRange(const std::vector<TstatusInfo>& records, TDateTime start, TDateTime end,
                  TbaseMonitorItem& scratch, const std::function<bool()>& beforeEach = {});

// The value texts of the statistics, shared by the report and the status
// panel.
// "hh: nn: ss", preceded by the whole number of days and "Day(s) " when the
// time is one day or more ("2Day(s) 05: 07: 09").
std::string FormatElapsedTime(TDateTime elapsed);
std::string FormatMilliseconds(std::uint32_t ms);  // "120 (ms)"
std::string FormatAverageMilliseconds(double ms);  // "100.50 (ms)"
std::string FormatFailureRate(double percent);     // "12.5000%"
