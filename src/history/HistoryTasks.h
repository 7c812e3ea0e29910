#pragma once
// The history window's work, without any GUI type: reading an item's log
// into records, collecting a range of them, building the range's report and
// emptying the log. A log may hold millions of lines, so each of these runs
// on a worker thread while the window stays responsive; THistoryProgress is
// where the two meet (the worker counts, the window reads the count and may
// ask the work to stop).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"
#include "history/HtmlReport.h"
#include "platform/DateTime.h"

// Shared by one piece of work and the window that waits for it.
struct THistoryProgress {
  std::atomic<std::uint64_t> Done{0};   // bytes read, or records visited
  std::atomic<std::uint64_t> Total{0};  // of as many; 0 while unknown
  std::atomic<bool> StopRequested{false};

  void RequestStop() { StopRequested.store(true, std::memory_order_relaxed); }
  bool Stopping() const { return StopRequested.load(std::memory_order_relaxed); }
};

// A log read back, shared read-only by the window and every range it
// collects, so a worker can visit it while the window lives or after it has
// gone.
using THistoryRecords = std::shared_ptr<const std::vector<TstatusInfo>>;

struct TLoadedHistory {
  THistoryRecords Records;  // file order; never null
  std::size_t SkippedLines = 0;
  bool Complete = true;  // false when stopped part-way (Records then empty)
};

// Reads the log file at `path`; progress counts bytes. Errors as
// LoadLogFile (history/LogReader.h).
TLoadedHistory LoadHistoryRecords(const std::string& path, THistoryProgress& progress);

// The statistics and results of the records whose check time lies in
// [start, end], replayed through a scratch item and moved out of it; nullopt
// when stopped. Progress counts records.
std::optional<TMonitorSnapshot> CollectHistoryRange(const std::vector<TstatusInfo>& records,
                                                    TDateTime start, TDateTime end,
                                                    THistoryProgress& progress);

// What the report of a range needs besides the records.
struct THistoryReportRequest {
  std::string TemplateText;  // "report.html"
  TReportItem Item;
  TDateTime Start = 0;
  TDateTime End = 0;
  bool FailureDetail = false;
};
// The report of the range: collected as CollectHistoryRange, then filled in
// (BuildHtmlReport); nullopt when stopped.
std::optional<std::string> BuildHistoryReport(const std::vector<TstatusInfo>& records,
                                              const THistoryReportRequest& request,
                                              THistoryProgress& progress);

// Empties the file at `path` in place (created empty when missing): the
// file is truncated, never removed and made again, so a line that a running
// item appends afterwards, through the descriptor it may hold open, lands in
// the file. Raises std::runtime_error "Cannot empty log file "PATH". REASON".
void EmptyLogFile(const std::string& path);
