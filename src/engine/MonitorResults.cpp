// Results, statistics and the check log of an item.
#include <fcntl.h>

#include <iterator>
#include <string>

#include "config/UnitPublicFunctions.h"
#include "engine/UnitBaseMonitorItem.h"
#include "platform/FileIo.h"
#include "platform/UniqueFd.h"

// Folds the working record into the statistics and publishes it as LastRecorded, all under
// ResultsMutex, so Summary and Snapshot never see the count, average and last result out of step.
// CurrentResult is read before the lock because only the checking thread touches it.
void TbaseMonitorItem::UpdateStatistics() {
  const TstatusInfo& r = CurrentResult;
  std::lock_guard lock(ResultsMutex);
  TStatisticInfo& s = Statistics;
  s.ElapsedTime = r.CheckTime - s.StartTime;
  s.LastTimeTaken = r.TimeTaken;
  // Running mean over CheckCount earlier checks: with 2 checks averaging 100 ms and a new 400 ms
  // check, (2 * 100 + 400) / 3 = 200.
  s.AvgTimeTaken = (static_cast<double>(s.CheckCount) * s.AvgTimeTaken + r.TimeTaken) /
                   (static_cast<double>(s.CheckCount) + 1.0);
  // MinTimeTaken starts at 999999, so the first check always sets it unless it took longer than
  // that.
  if (r.TimeTaken < s.MinTimeTaken) s.MinTimeTaken = r.TimeTaken;
  if (r.TimeTaken > s.MaxTimeTaken) s.MaxTimeTaken = r.TimeTaken;
  ++s.CheckCount;
  if (r.Status == 1) ++s.FailureCount;
  // CheckCount was incremented just above, so the divisor is at least 1; 1 failure in 4 checks
  // gives 25.
  s.FailRate = static_cast<double>(s.FailureCount) / s.CheckCount * 100.0;
  LastRecorded = r;
}

// Each call adds one record, so one removal keeps the list at MaxrecordListed: with the default
// 99, the 100th record pushes out the oldest.
void TbaseMonitorItem::AddResult(bool unbounded) {
  std::lock_guard lock(ResultsMutex);
  Results.push_back(CurrentResult);
  // One removal per call, as the list grows by one per call.
  if (!unbounded && static_cast<std::int64_t>(Results.size()) > MaxrecordListed)
    Results.pop_front();
}

// Unbounded, so a replayed history range keeps every record regardless of MaxrecordListed.
void TbaseMonitorItem::AddHistoryResult(const TstatusInfo& record) {
  CurrentResult = record;
  UpdateStatistics();
  AddResult(true);
}

void TbaseMonitorItem::SetStartTime(TDateTime startTime) {
  std::lock_guard lock(ResultsMutex);
  Statistics.StartTime = startTime;
}

TDateTime TbaseMonitorItem::StartTime() const {
  std::lock_guard lock(ResultsMutex);
  return Statistics.StartTime;
}

TstatusInfo TbaseMonitorItem::LastResult() const {
  std::lock_guard lock(ResultsMutex);
  return LastRecorded;
}

// State is atomic and read before the lock is taken, so it is not part of the copy made under the
// mutex.
TMonitorSummary TbaseMonitorItem::Summary() const {
  TMonitorSummary summary;
  summary.State = State;
  std::lock_guard lock(ResultsMutex);
  summary.CurrentResult = LastRecorded;
  summary.Statistics = Statistics;
  return summary;
}

TMonitorSnapshot TbaseMonitorItem::Snapshot() const {
  TMonitorSnapshot snapshot;
  snapshot.State = State;
  std::lock_guard lock(ResultsMutex);
  snapshot.CurrentResult = LastRecorded;
  snapshot.Statistics = Statistics;
  snapshot.Results.assign(Results.begin(), Results.end());
  return snapshot;
}

TMonitorSnapshot TbaseMonitorItem::TakeSnapshot() {
  TMonitorSnapshot snapshot;
  snapshot.State = State;
  std::lock_guard lock(ResultsMutex);
  snapshot.CurrentResult = LastRecorded;
  snapshot.Statistics = Statistics;
  // The records move; their descriptions are not copied.
  snapshot.Results.assign(std::make_move_iterator(Results.begin()),
                          std::make_move_iterator(Results.end()));
  // The moved-from records are left in an unspecified state, so the list is emptied rather than
  // kept.
  Results.clear();
  return snapshot;
}

void TbaseMonitorItem::DiscardCurrentResult() {
  std::lock_guard lock(ResultsMutex);
  // The next check then starts from the last recorded record instead of the unrecorded one.
  CurrentResult = LastRecorded;
}

// A status other than 0 or 1 gets no word, so the line begins with " -- ".
std::string TbaseMonitorItem::FormatLogLine(const TstatusInfo& record) {
  std::string line;
  if (record.Status == 0)
    line = "OK";
  else if (record.Status == 1)
    line = "Error";
  line += " -- ";
  line += DateTimeToStr(record.CheckTime);
  line += " -- ";
  line += std::to_string(record.TimeTaken);
  line += " -- ";
  line += record.Description;
  // Runs before CR LF is appended, so the terminator survives while a description "a\nb" becomes
  // "a b".
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  line += "\r\n";
  return line;
}

void TbaseMonitorItem::WriteLog(const TstatusInfo& record) const {
  // An unsafe name skips the write entirely, without an error.
  if (!IsSafeItemName(Name)) return;
  const std::string line = FormatLogLine(record);
  // O_APPEND puts every line at the end even while the history window reads
  // or empties the file; no handle is kept between checks.
  const UniqueFd fd(
      ::open(LogFilePath(Name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  // A failed open skips the write; UniqueFd closes the descriptor when it goes out of scope.
  if (fd.Valid()) WriteAll(fd.Get(), line);
}
