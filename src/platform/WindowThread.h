#pragma once
// The window-thread hand-over. Monitor threads hand every completed check to
// the one thread that owns the item collection and the display, and wait until
// it has been served. The desktop program implements this with its Qt event
// loop, headless mode with THeadlessEventLoop, tests with TDirectWindowThread.
//
// Exit must never hang: once a loop is quitting, every caller still waiting is
// released (its procedure is dropped unless it already started), and later
// calls return at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class TWindowThread {
 public:
  using TimerId = std::uint64_t;

  virtual ~TWindowThread() = default;

  // Runs `fn` on the window thread and waits until it has finished. Called on
  // the window thread itself, runs `fn` directly. Returns false when `fn` did
  // not run because the loop is quitting. An error raised by `fn` reaches the
  // caller.
  virtual bool RunOnWindowThread(std::function<void()> fn) = 0;

  // Calls `fn` on the window thread every `interval` until StopTimer. The
  // first call comes one interval after StartTimer. May be called from any
  // thread.
  virtual TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> fn) = 0;
  // After StopTimer returns, `fn` is not called again (unless StopTimer was
  // called from inside that very `fn`, which then just finishes).
  virtual void StopTimer(TimerId id) = 0;
};

// The hand-over used by monitor threads started from now on. Start-up sets
// it once; by default it is a TDirectWindowThread.
void SetWindowThread(std::shared_ptr<TWindowThread> windowThread);
std::shared_ptr<TWindowThread> GetWindowThread();
// Shorthand for GetWindowThread()->RunOnWindowThread(fn).
bool RunOnWindowThread(std::function<void()> fn);

// Headless mode's window thread: the thread that calls Run serves queued
// procedures and timers until Quit.
class THeadlessEventLoop : public TWindowThread {
 public:
  THeadlessEventLoop() = default;
  ~THeadlessEventLoop() override;
  THeadlessEventLoop(const THeadlessEventLoop&) = delete;
  THeadlessEventLoop& operator=(const THeadlessEventLoop&) = delete;

  bool RunOnWindowThread(std::function<void()> fn) override;
  TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> fn) override;
  void StopTimer(TimerId id) override;

  // Queues `fn` for the loop without waiting; dropped when the loop is
  // quitting or ends before serving it.
  void Post(std::function<void()> fn);
  // Serves calls and timers on the calling thread until Quit; a loop runs
  // once. Returns at once when Quit came first.
  void Run();
  // Asks the loop to end (any thread, not from a signal handler). A procedure
  // already running finishes; waiting callers are released.
  void Quit();
  bool IsQuitting() const;

 private:
  struct Call {
    std::function<void()> Fn;
    std::exception_ptr Error;
    bool Posted = false;  // nobody waits for it
    bool Started = false;
    bool Done = false;
    // Only this call's caller waits here: with thousands of monitor threads
    // handing over at once, one shared condition would wake every waiter for
    // every finished call.
    std::condition_variable Finished;
  };
  // The call record of the calling thread, made once per thread and reused
  // for each of its hand-overs (a thread waits for one call at a time).
  static std::shared_ptr<Call> ThisThreadsCall();
  struct Timer {
    std::chrono::milliseconds Interval;
    std::chrono::steady_clock::time_point Due;
    std::shared_ptr<std::function<void()>> Fn;
  };
  bool OnLoopThread() const;
  void ReleaseWaitingCalls();  // Mutex held
  bool RunDueTimer(std::unique_lock<std::mutex>& lock);

  mutable std::mutex Mutex;
  std::condition_variable Wake;      // the loop: a call, a timer change, Quit
  std::condition_variable CallDone;  // timer stoppers: a timer procedure ended, or Quit
  std::deque<std::shared_ptr<Call>> Calls;
  std::map<TimerId, Timer> Timers;
  TimerId NextTimerId = 1;
  TimerId RunningTimer = 0;
  std::thread::id LoopThread;
  bool Quitting = false;
};

// For tests and tools: runs each procedure at once on the calling thread, one
// at a time (calls from several threads are serialised, as on a real window
// thread). Timers are only recorded; FireTimers calls each of them once.
class TDirectWindowThread : public TWindowThread {
 public:
  bool RunOnWindowThread(std::function<void()> fn) override;
  TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> fn) override;
  void StopTimer(TimerId id) override;
  // Calls every started timer's procedure once, in start order.
  void FireTimers();
  std::size_t TimerCount() const;

 private:
  std::recursive_mutex Serial;
  mutable std::mutex TimersMutex;
  std::map<TimerId, std::shared_ptr<std::function<void()>>> Timers;
  TimerId NextTimerId = 1;
};
