#pragma once
// What every window thread (platform/WindowThread.h) must do, as a typed
// GoogleTest suite: an implementation's test instantiates it with a harness
// that drives that implementation.
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, WindowThreadContract, testing::Types<Harness>);
//
// A harness, constructed on the test's thread, owns a fresh window thread:
//   std::shared_ptr<TWindowThread> Window;
//   static constexpr int ManyCallsEach;  // calls per caller in the many-callers test
//   void StartServing();                 // from now on the window thread serves,
//                                        // as far as the harness can make it
//   std::thread::id WindowThreadId() const;
//   bool ServeUntil(const std::function<bool()>& done);   // up to 10 s
//   void ServeFor(std::chrono::milliseconds time);
//   void Quit();                         // the implementation's quit
//   void Settle();                       // lets pending deletions happen
//   std::shared_ptr<TWindowThread> TakeWindow();  // the harness lets go
// The window thread may be the test's own thread (then it serves only
// inside ServeUntil and ServeFor, and never without StartServing in a
// harness whose window thread is its own): callers are always other threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/WindowThread.h"

template <typename Harness>
class WindowThreadContract : public testing::Test {
 protected:
  Harness H;
};

TYPED_TEST_SUITE_P(WindowThreadContract);

namespace window_thread_contract {

template <typename T>
bool Ready(const std::future<T>& future) {
  return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}

}  // namespace window_thread_contract

// The caller waits for its procedure, which runs on the window thread; a
// call made on the window thread itself (here: from inside a procedure) runs
// at once instead of deadlocking.
TYPED_TEST_P(WindowThreadContract, HandsOverToTheWindowThreadAndWaits) {
  using namespace std::chrono_literals;
  auto& h = this->H;
  h.StartServing();
  struct Outcome {
    bool Served = false;
    bool Nested = false;
    int Value = 0;
    std::vector<std::thread::id> Where;
  };
  auto call = std::async(std::launch::async, [&] {
    Outcome o;
    o.Served = h.Window->RunOnWindowThread([&] {
      std::this_thread::sleep_for(50ms);  // the caller must wait for this
      o.Value = 42;
      o.Where.push_back(std::this_thread::get_id());
      o.Nested =
          h.Window->RunOnWindowThread([&] { o.Where.push_back(std::this_thread::get_id()); });
    });
    return o;
  });
  ASSERT_TRUE(h.ServeUntil([&] { return window_thread_contract::Ready(call); }));
  const Outcome o = call.get();
  EXPECT_TRUE(o.Served);
  EXPECT_TRUE(o.Nested);
  EXPECT_EQ(o.Value, 42);
  ASSERT_EQ(o.Where.size(), 2u);
  EXPECT_EQ(o.Where[0], h.WindowThreadId());
  EXPECT_EQ(o.Where[1], h.WindowThreadId());
}

// Many monitor threads at once: every call runs, one at a time, on the
// window thread.
TYPED_TEST_P(WindowThreadContract, ManyCallersAreServedOneAtATimeOnTheWindowThread) {
  auto& h = this->H;
  h.StartServing();
  constexpr int Threads = 8;
  const int callsEach = TypeParam::ManyCallsEach;
  int counter = 0;  // plain int: only the window thread may touch it
  std::atomic<int> offWindow{0};
  std::atomic<int> finished{0};
  const auto windowThread = h.WindowThreadId();
  std::vector<std::thread> callers;
  for (int t = 0; t < Threads; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < callsEach; ++i) {
        EXPECT_TRUE(h.Window->RunOnWindowThread([&] {
          if (std::this_thread::get_id() != windowThread) ++offWindow;
          ++counter;
        }));
      }
      ++finished;
    });
  }
  EXPECT_TRUE(h.ServeUntil([&] { return finished == Threads; }));
  // Each caller returned after its procedures had run, so their writes are
  // seen here.
  for (auto& c : callers) c.join();
  EXPECT_EQ(counter, Threads * callsEach);
  EXPECT_EQ(offWindow, 0);
}

