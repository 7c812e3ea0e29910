/*
 * Runs scripted monitor checks for tests. CheckService takes the next FakeStep from the queue
 * filled by Script, or builds one from the Default settings when the queue is empty. It records
 * the call and the count, and a step can make it block until ReleaseHold, sleep, advance a
 * FakeClock's ticks or throw. One mutex guards the script, call log, count and hold flags, and one
 * condition variable wakes the test's waits on the count and on the hold.
 */
#include "support/FakeMonitorItem.h"

#include <stdexcept>
#include <thread>

#include "engine/UnitMonitorItems.h"

namespace testsupport {

FakeMonitorItem::FakeMonitorItem() { ServiceType = FakeServiceType; }

void FakeMonitorItem::Record(const char* call) {
  std::lock_guard lock(Mutex);
  CallLog.emplace_back(call);
}

void FakeMonitorItem::PrepareClient() { Record("Prepare"); }
void FakeMonitorItem::ReleaseClient() { Record("Release"); }

void FakeMonitorItem::SetUpProxy() {
  TbaseMonitorItem::SetUpProxy();
  Record("SetUpProxy");
}

void FakeMonitorItem::TearDownProxy() {
  TbaseMonitorItem::TearDownProxy();
  Record("TearDownProxy");
}

// Takes Mutex itself, so CheckService calls it before entering its own locked block.
FakeStep FakeMonitorItem::NextStep() {
  std::lock_guard lock(Mutex);
  if (Steps.empty()) {
    FakeStep step;
    step.Status = DefaultStatus;
    step.Description = DefaultDescription;
    step.Delay = std::chrono::milliseconds(DefaultDelayMs);
    return step;
  }
  FakeStep step = Steps.front();
  Steps.pop_front();
  return step;
}

void FakeMonitorItem::CheckService() {
  const FakeStep step = NextStep();
  {
    std::unique_lock lock(Mutex);
    CallLog.emplace_back("Check");
    ++Checks;
    Changed.notify_all();
    // Held is announced before the wait so WaitUntilHeld can return. Released is never reset, so
    // after one ReleaseHold every later Hold step passes straight through.
    if (step.Hold) {
      Held = true;
      Changed.notify_all();
      Changed.wait(lock, [this] { return Released; });
      Held = false;
    }
  }
  // The delay, the tick advance and the throw happen outside the lock, so Calls and CheckCount
  // still answer during a slow check.
  if (step.Delay.count() > 0) std::this_thread::sleep_for(step.Delay);
  if (Fake) Fake->AdvanceTicks(step.FakeTicks);
  // Throwing before the result is set leaves CurrentResult as the previous check left it.
  if (step.Throw) throw std::runtime_error("fake check escaped");
  CurrentResult.Status = step.Status;
  CurrentResult.Description = step.Description;
}

void FakeMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  ini.WriteInteger(Name, "fake_Status", DefaultStatus);
  ini.WriteString(Name, "fake_Description", DefaultDescription);
  ini.WriteInteger(Name, "fake_DelayMs", DefaultDelayMs);
  ini.UpdateFile();
}

void FakeMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  // An item without these keys gets status 0, "Fake OK" and no delay.
  DefaultStatus = static_cast<std::uint8_t>(ini.ReadInteger(Name, "fake_Status", 0));
  DefaultDescription = ini.ReadString(Name, "fake_Description", "Fake OK");
  DefaultDelayMs = ini.ReadInteger(Name, "fake_DelayMs", 0);
}

void FakeMonitorItem::Script(std::vector<FakeStep> steps) {
  std::lock_guard lock(Mutex);
  Steps.assign(steps.begin(), steps.end());
}

std::vector<std::string> FakeMonitorItem::Calls() const {
  std::lock_guard lock(Mutex);
  return CallLog;
}

int FakeMonitorItem::CheckCount() const {
  std::lock_guard lock(Mutex);
  return Checks;
}

bool FakeMonitorItem::WaitForChecks(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(Mutex);
  return Changed.wait_for(lock, timeout, [&] { return Checks >= count; });
}

bool FakeMonitorItem::WaitUntilHeld(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(Mutex);
  return Changed.wait_for(lock, timeout, [&] { return Held; });
}

void FakeMonitorItem::ReleaseHold() {
  std::lock_guard lock(Mutex);
  Released = true;
  Changed.notify_all();
}

void FakeMonitorItem::UseFakeClock(std::shared_ptr<FakeClock> clock) {
  Fake = clock;
  Clock = std::move(clock);
}

void RegisterFakeMonitorKind(std::uint8_t serviceType) {
  // The factory captures serviceType and overwrites the FakeServiceType set by the constructor, so
  // a kind registered under another type makes items of that type.
  RegisterItemKind({serviceType, "FAKE", {}, "Target", true, [serviceType] {
                      auto item = std::make_shared<FakeMonitorItem>();
                      item->ServiceType = serviceType;
                      return item;
                    }});
}

}  // namespace testsupport
