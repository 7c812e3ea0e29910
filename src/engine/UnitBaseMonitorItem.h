#pragma once
// The monitor item: the settings every kind shares, its run state, its latest
// result, its statistics and its recent results, and the virtual operations
// through which the monitor thread drives a check without knowing the kind.
//
// Threads. Settings are written only while the item is not running (an edit
// builds a new object), so the monitor thread reads them without a lock.
// CurrentResult is the monitor thread's working record: the kind's
// CheckService writes Status and Description into it, the thread the check
// time and time taken. Once a check is recorded, the thread publishes a copy
// of it together with Statistics and Results under the item's mutex. None of
// the three is public: a kind sees only its working record, other threads
// read the published state as Snapshot() (everything, for the focused item)
// or Summary() (no result list, for a list of thousands of rows or a metrics
// scrape), and the owner of an item that never runs (a range of history
// replayed into a scratch item) takes its results out by move with
// TakeSnapshot().

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "config/OptionsFile.h"
#include "config/UnitMultiLineMemIni.h"
#include "engine/SocksInfo.h"
#include "platform/DateTime.h"

// One check result.
struct TstatusInfo {
  TDateTime CheckTime = 0;      // when the check began
  std::uint8_t Status = 0;      // 0 OK, 1 Error
  std::uint32_t TimeTaken = 0;  // milliseconds
  std::string Description;      // may hold line breaks
};

// Statistics of an item since it was created.
struct TStatisticInfo {
  TDateTime StartTime = 0;
  TDateTime ElapsedTime = 0;  // last CheckTime - StartTime, in days
  std::uint32_t LastTimeTaken = 0;
  double AvgTimeTaken = 0;
  std::uint32_t MinTimeTaken = 999999;
  std::uint32_t MaxTimeTaken = 0;
  std::uint32_t CheckCount = 0;
  std::uint32_t FailureCount = 0;
  double FailRate = 0;  // percent
};

// What a list row or a metrics scrape reads of an item, copied under its
// mutex: everything but the result list.
struct TMonitorSummary {
  std::uint8_t State = 1;
  TstatusInfo CurrentResult;  // the last recorded result
  TStatisticInfo Statistics;
};

// Everything the window thread shows of the focused item, as one consistent
// copy.
struct TMonitorSnapshot : TMonitorSummary {
  std::vector<TstatusInfo> Results;  // oldest first
};

// Where an item reads the time. Tests replace it to place a check at a chosen
// moment or to make the tick counter wrap during a check.
class TMonitorClock {
 public:
  virtual ~TMonitorClock() = default;
  virtual TDateTime Now() const;         // local date and time
  virtual std::uint32_t Ticks() const;   // 32-bit millisecond ticks
  static std::shared_ptr<const TMonitorClock> System();
};

class TdoMonitor;

class TbaseMonitorItem : public std::enable_shared_from_this<TbaseMonitorItem> {
 public:
  static constexpr std::uint8_t StateRunning = 0;
  static constexpr std::uint8_t StateStopped = 1;
  static constexpr std::uint8_t StatePaused = 2;

  TbaseMonitorItem();
  virtual ~TbaseMonitorItem();
  TbaseMonitorItem(const TbaseMonitorItem&) = delete;
  TbaseMonitorItem& operator=(const TbaseMonitorItem&) = delete;

  // ---- Events ---------------------------------------------------------------
  // After every recorded check, on the window thread, while the monitor thread
  // waits. Set before Start.
  std::function<void(TbaseMonitorItem& sender)> OnMonitored;
  // The monitor thread's last act, on that thread. Set before Start.
  std::function<void(TdoMonitor& sender)> OnThreadEnd;

  // ---- Run state --------------------------------------------------------------
  std::atomic<std::uint8_t> State{StateStopped};  // 0 running, 1 stopped, 2 paused

  // ---- Settings ---------------------------------------------------------------
  std::uint8_t ServiceType = 0;
  std::optional<TSocksInfo> SocksInfo;  // set by SetUpProxy for SOCKS proxies
  TProxySetting Proxy;                  // as read by the last SetUpProxy
  std::string Name;
  std::string Host;
  std::int32_t Interval = 0;  // seconds between cycles; below 1 counts as 1
  bool ThroughProxy = false;
  bool RunOnStartUp = false;
  TDateTime CreateTime = 0;
  bool IsBlockOut = false;
  TDateTime BlockOutStart = 0;
  TDateTime BlockOutEnd = 0;
  std::int32_t FailedTimes = 0;
  bool ResetReminder = false;
  bool MailAlert = false;
  std::string MailAdd;
  std::string MailTemplate;
  bool ShowBaloonInfo = false;
  bool PlaySound = false;
  std::string SoundFile;
  bool RunProgram = false;
  std::string ProgramPath;
  bool MailAlertR = false;
  std::string MailAddR;
  std::string MailTemplateR;
  bool ShowBaloonInfoR = false;
  bool PlaySoundR = false;
  std::string SoundFileR;
  bool RunProgramR = false;
  std::string ProgramPathR;
  std::int32_t MaxrecordListed = 0;
  bool HasThread = false;  // a monitor thread was ever created for this item
  // The options store SetUpProxy reads the proxy settings from at each
  // check; it outlives the item. Null reads as an empty options file (no
  // proxy). The collection sets it on every item it takes in.
  const TCustomIniFile* Options = nullptr;

