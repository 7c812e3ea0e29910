/*
 * Runs the headless engine on a data folder with one more item kind, whose check succeeds without
 * any I/O, so the engine's own cost can be measured. The steps mirror a headless start: point at
 * the folder, take its lock, install engine hooks, register the kind, then run with the guard and
 * mail extras. The front-end's finish code becomes the exit code.
 */
#include "NoopChild.h"

#include <cstdio>
#include <memory>

#include "app/Startup.h"
#include "app/headless/HeadlessEngine.h"
#include "app/headless/HeadlessGuard.h"
#include "app/headless/RegularMailExtra.h"
#include "config/UnitPublicFunctions.h"
#include "engine/UnitBaseMonitorItem.h"
#include "engine/UnitMonitorItems.h"

namespace bench {

namespace {

// A check that succeeds at once, touching nothing outside the process.
class TNoopMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = NoopKindCode;
  TNoopMonitorItem() { ServiceType = KindCode; }
  void PrepareClient() override {}
  void ReleaseClient() override {}
  void CheckService() override {
    // Sets only the result fields, with status 0 and a fixed description, and leaves every other
    // member as the base class holds it.
    CurrentResult.Status = 0;
    CurrentResult.Description = "No-op";
  }
};

}  // namespace

int NoopChild(const std::string& dataDir) {
  // Must come before HoldDataFolder, so the lock and the stores open inside dataDir.
  SetDataDirOverride(dataDir);
  const TDataFolderHold hold = HoldDataFolder(ClaimOnStderr, TStoresAtStart::Open);
  // Without the lock the folder is not used, and the hold's exit code is returned as is.
  if (!hold.Lock) return hold.ExitCode;
  InstallEngineHooks(*OptionsIni);
  TItemKind kind;
  kind.Code = TNoopMonitorItem::KindCode;
  kind.Name = "No-op";
  kind.HostLabel = "Host";
  kind.Create = [] { return std::make_shared<TNoopMonitorItem>(); };
  // Registered before the engine runs, so items stored with this code can be created when the
  // items file is read.
  RegisterItemKind(std::move(kind));

  // The extras of --headless without a metrics endpoint.
  THeadlessOptions options;
  options.Items = ItemsIni.get();
  options.Options = OptionsIni.get();
  options.Extras = {ConnectionGuardExtra(), RegularMailExtra()};
  const THeadlessResult result = RunHeadlessEngine(options);
  return FinishFrontEnd(result.ExitCode, std::chrono::milliseconds{0});
}

}  // namespace bench
