#pragma once
// The engine without a window: loads the items, starts those marked to run on
// start-up, prints one line per completed check and serves the window-thread
// hand-over on the calling thread until SIGINT, SIGTERM or a quit request;
// then stops everything and waits briefly for the monitor threads. SIGHUP
// reloads the configuration.
//
// The mode (app/ModeHeadless.cpp) adds what else runs beside the items (the
// connectivity guard, the report mail) as extras.

#include <chrono>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <stop_token>
#include <vector>

#include "app/Startup.h"
#include "config/UnitMultiLineMemIni.h"
#include "engine/PublishedItems.h"
#include "engine/UnitMonitorItems.h"
#include "platform/WindowThread.h"

// What an extra sees of the running engine. Both live until the extra's Stop
// has returned; use them on the loop thread only (timers and hand-overs run
// there).
struct THeadlessContext {
  TWindowThread& Loop;
  TMonitorItems& Items;
  std::FILE* Out;
  const TCustomIniFile& Options;  // the options store
};

// Something that runs beside the items: Start is called on the loop thread
// after the items are loaded, in list order; Stop in reverse order once the
// loop has ended, before the items are stopped.
struct THeadlessExtra {
  std::function<void(THeadlessContext&)> Start;
  std::function<void()> Stop;
};

struct THeadlessOptions {
  TCustomIniFile* Items = nullptr;  // the items store (required)
  // The options store, which the items and the extras read (required; it
  // outlives every monitor thread).
  const TCustomIniFile* Options = nullptr;
  std::FILE* Out = stdout;          // check lines
  std::ostream* Errors = nullptr;   // one-line messages; nullptr: std::cerr
  std::vector<THeadlessExtra> Extras;
  // Where the item list is published for other threads (the metrics
  // endpoint); nullptr: nowhere.
  std::shared_ptr<TPublishedItems> Published;
  // SIGINT and SIGTERM end the loop. The signals are blocked in the calling
  // thread and in every thread started from it, so call this before any
  // other thread exists.
  bool HandleSignals = true;
  // Set: SIGHUP reloads the configuration. This reloads the stores (Items
  // among them), or raises an error having changed none of them; then the
  // items follow the reloaded file (ReconcileItems) and the extras restart.
  // "Configuration reloaded: N kept, N replaced, N added, N removed" or
  // "Configuration not reloaded: REASON" goes to Errors.
  std::function<void()> ReloadStores;
  // Another way to end the loop (tests, embedding).
  std::stop_token Quit;
  // How long to wait for monitor threads still inside a check at exit.
  std::chrono::milliseconds ExitWait = MonitorThreadsExitWait;
};

struct THeadlessResult {
  int ExitCode = 0;
  // Monitor threads still alive after ExitWait (checks stuck in a network
  // wait). The caller must then end the process without running static
  // destructors (std::_Exit after flushing), since those threads still use
  // the stores.
  int ThreadsLeft = 0;
};

THeadlessResult RunHeadlessEngine(const THeadlessOptions& options);

// "NAME -- " + the log line of `record` without its CR LF.
std::string HeadlessCheckLine(const std::string& name, const TstatusInfo& record);
