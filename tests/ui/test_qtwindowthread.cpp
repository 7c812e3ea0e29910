// The desktop program's window thread under the contract that every window
// thread keeps (hand-overs served by the Qt event loop of the GUI thread,
// QTimer timers), and the release of waiting callers when the application
// quits.
// ctest-label: ui-tsan
#include "ui/QtWindowThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "support/WindowThreadContract.h"

using namespace std::chrono_literals;
using ui::TQtWindowThread;

namespace {

// Runs the GUI thread's event loop until `done` or 10 s.
template <typename Pred>
bool PumpUntil(Pred done) {
  return QTest::qWaitFor(done, 10000);
}

// The Qt window thread under the window-thread contract: the test's thread
// is the GUI thread, which serves while the test waits in Qt's event loop.
class QtHarness {
 public:
  // More calls in all than one wake-up serves, so the loop must wake again.
  static constexpr int ManyCallsEach = TQtWindowThread::CallsPerWake / 2;

  QtHarness() : Qt(TQtWindowThread::Create()), Window(Qt), Gui(std::this_thread::get_id()) {}

  void StartServing() {}  // the GUI thread serves whenever it waits below
  std::thread::id WindowThreadId() const { return Gui; }
  bool ServeUntil(const std::function<bool()>& done) { return PumpUntil(done); }
  void ServeFor(std::chrono::milliseconds time) { QTest::qWait(static_cast<int>(time.count())); }
  void Quit() { Qt->Quit(); }
  void Settle() { QCoreApplication::processEvents(); }  // the receiver goes now
  std::shared_ptr<TWindowThread> TakeWindow() {
    Qt.reset();
    return std::move(Window);
  }

  std::shared_ptr<TQtWindowThread> Qt;
  std::shared_ptr<TWindowThread> Window;

 private:
  std::thread::id Gui;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(QtWindowThread, WindowThreadContract, testing::Types<QtHarness>);

namespace {

// What only the Qt window thread does: Post, and the release of waiting
// callers when the application quits.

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

}  // namespace
