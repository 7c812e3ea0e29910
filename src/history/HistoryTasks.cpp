#include "history/HistoryTasks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "history/LogReader.h"
#include "history/RangeStatistics.h"
#include "platform/UniqueFd.h"

namespace {

// How many records pass between two looks at the stop request: often
// enough to stop within a millisecond or so, rarely enough to cost nothing.
constexpr std::uint64_t RecordsPerLook = 1 << 14;

// Replays the range into `scratch`; false when stopped.
bool Replay(const std::vector<TstatusInfo>& records, TDateTime start, TDateTime end,
            THistoryScratchItem& scratch, THistoryProgress& progress) {
  progress.Total.store(records.size(), std::memory_order_relaxed);
  std::uint64_t visited = 0;
  const bool complete = CollectRange(records, start, end, scratch, [&] {
    if (++visited % RecordsPerLook != 0) return true;
    progress.Done.store(visited, std::memory_order_relaxed);
    return !progress.Stopping();
  });
  if (complete) progress.Done.store(records.size(), std::memory_order_relaxed);
  return complete;
}

}  // namespace

TLoadedHistory LoadHistoryRecords(const std::string& path, THistoryProgress& progress) {
  THistoryLog log = LoadLogFile(path, [&](std::uint64_t bytesRead, std::uint64_t fileSize) {
    progress.Total.store(fileSize, std::memory_order_relaxed);
    progress.Done.store(bytesRead, std::memory_order_relaxed);
    return !progress.Stopping();
  });
  if (log.Complete) progress.Done.store(progress.Total.load(std::memory_order_relaxed));
  TLoadedHistory loaded;
  loaded.SkippedLines = log.SkippedLines;
  loaded.Complete = log.Complete;
  if (!log.Complete) log.Records.clear();
  loaded.Records = std::make_shared<const std::vector<TstatusInfo>>(std::move(log.Records));
  return loaded;
}

std::optional<TMonitorSnapshot> CollectHistoryRange(const std::vector<TstatusInfo>& records,
                                                    TDateTime start, TDateTime end,
                                                    THistoryProgress& progress) {
  THistoryScratchItem scratch;
  if (!Replay(records, start, end, scratch, progress)) return std::nullopt;
  // The results move out, so a range of a million records is never held
  // twice.
  return scratch.TakeSnapshot();
}

std::optional<std::string> BuildHistoryReport(const std::vector<TstatusInfo>& records,
                                              const THistoryReportRequest& request,
                                              THistoryProgress& progress) {
  THistoryScratchItem scratch;
  if (!Replay(records, request.Start, request.End, scratch, progress)) return std::nullopt;
  return BuildHtmlReport(request.TemplateText, request.Item, request.Start, request.End,
                         scratch.TakeSnapshot(), request.FailureDetail);
}

void EmptyLogFile(const std::string& path) {
  // No O_TRUNC at open and no unlink: the same file, cut to nothing.
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.Valid() || ::ftruncate(fd.Get(), 0) != 0) {
    throw std::runtime_error("Cannot empty log file \"" + path + "\". " + std::strerror(errno));
  }
}
