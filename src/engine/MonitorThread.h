#pragma once
// TdoMonitor, the monitor thread of one run of an item: it repeats the item's
// check until its stop request, records each result, lets the run's alert
// dispatcher act, writes the log line and hands the item to the window thread.
//
// The thread is detached and holds a shared_ptr to its item, so an item taken
// out of the collection lives exactly until its last thread has ended. A
// process-wide count of live monitor threads lets the program wait for them
// at exit.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "engine/AlertDispatcher.h"
#include "engine/UnitBaseMonitorItem.h"
#include "platform/WindowThread.h"

class TdoMonitor {
 public:
  // Starts the detached thread of one run (called by TbaseMonitorItem::Start).
  static void Launch(std::shared_ptr<TbaseMonitorItem> item,
                     std::unique_ptr<TAlertDispatcher> notificator, std::stop_token stop,
                     std::shared_ptr<TWindowThread> windowThread);

  TbaseMonitorItem& Item() const { return *FItem; }
  bool StopRequested() const { return Stop.stop_requested(); }

 private:
  TdoMonitor(std::shared_ptr<TbaseMonitorItem> item, std::unique_ptr<TAlertDispatcher> notificator,
             std::stop_token stop, std::shared_ptr<TWindowThread> windowThread);
  static void ThreadMain(std::unique_ptr<TdoMonitor> self);
  void Execute();
  void RunCycle();
  void DoMonitored();
  void EndRunOnError(const std::string& error);
  void Sleep(std::uint64_t milliseconds);

  std::shared_ptr<TbaseMonitorItem> FItem;
  std::unique_ptr<TAlertDispatcher> Notificator;
  std::stop_token Stop;
  std::shared_ptr<TWindowThread> WindowThread;
};

// One check of `item` as a cycle runs it: CheckTime, PrepareClient,
// SetUpProxy (when ThroughProxy), CheckService, ReleaseClient, TearDownProxy
// (when ThroughProxy), TimeTaken over all of them. Returns the outcome, which
// is also left in the item's working record; nothing is recorded. An error
// escaping CheckService passes on after the client is released. Runs on the
// calling thread, which must be the only one checking the item.
TstatusInfo CheckOnce(TbaseMonitorItem& item);

// How the thread of a run is started: by default as a detached std::thread
// running `body`. A launcher raises std::system_error when no thread can be
// created (the system's thread limit); tests install one that fails so.
// An empty function restores the default.
using TThreadLauncher = std::function<void(std::function<void()> body)>;
void SetMonitorThreadLauncher(TThreadLauncher launcher);

// Monitor threads that have not ended yet (all items, guard included).
int LiveMonitorThreads();
// Waits until no monitor thread is alive or `timeout` has passed; true when
// none is alive.
bool WaitForMonitorThreads(std::chrono::milliseconds timeout);
