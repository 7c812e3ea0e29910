// --headless (and, until the desktop program exists, no mode at all): the
// engine without a window, on this data folder, until SIGINT or SIGTERM.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alerts/HeadlessAlerts.h"
#include "alerts/UnitTMailTemplate.h"
#include "app/Modes.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "engine/AlertDispatcher.h"
#include "engine/HeadlessEngine.h"
#include "guard/HeadlessGuard.h"
#include "platform/DataFolderLock.h"

namespace {

// What else runs beside the items, one entry each (the connectivity guard,
// the regular report mail).
std::vector<THeadlessExtra> HeadlessExtras() {
  std::vector<THeadlessExtra> extras;
  extras.push_back(ConnectionGuardExtra());
  extras.push_back(RegularMailExtra());
  return extras;
}

// Start-up settings of the engine that other layers provide.
void InstallEngineHooks() {
  RegisterAllChecks();
  InstallAlertDispatcher();
}

}  // namespace

int RunHeadless(const CommandLine&) {
  std::string error;
  auto lock = DataFolderLock::TryAcquire(DataFolder(), error);
  if (!lock) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  InstallEngineHooks();
  ReportIgnoredTemplateSections();

  THeadlessOptions options;
  options.Items = ItemsIni.get();
  options.Extras = HeadlessExtras();
  const THeadlessResult result = RunHeadlessEngine(options);
  // Mails still in flight use OpenSSL, which static destruction tears down.
  const int mailsLeft = WaitForMailThreads(std::chrono::seconds(1));
  if (result.ThreadsLeft > 0 || mailsLeft > 0) {
    // Checks still stuck in a network wait use the stores: end without
    // destroying them under their feet.
    std::fflush(nullptr);
    std::_Exit(result.ExitCode);
  }
  return result.ExitCode;
}
