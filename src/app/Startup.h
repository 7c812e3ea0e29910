#pragma once
// One start-up and one exit for every front-end. The desktop program and
// --headless run the engine through the same steps, in this order; --import
// holds the data folder the same way.
//
//   1. HoldDataFolder: the data folders exist, the lock is held, and only
//      then are the stores opened, so no program ever reads a configuration
//      that an --import is replacing (nor saves it back over the import);
//   2. InstallEngineHooks: every item kind registered with the factory, and
//      every started item gets its run's alert dispatcher;
//   3. TWindowThreadScope: the front-end's window thread serves the monitor
//      threads' hand-overs while it runs;
//   4. FinishFrontEnd, once every item was asked to stop: the bounded exit
//      drain. Exit never hangs.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/UnitMultiLineMemIni.h"
#include "platform/DataFolderLock.h"
#include "platform/WindowThread.h"

// ---- Data folder -------------------------------------------------------------
struct TDataFolderHold {
  std::optional<DataFolderLock> Lock;  // set: this program holds the folder
  int ExitCode = 2;                    // otherwise: the process's exit code
};

// Takes the lock of a data folder, or says why not. The desktop program asks
// a running window to come forward and shows the refusal in a box; the other
// modes use ClaimOnStderr.
using TDataFolderClaimer = std::function<TDataFolderHold(const std::string& dataFolder)>;
// The lock, or its refusal ("Another Ostravue is already running on DIR")
// on stderr with exit code 2.
TDataFolderHold ClaimOnStderr(const std::string& dataFolder);

enum class TStoresAtStart { Open, Closed };
// Creates the data folder and its logs folder (raises "Cannot create data
// folder ..."), takes the lock through `claim`, and then opens the three
// stores when `stores` says so. Nothing is read while the lock is not held:
// a refused claim returns without opening a data file.
TDataFolderHold HoldDataFolder(const TDataFolderClaimer& claim, TStoresAtStart stores);

// ---- Engine ------------------------------------------------------------------
// The engine's settings that the layers above it provide: the item kinds
// (checks/) and the alert dispatcher of each run (alerts/), whose mails read
// the options store `options` (the program's, which outlives every run).
// Calling it again changes nothing.
void InstallEngineHooks(const TCustomIniFile& options);

// Makes `windowThread` the process's window thread for the scope's lifetime;
// the one before comes back afterwards. Monitor threads keep the window
// thread they were started with, so set it before any item starts.
class TWindowThreadScope {
 public:
  explicit TWindowThreadScope(std::shared_ptr<TWindowThread> windowThread);
  ~TWindowThreadScope();
  TWindowThreadScope(const TWindowThreadScope&) = delete;
  TWindowThreadScope& operator=(const TWindowThreadScope&) = delete;

 private:
  std::shared_ptr<TWindowThread> Saved;
};

// ---- Exit --------------------------------------------------------------------
// How long monitor threads still inside a check (a slow server) get once the
// front-end has stopped its items, and mails still being sent after that.
inline constexpr std::chrono::milliseconds MonitorThreadsExitWait{1500};
inline constexpr std::chrono::milliseconds MailThreadsExitWait{1000};

// The bounded exit drain, after every item was asked to stop and the window
// thread has released its waiters: waits at most `monitorWait` for the
// monitor threads, then at most MailThreadsExitWait for mails in flight.
// When something is still running, it uses the stores and OpenSSL, which
// static destruction would tear down under its feet: the process then ends
// at once (std::_Exit with `exitCode`, after flushing). Otherwise returns
// `exitCode`.
int FinishFrontEnd(int exitCode, std::chrono::milliseconds monitorWait = MonitorThreadsExitWait);
