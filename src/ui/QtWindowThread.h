#pragma once
// The desktop program's window thread: the thread that runs the Qt event
// loop (the GUI thread) serves the monitor threads' hand-overs and the
// window-thread timers.
//
// The queue of calls is our own, under a std::mutex with one condition per
// call, exactly as in the headless loop, so ThreadSanitizer sees every
// synchronisation (Debian's Qt is not built for it). Qt is used only to wake
// the GUI thread: one posted event while calls are waiting, however many
// there are. Timers are QTimers on the GUI thread.
//
// Exit never hangs: once the application is quitting (QCoreApplication's
// aboutToQuit, or Quit), every caller still waiting is released (its
// procedure is dropped unless it already started) and later calls return at
// once, so monitor threads can end while the GUI thread waits for them.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/WindowThread.h"

class QObject;

namespace ui {

class TWindowThreadReceiver;

class TQtWindowThread : public TWindowThread, public std::enable_shared_from_this<TQtWindowThread> {
 public:
  // Serves the calling thread, which must own a Qt event loop (create it on
  // the GUI thread after QApplication). Quits by itself when the application
  // is about to quit.
  static std::shared_ptr<TQtWindowThread> Create();
  ~TQtWindowThread() override;
  TQtWindowThread(const TQtWindowThread&) = delete;
  TQtWindowThread& operator=(const TQtWindowThread&) = delete;

  bool RunOnWindowThread(std::function<void()> fn) override;
  TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> fn) override;
  void StopTimer(TimerId id) override;

  // Queues `fn` for the window thread without waiting (any thread); it is
  // dropped when the application quits first. An error it raises is
  // reported on stderr.
  void Post(std::function<void()> fn);

  // Releases every waiting caller and refuses later calls; timers stop. Any
  // thread. A procedure already running finishes.
  void Quit();
  bool IsQuitting() const;
  bool OnWindowThread() const { return std::this_thread::get_id() == WindowThreadId; }

  // At most this many hand-overs are served per wake-up before Qt gets its
  // own events (input, painting) in between.
  static constexpr std::size_t CallsPerWake = 256;

 private:
  friend class TWindowThreadReceiver;
  struct Call {
    std::function<void()> Fn;
    std::exception_ptr Error;
    bool Posted = false;  // nobody waits for it
    bool Started = false;
    bool Done = false;
    // Only this call's caller waits here (thousands of monitor threads may
    // wait at once; a shared condition would wake them all per call).
    std::condition_variable Finished;
  };
  struct Timer {
    std::chrono::milliseconds Interval;
    std::shared_ptr<std::function<void()>> Fn;
  };

  TQtWindowThread();
  void Serve();  // window thread: timer changes, then waiting calls
  void SyncTimers();
  void FireTimer(TimerId id);
  void WakeLocked();  // Mutex held
  void DetachReceiverLocked();

  const std::thread::id WindowThreadId;
  mutable std::mutex Mutex;
  std::condition_variable TimerDone;  // StopTimer: a timer procedure ended, or Quit
  std::deque<std::shared_ptr<Call>> Calls;
  std::map<TimerId, Timer> Timers;
  TimerId NextTimerId = 1;
  TimerId RunningTimer = 0;
  bool WakePosted = false;
  bool Quitting = false;
  // Lives on the window thread; set to null (under Mutex) before it is
  // handed to deleteLater, so nobody posts to it afterwards.
  TWindowThreadReceiver* Receiver = nullptr;
};

}  // namespace ui