  // Clock of the checks and of InBlockOutWindow (the system clock by default).
  std::shared_ptr<const TMonitorClock> Clock = TMonitorClock::System();

  // ---- Virtual operations, in slot order --------------------------------------
  // Base: Proxy = the proxy settings of the Options store (the defaults, no
  // proxy, without one); for ProxyType 1..3 fills SocksInfo. A kind override
  // calls the base first, then attaches its client's SOCKS transport built
  // from SocksInfo.
  virtual void SetUpProxy();
  // Base: resets SocksInfo.
  virtual void TearDownProxy();
  // Runs the check, leaving CurrentResult.Status and CurrentResult.Description
  // set; catches every error into status 1 with the error's message. Never
  // throws.
  virtual void CheckService() = 0;
  // Creates and configures the kind's client for one check.
  virtual void PrepareClient() = 0;
  // Destroys what PrepareClient created; also runs after a failed check.
  virtual void ReleaseClient() = 0;
  // Writes the common keys into section Name in table order, then
  // ini.UpdateFile(). A kind override calls the base, writes its own keys and
  // calls UpdateFile again.
  virtual void SaveToIni(TCustomIniFile& ini);
  // Reads the common keys of section Name with their defaults ("ServiceType"
  // is read by the loader, not here).
  virtual void LoadFromIni(TCustomIniFile& ini);

  // ---- Run control (window thread) --------------------------------------------
  // Stopped: renews Statistics.StartTime, creates this run's alert dispatcher
  // and monitor thread, State 0; the first check starts at once. Paused: acts
  // as Resume. Running: nothing. The item must be owned by a shared_ptr.
  void Start();
  // Asks the current monitor thread to end (it does at its next stop test;
  // a sleep ends at once) and sets State 1. Does not wait.
  void Stop();
  void Pause();   // running -> paused
  void Resume();  // paused -> running
  bool InBlockOutWindow() const;  // at Clock->Now()
  // Whether `now` lies strictly between today's start and end times of day.
  bool InBlockOutWindowAt(TDateTime now) const;
  // Milliseconds to sleep between cycles (Interval below 1 counts as 1 s).
  std::uint64_t SleepMilliseconds() const;

  // ---- Results and statistics ---------------------------------------------------
  // Statistics.StartTime, read under the item's mutex: Start renews it on
  // the window thread while a run that is ending may still compose a mail.
  TDateTime StartTime() const;
  // State, last recorded result, statistics and results, as one consistent copy.
  TMonitorSnapshot Snapshot() const;
  // State, last recorded result and statistics without the result list: what
  // a list row or a metrics scrape reads, for thousands of items at a time.
  TMonitorSummary Summary() const;
  // Only the last recorded result: what a per-check handler needs, without
  // copying the whole result list on every check.
  TstatusInfo LastResult() const;
  // Snapshot() with the results moved out instead of copied; the item keeps
  // its statistics and an empty result list. For the owner of an item that
  // never runs (a scratch item that collected a range of history).
  TMonitorSnapshot TakeSnapshot();

  // ---- Log --------------------------------------------------------------------------
  // "OK|Error -- CHECKTIME -- MS -- DESCRIPTION" with every CR and LF turned
  // into a blank, then CR LF.
  static std::string FormatLogLine(const TstatusInfo& record);
  // Appends FormatLogLine(record) to LogFilePath(Name). A name that would
  // leave the log folder gets no log file; every error is swallowed.
  void WriteLog(const TstatusInfo& record) const;

 protected:
  // The working record of the check in progress: the kind's CheckService
  // sets Status and Description. Only the thread that runs the check (the
  // monitor thread, CheckOnce) touches it.
  TstatusInfo CurrentResult;

  // Recording a result, as the monitor thread does after each check: folds
  // CurrentResult into Statistics and publishes it as the last result ...
  void UpdateStatistics();
  // ... then appends a copy of it to Results; unless `unbounded`, drops the
  // oldest record when there are more than MaxrecordListed.
  void AddResult(bool unbounded = false);
  // Replaying a result of the history into an item that never runs:
  // CurrentResult = record; UpdateStatistics; AddResult(true).
  void AddHistoryResult(const TstatusInfo& record);
  void SetStartTime(TDateTime startTime);

 private:
  friend class TdoMonitor;
  friend TstatusInfo CheckOnce(TbaseMonitorItem& item);
  // Drops the working record of a check whose run was stopped meanwhile.
  void DiscardCurrentResult();

  mutable std::mutex ResultsMutex;  // Results, Statistics, LastRecorded
  std::deque<TstatusInfo> Results;  // oldest first
  TStatisticInfo Statistics;
  TstatusInfo LastRecorded;
  // Held by a monitor thread from the start of a check to its recording, so
  // that a run started while an old run's check is still going does not
  // drive the same item's client at the same time.
  std::mutex CycleMutex;
  std::stop_source StopSource{std::nostopstate};
};
