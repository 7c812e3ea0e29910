#include "engine/MonitorThread.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/UnitBaseMonitorItem.h"
#include "platform/FutexHash.h"
#include "platform/OperatorMessages.h"
#include "platform/ThreadStack.h"
#include "platform/Ticks.h"

// ---- Registry of live threads -----------------------------------------------

namespace {

constexpr std::uint64_t LongWaitMs = 60 * 1000;

std::mutex RegistryMutex;
std::condition_variable RegistryChanged;
int LiveThreads = 0;
TThreadLauncher Launcher;  // empty: a detached std::thread

void ThreadEnded() {
  std::lock_guard lock(RegistryMutex);
  --LiveThreads;
  RegistryChanged.notify_all();
}

}  // namespace

int LiveMonitorThreads() {
  std::lock_guard lock(RegistryMutex);
  return LiveThreads;
}

bool WaitForMonitorThreads(std::chrono::milliseconds timeout) {
  std::unique_lock lock(RegistryMutex);
  return RegistryChanged.wait_for(lock, timeout, [] { return LiveThreads == 0; });
}

void SetMonitorThreadLauncher(TThreadLauncher launcher) {
  std::lock_guard lock(RegistryMutex);
  Launcher = std::move(launcher);
}

namespace {

void LaunchThread(std::function<void()> body) {
  TThreadLauncher launcher;
  {
    std::lock_guard lock(RegistryMutex);
    launcher = Launcher;
  }
  if (launcher) {
    launcher(std::move(body));
  } else {
    std::thread(std::move(body)).detach();
  }
}

}  // namespace

// ---- One check -----------------------------------------------------------------

TstatusInfo CheckOnce(TbaseMonitorItem& item) {
  const TMonitorClock& clock = *item.Clock;
  item.CurrentResult.CheckTime = clock.Now();
  const std::uint32_t t0 = clock.Ticks();
  item.PrepareClient();
  const auto release = [&item] {
    item.ReleaseClient();
    if (item.ThroughProxy) item.TearDownProxy();
  };
  try {
    if (item.ThroughProxy) item.SetUpProxy();
    item.CheckService();
  } catch (...) {
    try {
      release();
    } catch (...) {
    }
    throw;
  }
  release();
  // Unsigned 32-bit difference: right across a wrap of the tick counter.
  item.CurrentResult.TimeTaken = TicksElapsed(t0, clock.Ticks());
  return item.CurrentResult;
}

// ---- TdoMonitor --------------------------------------------------------------

TdoMonitor::TdoMonitor(std::shared_ptr<TbaseMonitorItem> item,
                       std::unique_ptr<TAlertDispatcher> notificator, std::stop_token stop,
                       std::shared_ptr<TWindowThread> windowThread)
    : FItem(std::move(item)),
      Notificator(std::move(notificator)),
      Stop(std::move(stop)),
      WindowThread(std::move(windowThread)) {}

void TdoMonitor::Launch(std::shared_ptr<TbaseMonitorItem> item,
                        std::unique_ptr<TAlertDispatcher> notificator, std::stop_token stop,
                        std::shared_ptr<TWindowThread> windowThread) {
  std::unique_ptr<TdoMonitor> self(new TdoMonitor(std::move(item), std::move(notificator),
                                                  std::move(stop), std::move(windowThread)));
  int live = 0;
  {
    std::lock_guard lock(RegistryMutex);
    live = ++LiveThreads;
  }
  // Thousands of sleeping monitor threads would crowd the kernel's futex
  // buckets that every hand-over's wake-up searches (platform/FutexHash.h).
  GrowFutexHashFor(static_cast<std::size_t>(live));
  // A std::function must be copyable; the run itself is handed over once.
  auto run = std::make_shared<std::unique_ptr<TdoMonitor>>(std::move(self));
  try {
    LaunchThread([run] { ThreadMain(std::move(*run)); });
  } catch (...) {
    ThreadEnded();
    throw;
  }
}

void TdoMonitor::ThreadMain(std::unique_ptr<TdoMonitor> self) {
  self->Execute();
  // The dispatcher goes first, then the item reference (member order): an
  // item out of the collection is destroyed here when this was its last run.
  self.reset();
  ThreadEnded();
}

void TdoMonitor::Execute() {
  TbaseMonitorItem& item = *FItem;
  try {
    while (!Stop.stop_requested()) {
      if (item.State != TbaseMonitorItem::StatePaused && !item.InBlockOutWindow()) RunCycle();
      if (!Stop.stop_requested()) Sleep(item.SleepMilliseconds());
    }
    Notificator.reset();
    if (item.OnThreadEnd) item.OnThreadEnd(*this);
  } catch (const std::exception& e) {
    EndRunOnError(*e.what() != '\0' ? e.what() : "Unknown error");
  } catch (...) {
    EndRunOnError("Unknown error");
  }
}

void TdoMonitor::EndRunOnError(const std::string& error) {
  // An error that escaped an item operation ends this run without a record.
  // The item must not go on showing as running with no thread behind it, so
  // it is stopped, on the window thread where Start and Stop are serialised:
  // a run the operator stopped meanwhile may have a newer run behind it,
  // whose state is not this run's to change.
  TbaseMonitorItem& item = *FItem;
  bool stopped = false;
  try {
    WindowThread->RunOnWindowThread([&] {
      if (Stop.stop_requested()) return;
      item.Stop();
      stopped = true;
    });
  } catch (...) {}
  if (stopped) ReportOperatorMessage("Item \"" + item.Name + "\" stopped: " + error);
}

void TdoMonitor::RunCycle() {
  TbaseMonitorItem& item = *FItem;
  // An older run of this item may still be inside its check; wait for it
  // rather than drive the same client twice at once.
  std::unique_lock cycle(item.CycleMutex);
  if (Stop.stop_requested()) return;

  try {
    CheckOnce(item);  // the outcome stays in item.CurrentResult
  } catch (...) {
    item.DiscardCurrentResult();
    throw;
  }

  // Every step below reads the stop request afresh: a stop that arrived
  // during the check discards the rest of the cycle.
  if (Stop.stop_requested()) return item.DiscardCurrentResult();
  item.UpdateStatistics();
  if (Stop.stop_requested()) return;
  item.AddResult(false);
  if (Stop.stop_requested()) return;
  Notificator->Notify(item.CurrentResult);
  if (Stop.stop_requested()) return;
  item.WriteLog(item.CurrentResult);
  cycle.unlock();
  if (Stop.stop_requested()) return;
  WindowThread->RunOnWindowThread([this] { DoMonitored(); });
}

void TdoMonitor::DoMonitored() {
  TbaseMonitorItem& item = *FItem;
  if (item.OnMonitored) item.OnMonitored(item);
}

void TdoMonitor::Sleep(std::uint64_t milliseconds) {
  // A thread that waits long gives back the stack pages its check used:
  // thousands of idle items then hold a page or two of stack each. (Short
  // waits keep them: the next check would only fault them in again.)
  if (milliseconds >= LongWaitMs) ReleaseUnusedStackPages();
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, Stop, std::chrono::milliseconds(milliseconds), [] { return false; });
}
