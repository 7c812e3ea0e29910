// The window-thread hand-over: the headless event loop under the contract
// that every window thread keeps, and the direct form.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Ticks.h"
#include "platform/WindowThread.h"
#include "support/WindowThreadContract.h"

using namespace std::chrono_literals;

namespace {

// The headless loop under the window-thread contract: the loop runs on a
// thread of its own once serving starts.
class HeadlessHarness {
 public:
  static constexpr int ManyCallsEach = 128;

  // Loop must be declared before Window, since Window is built from it; both then point to the
  // same event-loop object through the shared_ptr conversion.
  HeadlessHarness() : Loop(std::make_shared<THeadlessEventLoop>()), Window(Loop) {}
  // Quit has to come before join, or Run never returns and join blocks for good; Loop is null
  // after TakeWindow, so the check is needed.
  ~HeadlessHarness() {
    if (Loop) Loop->Quit();
    if (Thread.joinable()) Thread.join();
  }
  HeadlessHarness(const HeadlessHarness&) = delete;
  HeadlessHarness& operator=(const HeadlessHarness&) = delete;

  void StartServing() {
    // The lambda holds its own copy of the shared_ptr, so the loop stays alive while the thread
    // runs, even after TakeWindow drops the harness's reference.
    Thread = std::thread([loop = Loop] { loop->Run(); });
  }
  // Before StartServing this is a default thread id, which matches no running thread.
  std::thread::id WindowThreadId() const { return Thread.get_id(); }
  // The loop serves itself on its own thread, so this thread only polls DONE once a millisecond;
  // it gives false once 10 seconds pass without DONE turning true.
  bool ServeUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Nothing to drive here: the loop thread serves while this thread sleeps.
  void ServeFor(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }
  void Quit() { Loop->Quit(); }
  void Settle() {}
  // After this the harness holds no loop, so its destructor no longer quits it, and its own Window
  // is empty; the caller now decides how long the window thread lives.
  std::shared_ptr<TWindowThread> TakeWindow() {
    Loop.reset();
    return std::move(Window);
  }

  std::shared_ptr<THeadlessEventLoop> Loop;
  std::shared_ptr<TWindowThread> Window;

 private:
  std::thread Thread;
};

INSTANTIATE_TYPED_TEST_SUITE_P(HeadlessEventLoop, WindowThreadContract,
                               testing::Types<HeadlessHarness>);

// What only the headless loop does: Run, Quit from inside a call, Post.

TEST(HeadlessEventLoop, RunReturnsAtOnceAfterQuit) {
  // Quit before Run: the procedure must not run, RunOnWindowThread reports false, and Run must
  // return without serving.
  THeadlessEventLoop loop;
  loop.Quit();
  EXPECT_FALSE(loop.RunOnWindowThread([] { ADD_FAILURE() << "ran after quit"; }));
  loop.Run();  // returns at once
  EXPECT_TRUE(loop.IsQuitting());
}

TEST(HeadlessEventLoop, QuitFromInsideACallEndsTheLoop) {
  THeadlessEventLoop loop;
  std::atomic<bool> ended{false};
  // The procedure quits the loop from the loop's own thread; if that did not end Run, the join
  // would hang.
  std::thread runner([&] {
    loop.Run();
    ended = true;
  });
  EXPECT_TRUE(loop.RunOnWindowThread([&] { loop.Quit(); }));
  runner.join();
  EXPECT_TRUE(ended);
}

TEST(HeadlessEventLoop, PostedProcedureRunsWithoutWaiting) {
  HeadlessHarness running;
  running.StartServing();
  // The promise records which thread ran the posted procedure, which must be the one StartServing
  // began.
  std::promise<std::thread::id> ran;
  running.Loop->Post([&] { ran.set_value(std::this_thread::get_id()); });
  auto result = ran.get_future();
  // The 5-second bound turns a procedure that never runs into a failure rather than a hang.
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(result.get(), running.WindowThreadId());
}

TEST(DirectWindowThread, RunsAtOnceAndFiresTimersOnRequest) {
  // Trace: the direct call runs at once (calls 1), and the timer adds 10 only when FireTimers is
  // called (11); once stopped, a second FireTimers adds nothing and no timer is left.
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
  // Across a wrap: from 0xFFFFFF00 to the wrap is 0x100, plus 0x100 past it gives 0x200; from
  // 0xFFFFFFFF to 0 is 1; equal values give 0.
  for (const Case& c : {Case{100, 350, 250}, Case{0xFFFFFF00u, 0x100u, 0x200u},
                        Case{0xFFFFFFFFu, 0, 1}, Case{5, 5, 0}}) {
    SCOPED_TRACE(c.Start);
    EXPECT_EQ(TicksElapsed(c.Start, c.Now), c.Elapsed);
  }
  // On the real counter, a 20 ms sleep must show at least 20 ticks elapsed.
  const std::uint32_t t0 = GetTickCount32();
  std::this_thread::sleep_for(20ms);
  EXPECT_GE(TicksElapsed(t0, GetTickCount32()), 20u);
}

}  // namespace
