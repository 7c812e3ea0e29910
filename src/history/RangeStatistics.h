#pragma once
// Statistics of a time range of an item's history: the records of the range
// are replayed through a scratch item, so the figures are computed exactly as
// for a live item.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"
#include "platform/DateTime.h"

// An item of no kind that is never started: it only collects replayed
// results (statistics at their initial values, an unbounded result list).
// Its owner takes them out with TakeSnapshot.
class THistoryScratchItem final : public TbaseMonitorItem {
 public:
  using TbaseMonitorItem::AddHistoryResult;
  using TbaseMonitorItem::SetStartTime;

  void CheckService() override {}
  void PrepareClient() override {}
  void ReleaseClient() override {}
};

// Replays records one at a time into a scratch item: those whose check time
// lies in [start, end] (both ends included) are kept; the first kept
// record's time becomes the start time, then AddHistoryResult for each.
class TRangeCollector {
 public:
  TRangeCollector(TDateTime start, TDateTime end, THistoryScratchItem& scratch)
      : Start(start), End(end), Scratch(scratch) {}
  void Add(const TstatusInfo& record) {
    if (record.CheckTime < Start || record.CheckTime > End) return;
    if (!Started) Scratch.SetStartTime(record.CheckTime);
    Started = true;
    Scratch.AddHistoryResult(record);
  }

 private:
  TDateTime Start;
  TDateTime End;
  THistoryScratchItem& Scratch;
  bool Started = false;
};

// Replays every record whose check time lies in [start, end] (both ends
// included), in order, into `scratch`: the first kept record's time becomes
// the start time, then AddHistoryResult for each kept record.
// `beforeEach`, when set, runs before every record (the window lets its
// pending events run there); when it returns false the collection stops and
// CollectRange returns false.
bool CollectRange(const std::vector<TstatusInfo>& records, TDateTime start, TDateTime end,
                  THistoryScratchItem& scratch, const std::function<bool()>& beforeEach = {});

// The range of a log file collected without holding the file's records: a
// bound that is not given is the first (or last) record's time, as the
// history window's pickers start out. Normally one pass over the file; a log
// whose records are out of time order (a clock set back) takes a second.
struct TLogRange {
  TDateTime Start = 0;  // 0 for a log without records and no bound given
  TDateTime End = 0;
  std::size_t SkippedLines = 0;
  // The range's statistics and records, moved out of the scratch item that
  // collected them.
  TMonitorSnapshot Snapshot;
};
// Errors as ReadLogFile (history/LogReader.h).
TLogRange CollectLogRange(const std::string& path, std::optional<TDateTime> from,
                          std::optional<TDateTime> to);

// The value texts of the statistics, shared by the report and the status
// panel.
// "hh: nn: ss", preceded by the whole number of days and "Day(s) " when the
// time is one day or more ("2Day(s) 05: 07: 09").
std::string FormatElapsedTime(TDateTime elapsed);
std::string FormatMilliseconds(std::uint32_t ms);  // "120 (ms)"
std::string FormatAverageMilliseconds(double ms);  // "100.50 (ms)"
std::string FormatFailureRate(double percent);     // "12.5000%"