TYPED_TEST_P(WindowThreadContract, ErrorsReachTheCallerAndTheWindowThreadGoesOn) {
  auto& h = this->H;
  h.StartServing();
  auto failed = std::async(std::launch::async, [&] {
    try {
      h.Window->RunOnWindowThread([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  });
  ASSERT_TRUE(h.ServeUntil([&] { return window_thread_contract::Ready(failed); }));
  EXPECT_EQ(failed.get(), "boom");
  auto next = std::async(std::launch::async, [&] { return h.Window->RunOnWindowThread([] {}); });
  ASSERT_TRUE(h.ServeUntil([&] { return window_thread_contract::Ready(next); }));
  EXPECT_TRUE(next.get());  // the window thread goes on
}

// Exit never hangs: a quit releases every waiting caller, whose procedure
// then never runs, and later calls return at once.
TYPED_TEST_P(WindowThreadContract, QuitReleasesWaitingCallersWithoutRunningThem) {
  using namespace std::chrono_literals;
  auto& h = this->H;
  // The window thread does not serve here, so a caller can only wait.
  std::atomic<bool> ran{false};
  auto waiting = std::async(std::launch::async,
                            [&] { return h.Window->RunOnWindowThread([&] { ran = true; }); });
  EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
  h.Quit();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  h.Settle();
  EXPECT_FALSE(ran);
  auto later = std::async(std::launch::async,
                          [&] { return h.Window->RunOnWindowThread([&] { ran = true; }); });
  ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(later.get());
  EXPECT_FALSE(ran);
}

// Started from another thread (as the report mail may be), a timer fires on
// the window thread until it is stopped, and never after.
TYPED_TEST_P(WindowThreadContract, TimersRepeatOnTheWindowThreadUntilStopped) {
  using namespace std::chrono_literals;
  auto& h = this->H;
  h.StartServing();
  const auto windowThread = h.WindowThreadId();
  std::atomic<int> fired{0};
  std::atomic<bool> onWindow{true};
  const auto id = std::async(std::launch::async, [&] {
                    return h.Window->StartTimer(10ms, [&] {
                      if (std::this_thread::get_id() != windowThread) onWindow = false;
                      ++fired;
                    });
                  }).get();
  EXPECT_TRUE(h.ServeUntil([&] { return fired >= 3; }));
  h.Window->StopTimer(id);
  const int after = fired;
  EXPECT_GE(after, 3);
  h.ServeFor(60ms);
  EXPECT_EQ(fired, after);
  EXPECT_TRUE(onWindow);
}

// The caller of StopTimer may release what the timer uses as soon as it
// returns: a procedure running meanwhile has finished by then.
TYPED_TEST_P(WindowThreadContract, StopTimerFromAnotherThreadWaitsForTheRunningProcedure) {
  using namespace std::chrono_literals;
  auto& h = this->H;
  h.StartServing();
  std::atomic<bool> inside{false};
  std::atomic<bool> finishedBody{false};
  const TWindowThread::TimerId id = h.Window->StartTimer(5ms, [&] {
    if (finishedBody) return;
    inside = true;
    std::this_thread::sleep_for(100ms);
    finishedBody = true;
  });
  std::atomic<bool> stopReturned{false};
  std::atomic<bool> bodyDoneAtStop{false};
  std::thread stopper([&] {
    while (!inside) std::this_thread::sleep_for(1ms);
    h.Window->StopTimer(id);
    bodyDoneAtStop = finishedBody.load();
    stopReturned = true;
  });
  EXPECT_TRUE(h.ServeUntil([&] { return stopReturned.load(); }));
  stopper.join();
  EXPECT_TRUE(bodyDoneAtStop);
}

TYPED_TEST_P(WindowThreadContract, StopTimerFromInsideItsProcedure) {
  using namespace std::chrono_literals;
  auto& h = this->H;
  h.StartServing();
  std::atomic<int> fired{0};
  std::atomic<TWindowThread::TimerId> id{0};
  id = h.Window->StartTimer(5ms, [&] {
    // The first firing may come before StartTimer has returned the id.
    while (id == 0) std::this_thread::yield();
    ++fired;
    h.Window->StopTimer(id);
  });
  EXPECT_TRUE(h.ServeUntil([&] { return fired >= 1; }));
  h.ServeFor(50ms);
  EXPECT_EQ(fired, 1);
}

// A monitor thread keeps the window thread it was started with; when the
// program has already quit, its reference may be the last one.
TYPED_TEST_P(WindowThreadContract, LastOwnerMayLetGoOnAMonitorThreadAfterQuit) {
  using namespace std::chrono_literals;
  auto& h = this->H;
  h.Window->StartTimer(1000ms, [] {});
  h.Quit();
  std::thread last([w = h.TakeWindow()]() mutable {
    EXPECT_FALSE(w->RunOnWindowThread([] {}));
    w.reset();
  });
  last.join();
  h.Settle();
}

REGISTER_TYPED_TEST_SUITE_P(WindowThreadContract, HandsOverToTheWindowThreadAndWaits,
                            ManyCallersAreServedOneAtATimeOnTheWindowThread,
                            ErrorsReachTheCallerAndTheWindowThreadGoesOn,
                            QuitReleasesWaitingCallersWithoutRunningThem,
                            TimersRepeatOnTheWindowThreadUntilStopped,
                            StopTimerFromAnotherThreadWaitsForTheRunningProcedure,
                            StopTimerFromInsideItsProcedure,
                            LastOwnerMayLetGoOnAMonitorThreadAfterQuit);
