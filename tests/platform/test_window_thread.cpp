// The window-thread hand-over: the headless event loop and the direct form.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Ticks.h"
#include "platform/WindowThread.h"

using namespace std::chrono_literals;

namespace {

// Runs the loop on its own thread for the test's duration.
class RunningLoop {
 public:
  RunningLoop() : Thread([this] { Loop.Run(); }) {}
  ~RunningLoop() {
    Loop.Quit();
    Thread.join();
  }
  THeadlessEventLoop Loop;
  std::thread Thread;
};

TEST(HeadlessEventLoop, RunsCallsOnTheLoopThreadAndWaitsForThem) {
  RunningLoop running;
  std::vector<std::thread::id> where;
  int value = 0;
  EXPECT_TRUE(running.Loop.RunOnWindowThread([&] {
    std::this_thread::sleep_for(50ms);  // the caller must wait for this
    value = 42;
    where.push_back(std::this_thread::get_id());
    // A nested call from the loop thread runs at once instead of deadlocking.
    EXPECT_TRUE(running.Loop.RunOnWindowThread([&] { where.push_back(std::this_thread::get_id()); }));
  }));
  EXPECT_EQ(value, 42);
  ASSERT_EQ(where.size(), 2u);
  EXPECT_EQ(where[0], running.Thread.get_id());
  EXPECT_EQ(where[1], running.Thread.get_id());
}

TEST(HeadlessEventLoop, ErrorsReachTheCaller) {
  RunningLoop running;
  EXPECT_THROW(running.Loop.RunOnWindowThread([] { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_TRUE(running.Loop.RunOnWindowThread([] {}));  // the loop goes on
}

TEST(HeadlessEventLoop, QuitReleasesWaitingCallersAndLaterCalls) {
  THeadlessEventLoop loop;  // never run: a caller would wait for ever
  auto waiting = std::async(std::launch::async, [&] {
    bool ran = false;
    const bool served = loop.RunOnWindowThread([&] { ran = true; });
    return served || ran;
  });
  EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
  loop.Quit();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  EXPECT_FALSE(loop.RunOnWindowThread([] { ADD_FAILURE() << "ran after quit"; }));
  loop.Run();  // returns at once
}

TEST(HeadlessEventLoop, QuitFromInsideACallEndsTheLoop) {
  THeadlessEventLoop loop;
  std::atomic<bool> ended{false};
  std::thread runner([&] {
    loop.Run();
    ended = true;
  });
  EXPECT_TRUE(loop.RunOnWindowThread([&] { loop.Quit(); }));
  runner.join();
  EXPECT_TRUE(ended);
}

TEST(HeadlessEventLoop, TimersRepeatOnTheLoopThreadUntilStopped) {
  RunningLoop running;
  std::atomic<int> fired{0};
  std::atomic<bool> onLoop{true};
  const auto loopId = running.Thread.get_id();
  const auto id = running.Loop.StartTimer(10ms, [&] {
    if (std::this_thread::get_id() != loopId) onLoop = false;
    ++fired;
  });
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (fired < 3 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  running.Loop.StopTimer(id);
  const int after = fired;
  EXPECT_GE(after, 3);
  EXPECT_TRUE(onLoop);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(fired, after);
}

TEST(HeadlessEventLoop, PostedProcedureRunsWithoutWaiting) {
  RunningLoop running;
  std::promise<std::thread::id> ran;
  running.Loop.Post([&] { ran.set_value(std::this_thread::get_id()); });
  auto result = ran.get_future();
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(result.get(), running.Thread.get_id());
}

TEST(DirectWindowThread, RunsAtOnceAndFiresTimersOnRequest) {
  TDirectWindowThread direct;
  int calls = 0;
  EXPECT_TRUE(direct.RunOnWindowThread([&] { ++calls; }));
  const auto id = direct.StartTimer(1000ms, [&] { calls += 10; });
  direct.FireTimers();
  EXPECT_EQ(calls, 11);
  direct.StopTimer(id);
  direct.FireTimers();
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(direct.TimerCount(), 0u);
}

TEST(Ticks, ElapsedIsRightAcrossAWrap) {
  struct Case {
    std::uint32_t Start, Now, Elapsed;
  };
  for (const Case& c : {Case{100, 350, 250}, Case{0xFFFFFF00u, 0x100u, 0x200u},
                        Case{0xFFFFFFFFu, 0, 1}, Case{5, 5, 0}}) {
    SCOPED_TRACE(c.Start);
    EXPECT_EQ(TicksElapsed(c.Start, c.Now), c.Elapsed);
  }
  const std::uint32_t t0 = GetTickCount32();
  std::this_thread::sleep_for(20ms);
  EXPECT_GE(TicksElapsed(t0, GetTickCount32()), 20u);
}

}  // namespace
