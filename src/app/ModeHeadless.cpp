// --headless (and the desktop program without a display): the engine without
// a window, on this data folder, until SIGINT or SIGTERM; SIGHUP reloads the
// three data files.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "alerts/UnitTMailTemplate.h"
#include "app/MetricsStart.h"
#include "app/Modes.h"
#include "app/Startup.h"
#include "app/headless/DataFileReload.h"
#include "app/headless/HeadlessEngine.h"
#include "app/headless/HeadlessGuard.h"
#include "app/headless/RegularMailExtra.h"
#include "config/UnitPublicFunctions.h"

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

}  // namespace

int RunHeadless(const CommandLine& cl) {
  const TDataFolderHold hold = HoldDataFolder(ClaimOnStderr, TStoresAtStart::Open);
  if (!hold.Lock) return hold.ExitCode;
  std::unique_ptr<TMetricsEndpoint> metrics;
  try {
    metrics = StartMetricsEndpoint(cl, std::cerr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  InstallEngineHooks(*OptionsIni);
  ReportIgnoredTemplateSections();

  THeadlessOptions options;
  options.Items = ItemsIni.get();
  options.Options = OptionsIni.get();
  options.Extras = HeadlessExtras(metrics.get());
  if (metrics) options.Published = metrics->Items();
  options.ReloadStores = [] {
    ReloadDataFiles();
    ReportIgnoredTemplateSections();
  };
  const THeadlessResult result = RunHeadlessEngine(options);
  // The engine has waited for its monitor threads already.
  return FinishFrontEnd(result.ExitCode, std::chrono::milliseconds{0});
}
