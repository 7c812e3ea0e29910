/*
 * Holds the start-up and exit steps that the front-ends share. The claim used off the desktop
 * reports a refusal on stderr. The folder hold opens the stores only once a lock is held. The
 * window-thread scope swaps the process's window thread and restores it. The exit drain ends the
 * process without static destruction while monitor threads or mails still run.
 */
#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "alerts/UnitNotification.h"
#include "alerts/UnitSendMailThread.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"

TDataFolderHold ClaimOnStderr(const std::string& dataFolder) {
  TDataFolderHold hold;
  std::string error;
  hold.Lock = DataFolderLock::TryAcquire(dataFolder, error);
  if (!hold.Lock) std::fprintf(stderr, "%s\n", error.c_str());
  return hold;
}

TDataFolderHold HoldDataFolder(const TDataFolderClaimer& claim, TStoresAtStart stores) {
  EnsureDataFolders();
  TDataFolderHold hold = claim(DataFolder());
  // On a refused claim the stores stay closed and the caller returns hold.ExitCode.
  if (hold.Lock && stores == TStoresAtStart::Open) OpenDataFiles();
  return hold;
}

void InstallEngineHooks(const TCustomIniFile& options) {
  RegisterAllChecks();
  InstallNotificator(options, DefaultAlertServices());
}

TWindowThreadScope::TWindowThreadScope(std::shared_ptr<TWindowThread> windowThread)
    : Saved(GetWindowThread()) {
  SetWindowThread(std::move(windowThread));
}

TWindowThreadScope::~TWindowThreadScope() { SetWindowThread(Saved); }

int FinishFrontEnd(int exitCode, std::chrono::milliseconds monitorWait) {
  const bool threadsEnded = WaitForMonitorThreads(monitorWait);
  TSendMailThread::WaitUntilIdle(MailThreadsExitWait);
  // A monitor thread or mail still running makes the process end at once, after flushing every
  // output stream, without static destructors.
  if (!threadsEnded || TSendMailThread::Running() > 0) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}
