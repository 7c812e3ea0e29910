/*
 * Watches one or two reference web addresses through private HTTP or HTTPS items and turns their
 * check results into one connection state, which it passes to OnNetStateChange. The public
 * constructor reads the setting, and the private one builds both items and starts those that have
 * an address. A shared TLink, which the callbacks reach only through a weak pointer, cuts
 * callbacks off once the guard ends.
 */
#include "guard/UnitLocalChecker.h"

#include <string_view>

#include "checks/UnithttpsMonitorItem.h"
#include "config/OptionsFile.h"
#include "platform/TextUtil.h"

namespace {

bool IsHttpsAddress(std::string_view address) { return StartsWithNoCaseAscii(address, "https://"); }

}  // namespace

TLocalNetChecker::TLocalNetChecker(const TCustomIniFile& options, std::int32_t timeoutSeconds)
    : TLocalNetChecker(options, LoadLocalNetSetting(options), timeoutSeconds) {}

// FLink is created in the initialiser list, before SetUpNetItem runs, because the item callbacks
// capture it.
TLocalNetChecker::TLocalNetChecker(const TCustomIniFile& options, const TLocalNetSetting& setting,
                                   std::int32_t timeoutSeconds)
    : FLink(std::make_shared<TLink>(TLink{this})) {
  // The HTTP kind refuses https:// addresses, which would read as a lost
  // connection for ever; such an address gets the HTTPS kind.
  FNetItem1 = CreateNetItem(setting.No1, options);
  // Both items are created even when an address is empty, so the two item pointers are never null
  // and the destructor can stop both unconditionally.
  FNetItem2 = CreateNetItem(setting.No2, options);
  FNetResult1 = 0;
  FNetResult2 = 0;
  // With neither address set, neither item is started, so no report follows.
  if (setting.No1.empty() && setting.No2.empty()) {
    FNetState = NetStateNotSetUp;
  } else {
    FNetState = NetStateChecking;
    if (!setting.No1.empty()) {
      SetUpNetItem(*FNetItem1, "LocalNet1", setting.No1, setting.Interval, timeoutSeconds);
    }
    if (!setting.No2.empty()) {
      SetUpNetItem(*FNetItem2, "LocalNet2", setting.No2, setting.Interval, timeoutSeconds);
    }
  }
  DoNetStateChange();
}

TLocalNetChecker::~TLocalNetChecker() {
  // No report while ending, and none from a check that is still running.
  FLink->Guard = nullptr;
  FLink.reset();
  // Stop is asked for and not waited on.
  FNetItem1->Stop();
  FNetItem2->Stop();
}

std::shared_ptr<ThttpMonitorItem> TLocalNetChecker::CreateNetItem(const std::string& address,
                                                                  const TCustomIniFile& options) {
  std::shared_ptr<ThttpMonitorItem> item;
  if (IsHttpsAddress(address)) item = std::make_shared<ThttpsMonitorItem>();
  else item = std::make_shared<ThttpMonitorItem>();
  item->Options = &options;
  return item;
}

void TLocalNetChecker::SetUpNetItem(ThttpMonitorItem& item, const std::string& name,
                                    const std::string& address, std::int32_t interval,
                                    std::int32_t timeoutSeconds) {
  std::weak_ptr<TLink> link = FLink;
  // A weak pointer, so once the guard resets FLink, lock() yields null and the result is dropped.
  item.OnMonitored = [link](TbaseMonitorItem& sender) {
    const auto alive = link.lock();
    if (alive && alive->Guard != nullptr) alive->Guard->NetItemMonitored(sender);
  };
  item.Name = name;
  item.Host = address;
  item.Interval = interval;
  item.ThroughProxy = true;
  item.RunOnStartUp = false;
  item.IsBlockOut = false;
  item.FailedTimes = 999;
  item.ResetReminder = false;
  item.MailAlert = false;
  item.ShowBaloonInfo = false;
  item.PlaySound = false;
  item.RunProgram = false;
  item.MailAlertR = false;
  item.ShowBaloonInfoR = false;
  item.PlaySoundR = false;
  item.RunProgramR = false;
  // Both timeouts get the same value, 10 seconds by default, so an unresponsive reference server
  // is given up on after that time.
  item.ConnectTimeout = timeoutSeconds;
  item.ReadTimeout = timeoutSeconds;
  item.Start();
}

void TLocalNetChecker::NetItemMonitored(TbaseMonitorItem& sender) {
  const std::uint8_t status = sender.LastResult().Status;
  // The sender is matched by the name given in SetUpNetItem, which decides which result slot it
  // updates.
  if (sender.Name == "LocalNet1") FNetResult1 = status;
  if (sender.Name == "LocalNet2") FNetResult2 = status;
  // Down only when both stored statuses equal 1. For example, statuses 1 and 0 give Up, and so
  // does a slot that has never reported, which keeps its initial 0.
  FNetState = (FNetResult1 == 1 && FNetResult2 == 1) ? NetStateDown : NetStateUp;
  DoNetStateChange();
}

void TLocalNetChecker::DoNetStateChange() {
  if (OnNetStateChange) OnNetStateChange(FNetState);
}
