// The desktop program's window thread: hand-overs served by the Qt event
// loop of the GUI thread, QTimer timers, and release of waiting callers when
// the application quits.
// ctest-label: ui-tsan
#include "ui/QtWindowThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using ui::TQtWindowThread;

namespace {

// Runs the GUI thread's event loop until `done` or 10 s.
template <typename Pred>
bool PumpUntil(Pred done) {
  return QTest::qWaitFor(done, 10000);
}

TEST(QtWindowThread, ManyCallersAreServedOneAtATimeOnTheGuiThread) {
  auto window = TQtWindowThread::Create();
  const auto gui = std::this_thread::get_id();
  constexpr int Threads = 8;
  // More calls than one wake-up serves, so the loop must wake again.
  constexpr int CallsEach = TQtWindowThread::CallsPerWake / 2;
  int counter = 0;  // plain int: only the GUI thread may touch it
  std::atomic<int> offGui{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < Threads; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < CallsEach; ++i) {
        EXPECT_TRUE(window->RunOnWindowThread([&] {
          if (std::this_thread::get_id() != gui) ++offGui;
          ++counter;
        }));
      }
      ++finished;
    });
  }
  EXPECT_TRUE(PumpUntil([&] { return finished == Threads; }));
  for (auto& c : callers) c.join();
  EXPECT_EQ(counter, Threads * CallsEach);
  EXPECT_EQ(offGui, 0);
}

TEST(QtWindowThread, CallerWaitsForTheProcedureAndGetsItsError) {
  auto window = TQtWindowThread::Create();
  auto waited = std::async(std::launch::async, [&] {
    int value = 0;
    window->RunOnWindowThread([&] {
      std::this_thread::sleep_for(50ms);
      value = 42;
    });
    return value;
  });
  auto failed = std::async(std::launch::async, [&] {
    try {
      window->RunOnWindowThread([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  });
  EXPECT_TRUE(PumpUntil([&] {
    return waited.wait_for(0ms) == std::future_status::ready &&
           failed.wait_for(0ms) == std::future_status::ready;
  }));
  EXPECT_EQ(waited.get(), 42);
  EXPECT_EQ(failed.get(), "boom");
  // On the GUI thread itself a call runs at once.
  bool direct = false;
  EXPECT_TRUE(window->RunOnWindowThread([&] { direct = true; }));
  EXPECT_TRUE(direct);
}

TEST(QtWindowThread, PostedProcedureRunsOnTheGuiThreadWithoutWaiting) {
  auto window = TQtWindowThread::Create();
  std::atomic<bool> ran{false};
  std::thread::id where;
  std::thread([&] {
    window->Post([&] {
      where = std::this_thread::get_id();
      ran = true;
    });
  }).join();  // returned before the GUI thread turned its loop
  EXPECT_FALSE(ran);
  EXPECT_TRUE(PumpUntil([&] { return ran.load(); }));
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(QtWindowThread, QuitReleasesWaitingCallersWithoutRunningThem) {
  auto window = TQtWindowThread::Create();
  std::atomic<bool> ran{false};
  // The GUI thread does not turn its loop here, so the caller can only wait.
  auto waiting = std::async(std::launch::async,
                            [&] { return window->RunOnWindowThread([&] { ran = true; }); });
  EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
  window->Quit();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  auto later = std::async(std::launch::async, [&] { return window->RunOnWindowThread([] {}); });
  ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(later.get());
}

TEST(QtWindowThread, ApplicationQuitReleasesCallersQueuedBehindIt) {
  auto window = TQtWindowThread::Create();
  std::future<bool> waiting;
  std::atomic<bool> ran{false};
  QTimer::singleShot(0, [&] {
    // A monitor thread hands over while the GUI thread is busy ending.
    waiting = std::async(std::launch::async,
                         [&] { return window->RunOnWindowThread([&] { ran = true; }); });
    std::this_thread::sleep_for(100ms);
    QCoreApplication::quit();
  });
  QCoreApplication::exec();  // returns after aboutToQuit
  EXPECT_TRUE(window->IsQuitting());
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  EXPECT_FALSE(ran);
}

TEST(QtWindowThread, TimersRepeatOnTheGuiThreadUntilStopped) {
  auto window = TQtWindowThread::Create();
  const auto gui = std::this_thread::get_id();
  std::atomic<int> fired{0};
  std::atomic<bool> onGui{true};
  // Started from another thread, as the report mail may be.
  const auto id = std::async(std::launch::async, [&] {
                    return window->StartTimer(10ms, [&] {
                      if (std::this_thread::get_id() != gui) onGui = false;
                      ++fired;
                    });
                  }).get();
  EXPECT_TRUE(PumpUntil([&] { return fired >= 3; }));
  window->StopTimer(id);
  const int after = fired;
  QTest::qWait(60);
  EXPECT_EQ(fired, after);
  EXPECT_TRUE(onGui);
}

TEST(QtWindowThread, StopTimerFromAnotherThreadWaitsForTheRunningProcedure) {
  auto window = TQtWindowThread::Create();
  std::atomic<bool> inside{false};
  std::atomic<bool> finishedBody{false};
  TQtWindowThread::TimerId id = 0;
  id = window->StartTimer(5ms, [&] {
    if (finishedBody) return;
    inside = true;
    std::this_thread::sleep_for(100ms);
    finishedBody = true;
  });
  std::atomic<bool> stopReturned{false};
  std::atomic<bool> bodyDoneAtStop{false};
  std::thread stopper([&] {
    while (!inside) std::this_thread::sleep_for(1ms);
    window->StopTimer(id);
    bodyDoneAtStop = finishedBody.load();
    stopReturned = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return stopReturned.load(); }));
  stopper.join();
  EXPECT_TRUE(bodyDoneAtStop);
}

TEST(QtWindowThread, StopTimerFromInsideItsProcedure) {
  auto window = TQtWindowThread::Create();
  int fired = 0;
  TQtWindowThread::TimerId id = 0;
  id = window->StartTimer(5ms, [&] {
    ++fired;
    window->StopTimer(id);
  });
  EXPECT_TRUE(PumpUntil([&] { return fired >= 1; }));
  QTest::qWait(50);
  EXPECT_EQ(fired, 1);
}

TEST(QtWindowThread, LastOwnerMayLetGoOnAMonitorThread) {
  // A monitor thread keeps the window thread it was started with; when the
  // program has already quit, its reference may be the last one.
  auto window = TQtWindowThread::Create();
  window->StartTimer(1000ms, [] {});
  window->Quit();
  std::thread last([w = std::move(window)]() mutable {
    EXPECT_FALSE(w->RunOnWindowThread([] {}));
    w.reset();
  });
  last.join();
  QCoreApplication::processEvents();  // the receiver goes now
}

}  // namespace
