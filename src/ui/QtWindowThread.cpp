#include "ui/QtWindowThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <utility>
#include <vector>

namespace ui {

namespace {

QEvent::Type WakeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A timer or a posted procedure has no caller to take its error, and it must
// not end the program either: it is reported and the loop goes on.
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

// The QObject side: receives the wake event and parents the QTimers. It holds
// the window thread only weakly, so a wake that arrives after the last owner
// let go does nothing.
class TWindowThreadReceiver : public QObject {
 public:
  explicit TWindowThreadReceiver(std::weak_ptr<TQtWindowThread> owner) : Owner(std::move(owner)) {}

  QTimer* TimerOf(TWindowThread::TimerId id) const {
    const auto it = QTimers.find(id);
    return it == QTimers.end() ? nullptr : it->second;
  }
  std::map<TWindowThread::TimerId, QTimer*> QTimers;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != WakeEventType()) return QObject::event(e);
    if (const auto owner = Owner.lock()) owner->Serve();
    return true;
  }

 private:
  std::weak_ptr<TQtWindowThread> Owner;
};

TQtWindowThread::TQtWindowThread() : WindowThreadId(std::this_thread::get_id()) {}

std::shared_ptr<TQtWindowThread> TQtWindowThread::Create() {
  std::shared_ptr<TQtWindowThread> self(new TQtWindowThread());
  self->Receiver = new TWindowThreadReceiver(self);
  if (auto* app = QCoreApplication::instance()) {
    std::weak_ptr<TQtWindowThread> weak = self;
    QObject::connect(app, &QCoreApplication::aboutToQuit, self->Receiver, [weak] {
      if (const auto owner = weak.lock()) owner->Quit();
    });
  }
  return self;
}

TQtWindowThread::~TQtWindowThread() {
  std::lock_guard lock(Mutex);
  Quitting = true;
  DetachReceiverLocked();
}

bool TQtWindowThread::RunOnWindowThread(std::function<void()> fn) {
  if (OnWindowThread()) {
    fn();
    return true;
  }
  std::unique_lock lock(Mutex);
  if (Quitting) return false;
  auto call = std::make_shared<Call>();
  call->Fn = std::move(fn);
  Calls.push_back(call);
  WakeLocked();
  // A call the GUI thread has begun always finishes before we return: its
  // procedure may refer to this caller's stack.
  call->Finished.wait(lock, [&] { return call->Done || (Quitting && !call->Started); });
  if (call->Error) std::rethrow_exception(call->Error);
  return call->Done;
}

void TQtWindowThread::Post(std::function<void()> fn) {
  std::lock_guard lock(Mutex);
  if (Quitting) return;
  auto call = std::make_shared<Call>();
  call->Fn = std::move(fn);
  call->Posted = true;
  Calls.push_back(std::move(call));
  WakeLocked();
}

TWindowThread::TimerId TQtWindowThread::StartTimer(std::chrono::milliseconds interval,
                                                   std::function<void()> fn) {
  TimerId id = 0;
  {
    std::lock_guard lock(Mutex);
    id = NextTimerId++;
    Timers.emplace(id, Timer{interval, std::make_shared<std::function<void()>>(std::move(fn))});
    if (!OnWindowThread()) WakeLocked();
  }
  if (OnWindowThread()) SyncTimers();
  return id;
}

void TQtWindowThread::StopTimer(TimerId id) {
  std::unique_lock lock(Mutex);
  Timers.erase(id);
  if (OnWindowThread()) {
    lock.unlock();
    SyncTimers();
    return;
  }
  WakeLocked();
  // A timer procedure running on the GUI thread must be over before the
  // caller may release what it uses.
  TimerDone.wait(lock, [&] { return RunningTimer != id; });
}

void TQtWindowThread::Quit() {
  std::lock_guard lock(Mutex);
  if (Quitting) return;
  Quitting = true;
  // Callers whose procedure has not started are told it will not run.
  for (const auto& call : Calls) call->Finished.notify_one();
  Calls.clear();
  Timers.clear();
  TimerDone.notify_all();
  DetachReceiverLocked();
}

bool TQtWindowThread::IsQuitting() const {
  std::lock_guard lock(Mutex);
  return Quitting;
}

void TQtWindowThread::WakeLocked() {
  if (WakePosted || Quitting || Receiver == nullptr) return;
  WakePosted = true;
  QCoreApplication::postEvent(Receiver, new QEvent(WakeEventType()));
}

// The receiver and its QTimers go with the next turn of the event loop (or
// with the process, when no loop runs any more). Stopping the timers now is
// only allowed on their own thread; elsewhere the erased timer map keeps
// them from calling anything.
void TQtWindowThread::DetachReceiverLocked() {
  if (Receiver == nullptr) return;
  if (OnWindowThread()) {
    for (auto& [id, timer] : Receiver->QTimers) timer->stop();
  }
  Receiver->deleteLater();
  Receiver = nullptr;
}

void TQtWindowThread::Serve() {
  SyncTimers();
  std::unique_lock lock(Mutex);
  WakePosted = false;
  for (std::size_t served = 0; served < CallsPerWake && !Calls.empty() && !Quitting; ++served) {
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
    call->Finished.notify_one();
  }
  if (!Calls.empty()) WakeLocked();
}

// Makes the QTimers match the timer table: one per started timer, none for
// a stopped one. Window thread only.
void TQtWindowThread::SyncTimers() {
  std::vector<std::pair<TimerId, std::chrono::milliseconds>> toStart;
  std::vector<TimerId> toStop;
  TWindowThreadReceiver* receiver = nullptr;
  {
    std::lock_guard lock(Mutex);
    receiver = Receiver;
    if (receiver == nullptr) return;
    for (const auto& [id, timer] : Timers)
      if (receiver->TimerOf(id) == nullptr) toStart.emplace_back(id, timer.Interval);
    for (const auto& [id, timer] : receiver->QTimers)
      if (Timers.count(id) == 0) toStop.push_back(id);
  }
  for (const TimerId id : toStop) {
    QTimer* timer = receiver->TimerOf(id);
    receiver->QTimers.erase(id);
    timer->stop();
    timer->deleteLater();  // it may be the sender of the running timeout
  }
  const std::weak_ptr<TQtWindowThread> weak = weak_from_this();
  for (const auto& [id, interval] : toStart) {
    auto* timer = new QTimer(receiver);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, receiver, [weak, id = id] {
      if (const auto owner = weak.lock()) owner->FireTimer(id);
    });
    receiver->QTimers.emplace(id, timer);
    timer->start();
  }
}

void TQtWindowThread::FireTimer(TimerId id) {
  std::shared_ptr<std::function<void()>> fn;
  {
    std::lock_guard lock(Mutex);
    const auto it = Timers.find(id);
    if (it == Timers.end() || Quitting) return;
    fn = it->second.Fn;
    RunningTimer = id;
  }
  RunReportingErrors(*fn);
  std::lock_guard lock(Mutex);
  RunningTimer = 0;
  TimerDone.notify_all();
}

}  // namespace ui
