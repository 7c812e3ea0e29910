#include "platform/WindowThread.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

// ---- Process-wide hand-over --------------------------------------------------

namespace {
std::mutex CurrentMutex;
std::shared_ptr<TWindowThread>& CurrentWindowThread() {
  static std::shared_ptr<TWindowThread> current = std::make_shared<TDirectWindowThread>();
  return current;
}
}  // namespace

void SetWindowThread(std::shared_ptr<TWindowThread> windowThread) {
  if (!windowThread) windowThread = std::make_shared<TDirectWindowThread>();
  std::lock_guard lock(CurrentMutex);
  CurrentWindowThread() = std::move(windowThread);
}

std::shared_ptr<TWindowThread> GetWindowThread() {
  std::lock_guard lock(CurrentMutex);
  return CurrentWindowThread();
}

bool RunOnWindowThread(std::function<void()> fn) {
  return GetWindowThread()->RunOnWindowThread(std::move(fn));
}

// ---- THeadlessEventLoop ------------------------------------------------------

namespace {
// A timer or posted procedure has no caller to take its error; it must not
// end the loop either, so it is reported on stderr and the loop goes on.
void RunReportingErrors(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error on the window thread: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Error on the window thread\n");
  }
}
}  // namespace

THeadlessEventLoop::~THeadlessEventLoop() { Quit(); }

bool THeadlessEventLoop::OnLoopThread() const {
  return LoopThread == std::this_thread::get_id();
}

bool THeadlessEventLoop::RunOnWindowThread(std::function<void()> fn) {
  std::unique_lock lock(Mutex);
  if (OnLoopThread()) {
    lock.unlock();
    fn();
    return true;
  }
  if (Quitting) return false;
  // No allocation per hand-over: the record is this thread's own. The
  // loop holds a reference while it serves it, so its wake-up may come
  // after we have returned.
  const std::shared_ptr<Call> call = ThisThreadsCall();
  call->Fn = std::move(fn);
  call->Error = nullptr;
  call->Started = false;
  call->Done = false;
  Calls.push_back(call);
  // The loop is woken with the mutex free, so that it does not wake only to
  // wait for it; the call may be served before we wait below.
  lock.unlock();
  Wake.notify_one();
  lock.lock();
  // A call the loop has begun always finishes before we return: its
  // procedure may refer to this caller's stack.
  call->Finished.wait(lock, [&] { return call->Done || (Quitting && !call->Started); });
  // The procedure's captures go now, not at this thread's next hand-over.
  std::function<void()>().swap(call->Fn);
  const bool done = call->Done;
  if (call->Error) std::rethrow_exception(std::exchange(call->Error, nullptr));
  return done;
}

std::shared_ptr<THeadlessEventLoop::Call> THeadlessEventLoop::ThisThreadsCall() {
  thread_local const std::shared_ptr<Call> call = std::make_shared<Call>();
  return call;
}

void THeadlessEventLoop::Post(std::function<void()> fn) {
  std::lock_guard lock(Mutex);
  if (Quitting) return;
  auto call = std::make_shared<Call>();
  call->Fn = std::move(fn);
  call->Posted = true;
  Calls.push_back(std::move(call));
  Wake.notify_one();
}

THeadlessEventLoop::TimerId THeadlessEventLoop::StartTimer(std::chrono::milliseconds interval,
                                                           std::function<void()> fn) {
  std::lock_guard lock(Mutex);
  const TimerId id = NextTimerId++;
  Timers.emplace(id, Timer{interval, std::chrono::steady_clock::now() + interval,
                           std::make_shared<std::function<void()>>(std::move(fn))});
  Wake.notify_one();
  return id;
}

void THeadlessEventLoop::StopTimer(TimerId id) {
  std::unique_lock lock(Mutex);
  Timers.erase(id);
  // A timer procedure running on the loop thread must be over before the
  // caller may release what it uses, unless the caller is that procedure.
  if (!OnLoopThread()) CallDone.wait(lock, [&] { return RunningTimer != id; });
}

bool THeadlessEventLoop::RunDueTimer(std::unique_lock<std::mutex>& lock) {
  const auto now = std::chrono::steady_clock::now();
  for (auto& [id, timer] : Timers) {
    if (timer.Due > now) continue;
    timer.Due = now + timer.Interval;
    auto fn = timer.Fn;
    RunningTimer = id;
    lock.unlock();
    RunReportingErrors(*fn);
    lock.lock();
    RunningTimer = 0;
    CallDone.notify_all();
    return true;
  }
  return false;
}

void THeadlessEventLoop::Run() {
  std::unique_lock lock(Mutex);
  LoopThread = std::this_thread::get_id();
  while (!Quitting) {
    if (!Calls.empty()) {
      auto call = Calls.front();
      Calls.pop_front();
      call->Started = true;
      lock.unlock();
      if (call->Posted) {
        RunReportingErrors(call->Fn);
      } else {
        try {
          call->Fn();
        } catch (...) {
          call->Error = std::current_exception();
        }
      }
      lock.lock();
      call->Done = true;
      // Woken after the mutex is free, the caller does not block on it
      // again; `call` keeps the record alive until then.
      lock.unlock();
      call->Finished.notify_one();
      lock.lock();
      continue;
    }
    if (RunDueTimer(lock)) continue;
    auto next = std::chrono::steady_clock::time_point::max();
    for (const auto& [id, timer] : Timers) next = std::min(next, timer.Due);
    if (next == std::chrono::steady_clock::time_point::max())
      Wake.wait(lock);
    else
      Wake.wait_until(lock, next);
  }
  ReleaseWaitingCalls();
  Calls.clear();
  LoopThread = {};
  CallDone.notify_all();
}

// Callers still queued when the loop ends are told their call will not run.
void THeadlessEventLoop::ReleaseWaitingCalls() {
  for (const auto& call : Calls) call->Finished.notify_one();
}

void THeadlessEventLoop::Quit() {
  std::lock_guard lock(Mutex);
  Quitting = true;
  Wake.notify_all();
  ReleaseWaitingCalls();
  CallDone.notify_all();
}

bool THeadlessEventLoop::IsQuitting() const {
  std::lock_guard lock(Mutex);
  return Quitting;
}

// ---- TDirectWindowThread -----------------------------------------------------

bool TDirectWindowThread::RunOnWindowThread(std::function<void()> fn) {
  std::lock_guard lock(Serial);
  fn();
  return true;
}

TDirectWindowThread::TimerId TDirectWindowThread::StartTimer(std::chrono::milliseconds,
                                                             std::function<void()> fn) {
  std::lock_guard lock(TimersMutex);
  const TimerId id = NextTimerId++;
  Timers.emplace(id, std::make_shared<std::function<void()>>(std::move(fn)));
  return id;
}

void TDirectWindowThread::StopTimer(TimerId id) {
  std::lock_guard lock(TimersMutex);
  Timers.erase(id);
}

void TDirectWindowThread::FireTimers() {
  std::vector<std::shared_ptr<std::function<void()>>> fns;
  {
    std::lock_guard lock(TimersMutex);
    for (const auto& [id, fn] : Timers) fns.push_back(fn);
  }
  for (const auto& fn : fns) RunOnWindowThread([&] { (*fn)(); });
}

std::size_t TDirectWindowThread::TimerCount() const {
  std::lock_guard lock(TimersMutex);
  return Timers.size();
}
