#pragma once
// A monitor item kind for tests whose checks follow a script: each check
// takes the next step (status, description, how long it takes, whether it
// waits for the test, whether it throws). When the script is used up, the
// settings from the items file ("fake_Status", "fake_Description",
// "fake_DelayMs") give every further check.
//
// FakeClock, when set as the item's Clock, lets a test place checks at chosen
// moments and make the tick counter run (and wrap) by a scripted amount
// during a check.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

namespace testsupport {

class FakeClock : public TMonitorClock {
 public:
  explicit FakeClock(TDateTime now = 0, std::uint32_t ticks = 0) : NowValue(now), TickValue(ticks) {}
  TDateTime Now() const override { return NowValue.load(); }
  std::uint32_t Ticks() const override { return TickValue.load(); }
  void SetNow(TDateTime now) { NowValue = now; }
  void SetTicks(std::uint32_t ticks) { TickValue = ticks; }
  void AdvanceTicks(std::uint32_t ms) { TickValue.fetch_add(ms); }

 private:
  std::atomic<TDateTime> NowValue;
  std::atomic<std::uint32_t> TickValue;
};

struct FakeStep {
  std::uint8_t Status = 0;
  std::string Description = "Fake OK";
  std::uint32_t FakeTicks = 0;         // added to a FakeClock's ticks during the check
  std::chrono::milliseconds Delay{0};  // real time the check takes
  bool Hold = false;                   // waits inside the check until ReleaseHold
  bool Throw = false;                  // lets an error escape CheckService
};

class FakeMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t FakeServiceType = 200;

  FakeMonitorItem();

  // Tests look at the working record of a check, record results as the
  // monitor thread does and replay history as a scratch item does.
  using TbaseMonitorItem::AddHistoryResult;
  using TbaseMonitorItem::AddResult;
  using TbaseMonitorItem::CurrentResult;
  using TbaseMonitorItem::SetStartTime;
  using TbaseMonitorItem::UpdateStatistics;

  void PrepareClient() override;
  void CheckService() override;
  void ReleaseClient() override;
  void SetUpProxy() override;
  void TearDownProxy() override;
  void SaveToIni(TCustomIniFile& ini) override;
  void LoadFromIni(TCustomIniFile& ini) override;

  // Settings used once the script is used up.
  std::uint8_t DefaultStatus = 0;
  std::string DefaultDescription = "Fake OK";
  std::int32_t DefaultDelayMs = 0;

  void Script(std::vector<FakeStep> steps);
  // The operations called so far, in order ("Prepare", "SetUpProxy",
  // "Check", "Release", "TearDownProxy").
  std::vector<std::string> Calls() const;
  int CheckCount() const;
  // Waits until `count` checks have begun; false on time-out.
  bool WaitForChecks(int count, std::chrono::milliseconds timeout) const;
  // Waits until a Hold step is inside its check; false on time-out.
  bool WaitUntilHeld(std::chrono::milliseconds timeout) const;
  // Lets the held check (and any later one) finish.
  void ReleaseHold();
  // The clock to advance during checks (also set as Clock by UseFakeClock).
  std::shared_ptr<FakeClock> Fake;
  void UseFakeClock(std::shared_ptr<FakeClock> clock);

 private:
  FakeStep NextStep();
  void Record(const char* call);

  mutable std::mutex Mutex;
  mutable std::condition_variable Changed;
  std::deque<FakeStep> Steps;
  std::vector<std::string> CallLog;
  int Checks = 0;
  bool Held = false;
  bool Released = false;
};

// Registers FakeMonitorItem with the item factory under `serviceType`, named "FAKE".
void RegisterFakeMonitorKind(std::uint8_t serviceType = FakeMonitorItem::FakeServiceType);

}  // namespace testsupport
