// The monitor thread: one cycle end to end, the stop tests, restarts, pause
// and block-out, and the end of a run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/AlertDispatcher.h"
#include "engine/MonitorThread.h"
#include "engine/UnitBaseMonitorItem.h"
#include "platform/FutexHash.h"
#include "platform/OperatorMessages.h"
#include "platform/WindowThread.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using namespace std::chrono_literals;
using testsupport::FakeClock;
using testsupport::FakeMonitorItem;
using testsupport::FakeStep;

namespace {

TDateTime At(int hour, int minute, int second) {
  return EncodeDateTime({2026, 12, 13, hour, minute, second, 0});
}

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds timeout = 5s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

struct DispatcherCounts {
  std::atomic<int> Created{0};
  std::atomic<int> Notified{0};
  std::atomic<int> Destroyed{0};
  std::atomic<int> LastStatusSeen{-1};
};

class CountingDispatcher : public TAlertDispatcher {
 public:
  explicit CountingDispatcher(DispatcherCounts& counts) : Counts(counts) { ++Counts.Created; }
  ~CountingDispatcher() override { ++Counts.Destroyed; }
  void Notify(const TstatusInfo& result) override {
    Counts.LastStatusSeen = result.Status;
    ++Counts.Notified;
  }

 private:
  DispatcherCounts& Counts;
};

class MonitorThread : public testing::Test {
 protected:
  void SetUp() override {
    SetAlertDispatcherFactory(
        [this](TbaseMonitorItem&) { return std::make_unique<CountingDispatcher>(Dispatchers); });
    Item = std::make_shared<FakeMonitorItem>();
    Item->Name = "svc";
    Item->Interval = 3600;
    Item->MaxrecordListed = 99;
    Item->OnMonitored = [this](TbaseMonitorItem&) { ++Monitored; };
    Item->OnThreadEnd = [this](TdoMonitor&) { ++ThreadEnds; };
  }
  void TearDown() override {
    Item->ReleaseHold();
    Item->Stop();
    EXPECT_TRUE(WaitForMonitorThreads(5s)) << "a monitor thread did not end";
    SetAlertDispatcherFactory(nullptr);
    SetWindowThread(nullptr);
  }
  std::string Log() const { return Data.ReadFile("logs/svc.txt"); }

  TempDataFolder Data;
  DispatcherCounts Dispatchers;
  std::shared_ptr<FakeMonitorItem> Item;
  std::atomic<int> Monitored{0};
  std::atomic<int> ThreadEnds{0};
};

TEST_F(MonitorThread, CycleRecordsResultEverywhere) {
  // The tick counter wraps during the check: 0xFFFFFF00 + 0x250 ms.
  Item->UseFakeClock(std::make_shared<FakeClock>(At(10, 0, 0), 0xFFFFFF00u));
  Item->ThroughProxy = true;
  Item->Script({FakeStep{1, "Connection refused", 0x250}});
  Item->Start();
  EXPECT_EQ(Item->State, TbaseMonitorItem::StateRunning);
  EXPECT_TRUE(Item->HasThread);
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));

  const TMonitorSnapshot s = Item->Snapshot();
  EXPECT_EQ(s.CurrentResult.Status, 1);
  EXPECT_EQ(s.CurrentResult.TimeTaken, 0x250u);
  EXPECT_EQ(s.CurrentResult.CheckTime, At(10, 0, 0));
  EXPECT_EQ(s.Statistics.CheckCount, 1u);
  EXPECT_EQ(s.Statistics.FailureCount, 1u);
  EXPECT_EQ(s.Statistics.StartTime, At(10, 0, 0));
  ASSERT_EQ(s.Results.size(), 1u);
  EXPECT_EQ(s.Results[0].Description, "Connection refused");
  EXPECT_EQ(Dispatchers.Notified, 1);
  EXPECT_EQ(Dispatchers.LastStatusSeen, 1);
  EXPECT_EQ(Log(), "Error -- 2026-12-13 10:00:00 -- 592 -- Connection refused\r\n");
  EXPECT_EQ(Item->Calls(),
            (std::vector<std::string>{"Prepare", "SetUpProxy", "Check", "Release", "TearDownProxy"}));

  Item->Stop();
  ASSERT_TRUE(WaitForMonitorThreads(2s));
  EXPECT_EQ(Dispatchers.Destroyed, 1);
  EXPECT_EQ(ThreadEnds, 1);
  EXPECT_EQ(Item->State, TbaseMonitorItem::StateStopped);
}

