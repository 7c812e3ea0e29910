#pragma once
// The connectivity guard. When the workstation itself loses its connection,
// every monitored service fails at once; the guard watches one or two
// reference web addresses the operator trusts to be up and reports a
// connection state to its owner after each of their checks, so the owner can
// pause monitoring while both fail.
//
// The guard checks nothing itself: it runs one ordinary web item per address
// ("LocalNet1", "LocalNet2") on the items' own monitor threads. Those items
// belong to no collection: they are never listed, saved, paused or resumed
// with the others.
//
// Threads: construction, NetItemMonitored, DoNetStateChange, the owner's
// handler and destruction all run on the window thread (the reference items
// hand every result over to it), so the guard's fields take no lock.
//
// Ending: both reference items are asked to stop and the guard lets go of
// them; a monitor thread still inside a check keeps its item alive until it
// ends, and whatever it still hands over no longer reaches the guard. Nothing
// waits, so the window thread never blocks on a slow reference server.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "checks/UnithttpMonitorItem.h"
#include "config/OptionsFile.h"
#include "config/UnitMultiLineMemIni.h"

class TLocalNetChecker {
 public:
  // Connection states.
  static constexpr std::uint8_t NetStateChecking = 0;  // checking started, no result yet
  static constexpr std::uint8_t NetStateNotSetUp = 1;  // no reference address set
  static constexpr std::uint8_t NetStateDown = 2;      // both reference checks failed
  static constexpr std::uint8_t NetStateUp = 3;        // at least one did not fail

  // Connect and read time-out of the reference requests, in seconds: a
  // silent server must not hold the guard.
  static constexpr std::int32_t ReferenceTimeout = 10;

  // Reads "LocalNet" "No1", "No2" (trimmed) and "Interval" (default 30
  // seconds) from the options store `options`, creates both reference items
  // and starts those with an address (an https:// address gets an HTTPS
  // item). The reference items read their proxy from `options` too, so it
  // must outlive them (the program's store does). Tests shorten the
  // time-out.
  explicit TLocalNetChecker(const TCustomIniFile& options,
                            std::int32_t timeoutSeconds = ReferenceTimeout);
  ~TLocalNetChecker();
  TLocalNetChecker(const TLocalNetChecker&) = delete;
  TLocalNetChecker& operator=(const TLocalNetChecker&) = delete;

  // The owner's handler, set right after construction; called with the
  // state after every completed reference check.
  std::function<void(std::uint8_t state)> OnNetStateChange;

  // The reference items' after-check handler: takes the sender's result and
  // reports the new state.
  void NetItemMonitored(TbaseMonitorItem& sender);
  // Raises OnNetStateChange with the current state when a handler is set.
  void DoNetStateChange();

  std::uint8_t NetState() const { return FNetState; }
  const std::shared_ptr<ThttpMonitorItem>& NetItem1() const { return FNetItem1; }
  const std::shared_ptr<ThttpMonitorItem>& NetItem2() const { return FNetItem2; }

 private:
  // What the reference items call through. The guard clears it when it ends,
  // so a hand-over that was already on its way finds nobody.
  struct TLink {
    TLocalNetChecker* Guard;
  };

  TLocalNetChecker(const TCustomIniFile& options, const TLocalNetSetting& setting,
                   std::int32_t timeoutSeconds);
  static std::shared_ptr<ThttpMonitorItem> CreateNetItem(const std::string& address,
                                                         const TCustomIniFile& options);
  void SetUpNetItem(ThttpMonitorItem& item, const std::string& name, const std::string& address,
                    std::int32_t interval, std::int32_t timeoutSeconds);

  std::shared_ptr<ThttpMonitorItem> FNetItem1;
  std::shared_ptr<ThttpMonitorItem> FNetItem2;
  std::uint8_t FNetResult1 = 0;
  std::uint8_t FNetResult2 = 0;
  std::uint8_t FNetState = NetStateChecking;
  std::shared_ptr<TLink> FLink;
};
