// --headless (and, until the desktop program exists, no mode at all): the
// engine without a window, on this data folder, until SIGINT or SIGTERM.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "alerts/HeadlessAlerts.h"
#include "alerts/UnitTMailTemplate.h"
#include "app/MetricsStart.h"
#include "app/Modes.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "engine/AlertDispatcher.h"
#include "engine/HeadlessEngine.h"
#include "guard/HeadlessGuard.h"
#include "platform/DataFolderLock.h"

namespace {

// What else runs beside the items, one entry each (the connectivity guard,
// the regular report mail). The metrics endpoint, when there is one, hears
// the guard's verdicts.
std::vector<THeadlessExtra> HeadlessExtras(TMetricsEndpoint* metrics) {
  std::vector<THeadlessExtra> extras;
  if (metrics)
    extras.push_back(ConnectionGuardExtra([metrics](std::uint8_t state) {
      metrics->GuardStateChanged(state);
    }));
  else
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

int RunHeadless(const CommandLine& cl) {
  std::string error;
  auto lock = DataFolderLock::TryAcquire(DataFolder(), error);
  if (!lock) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::unique_ptr<TMetricsEndpoint> metrics;
  try {
    metrics = StartMetricsEndpoint(cl, std::cerr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  InstallEngineHooks();
  ReportIgnoredTemplateSections();

  THeadlessOptions options;
  options.Items = ItemsIni.get();
  options.Extras = HeadlessExtras(metrics.get());
  if (metrics) options.Published = metrics->Items();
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