TEST_F(MonitorThread, StopDuringCheckLeavesNothingAnywhere) {
  Item->Script({FakeStep{1, "late failure", 10, 0ms, true}});
  Item->Start();
  ASSERT_TRUE(Item->WaitUntilHeld(5s));
  Item->Stop();
  Item->ReleaseHold();
  ASSERT_TRUE(WaitForMonitorThreads(5s));

  const TMonitorSnapshot s = Item->Snapshot();
  EXPECT_EQ(s.Statistics.CheckCount, 0u);
  EXPECT_EQ(s.Statistics.MinTimeTaken, 999999u);
  EXPECT_TRUE(s.Results.empty());
  EXPECT_EQ(s.CurrentResult.Description, "");
  EXPECT_EQ(Item->CurrentResult.Description, "");
  EXPECT_EQ(Dispatchers.Notified, 0);
  EXPECT_EQ(Monitored, 0);
  EXPECT_FALSE(std::filesystem::exists(Data.Logs() + "/svc.txt"));
  // The client was still released, and the run ended normally.
  EXPECT_EQ(Item->Calls().back(), "Release");
  EXPECT_EQ(Dispatchers.Destroyed, 1);
  EXPECT_EQ(ThreadEnds, 1);
}

TEST_F(MonitorThread, StopDuringSleepEndsTheThreadAtOnce) {
  Item->Start();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));
  EXPECT_EQ(LiveMonitorThreads(), 1);
  Item->Stop();
  // The interval is an hour; the thread must not sleep it out.
  EXPECT_TRUE(WaitForMonitorThreads(2s));
  EXPECT_EQ(Item->CheckCount(), 1);
}

TEST_F(MonitorThread, RestartChecksImmediately) {
  const auto clock = std::make_shared<FakeClock>(At(10, 0, 0));
  Item->UseFakeClock(clock);
  Item->Start();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));
  Item->Stop();
  clock->SetNow(At(11, 0, 0));
  Item->Start();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 2; }));
  const TMonitorSnapshot s = Item->Snapshot();
  EXPECT_EQ(s.Statistics.CheckCount, 2u);  // counts go on across a restart
  EXPECT_EQ(s.Statistics.StartTime, At(11, 0, 0));
  EXPECT_EQ(Dispatchers.Created, 2);
}

TEST_F(MonitorThread, RestartDuringOldCheckRecordsOnlyTheNewRun) {
  Item->Script({FakeStep{1, "old run", 0, 0ms, true}, FakeStep{0, "new run"}});
  Item->Start();
  ASSERT_TRUE(Item->WaitUntilHeld(5s));
  Item->Stop();
  Item->Start();  // the new run waits for the old run's check
  EXPECT_EQ(Item->CheckCount(), 1);
  Item->ReleaseHold();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));
  const TMonitorSnapshot s = Item->Snapshot();
  ASSERT_EQ(s.Results.size(), 1u);
  EXPECT_EQ(s.Results[0].Description, "new run");
  EXPECT_EQ(s.Statistics.CheckCount, 1u);
  EXPECT_EQ(Dispatchers.Notified, 1);
  EXPECT_TRUE(WaitFor([&] { return Dispatchers.Destroyed == 1; }));  // the old run's
  EXPECT_EQ(LiveMonitorThreads(), 1);
}

TEST_F(MonitorThread, StartOnRunningOrPausedItemKeepsTheRun) {
  Item->Start();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));
  Item->Start();
  EXPECT_EQ(Dispatchers.Created, 1);
  Item->Pause();
  EXPECT_EQ(Item->State, TbaseMonitorItem::StatePaused);
  Item->Start();  // acts as Resume
  EXPECT_EQ(Item->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(Dispatchers.Created, 1);
  EXPECT_EQ(LiveMonitorThreads(), 1);
}

TEST_F(MonitorThread, PausedItemSkipsChecksUntilResumed) {
  Item->Interval = 1;
  Item->Start();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));
  Item->Pause();
  std::this_thread::sleep_for(1500ms);  // at least one wake-up while paused
  EXPECT_EQ(Item->CheckCount(), 1);
  EXPECT_EQ(Item->Snapshot().Statistics.CheckCount, 1u);
  Item->Resume();
  EXPECT_TRUE(WaitFor([&] { return Monitored == 2; }, 3s));
}

TEST_F(MonitorThread, BlockedOutItemChecksOnceTheWindowEnds) {
  const auto clock = std::make_shared<FakeClock>(At(12, 0, 0));
  Item->UseFakeClock(clock);
  Item->Interval = 1;
  Item->IsBlockOut = true;
  Item->BlockOutStart = At(9, 0, 0);
  Item->BlockOutEnd = At(17, 0, 0);
  Item->Start();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Item->CheckCount(), 0);
  EXPECT_EQ(Monitored, 0);
  clock->SetNow(At(17, 0, 0));
  EXPECT_TRUE(WaitFor([&] { return Monitored == 1; }, 3s));
}

// The run ends without a record, and the item says so: it shows as stopped
// and the operator is told why.
TEST_F(MonitorThread, ErrorEscapingTheCheckStopsTheItemAndTellsTheOperator) {
  std::vector<std::string> messages;
  std::mutex messagesMutex;
  SetOperatorMessageSink([&](const std::string& message) {
    std::lock_guard lock(messagesMutex);
    messages.push_back(message);
  });
  Item->Script({FakeStep{0, "", 0, 0ms, false, true}});
  Item->Start();
  ASSERT_TRUE(WaitForMonitorThreads(5s));
  SetOperatorMessageSink(nullptr);
  EXPECT_EQ(Item->Calls(), (std::vector<std::string>{"Prepare", "Check", "Release"}));
  EXPECT_EQ(Item->Snapshot().Statistics.CheckCount, 0u);
  EXPECT_EQ(Monitored, 0);
  EXPECT_EQ(ThreadEnds, 0);
  EXPECT_EQ(Dispatchers.Destroyed, 1);  // nothing leaks
  EXPECT_EQ(Item->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(messages, (std::vector<std::string>{"Item \"svc\" stopped: fake check escaped"}));

  // Started again, it runs as before.
  Item->Start();
  EXPECT_TRUE(Item->WaitForChecks(2, 5s));
  EXPECT_TRUE(WaitFor([&] { return Monitored == 1; }));
  EXPECT_EQ(Item->State, TbaseMonitorItem::StateRunning);
}

// An error from the window's own handler ends the run the same way; the
// hand-over runs on a real loop here, as in the program.
TEST_F(MonitorThread, ErrorEscapingTheHandOverStopsTheItemToo) {
  auto loop = std::make_shared<THeadlessEventLoop>();
  SetWindowThread(loop);
  std::string message;
  SetOperatorMessageSink([&](const std::string& m) {
    message = m;
    loop->Quit();
  });
  Item->OnMonitored = [](TbaseMonitorItem&) { throw std::runtime_error("list row gone"); };
  loop->StartTimer(10s, [&] { loop->Quit(); });  // in case no message comes
  std::thread window([&] { loop->Run(); });
  Item->Start();
  window.join();  // ends once the message has come
  ASSERT_TRUE(WaitForMonitorThreads(5s));
  SetOperatorMessageSink(nullptr);
  EXPECT_EQ(message, "Item \"svc\" stopped: list row gone");
  EXPECT_EQ(Item->State, TbaseMonitorItem::StateStopped);
}

TEST_F(MonitorThread, HandOverRunsOnTheWindowThreadAndNeverHoldsUpExit) {
  auto loop = std::make_shared<THeadlessEventLoop>();
  SetWindowThread(loop);
  std::atomic<bool> onLoop{false};
  std::thread::id loopId;
  Item->OnMonitored = [&](TbaseMonitorItem& sender) {
    onLoop = std::this_thread::get_id() == loopId && &sender == Item.get();
    ++Monitored;
    loop->Quit();
  };
  std::thread window([&] { loop->Run(); });
  loopId = window.get_id();
  Item->Start();
  window.join();  // ends once the first hand-over has run
  EXPECT_EQ(Monitored, 1);
  EXPECT_TRUE(onLoop);

  // A second run finds the loop gone: its hand-over is released, not stuck.
  Item->Stop();
  ASSERT_TRUE(WaitForMonitorThreads(2s));
  Item->Start();
  ASSERT_TRUE(Item->WaitForChecks(2, 5s));
  EXPECT_TRUE(WaitFor([&] { return Item->Snapshot().Statistics.CheckCount == 2; }));
  Item->Stop();
  EXPECT_TRUE(WaitForMonitorThreads(2s));
  EXPECT_EQ(Monitored, 1);
}

TEST_F(MonitorThread, ItemLivesUntilItsLastThreadEnds) {
  std::weak_ptr<FakeMonitorItem> weak = Item;
  Item->Start();
  ASSERT_TRUE(WaitFor([&] { return Monitored == 1; }));
  auto item = std::move(Item);
  Item = std::make_shared<FakeMonitorItem>();  // for TearDown
  item.reset();
  EXPECT_FALSE(weak.expired());  // the sleeping thread still holds it
  weak.lock()->Stop();
  ASSERT_TRUE(WaitForMonitorThreads(2s));
  EXPECT_TRUE(weak.expired());
}

// Every check's hand-over wakes a thread while the others sleep on their
// futexes; the kernel's table of those must grow with the threads.
TEST_F(MonitorThread, ManySleepingThreadsWidenTheFutexHash) {
  constexpr int Threads = 300;
  std::vector<std::shared_ptr<FakeMonitorItem>> items;
  for (int i = 0; i < Threads; ++i) {
    auto item = std::make_shared<FakeMonitorItem>();
    item->Name = "svc" + std::to_string(i);
    item->Interval = 3600;
    item->MaxrecordListed = 99;
    item->Start();
    items.push_back(std::move(item));
  }
  ASSERT_TRUE(WaitFor([&] { return LiveMonitorThreads() == Threads; }));
  const long slots = FutexHashSlots();
  for (auto& item : items) item->Stop();
  ASSERT_TRUE(WaitForMonitorThreads(5s));
  if (slots <= 0) GTEST_SKIP() << "this kernel keeps no futex hash per process (Linux 6.16 and later do)";
  EXPECT_GE(slots, static_cast<long>(FutexHashSlotsFor(Threads)));
}

}  // namespace
