#include "engine/MonitorThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/UnitBaseMonitorItem.h"
#include "platform/Ticks.h"

// ---- Registry of live threads -----------------------------------------------

namespace {

std::mutex RegistryMutex;
std::condition_variable RegistryChanged;
int LiveThreads = 0;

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

// ---- One check -----------------------------------------------------------------

void CheckOnce(TbaseMonitorItem& item) {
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
  {
    std::lock_guard lock(RegistryMutex);
    ++LiveThreads;
  }
  try {
    std::thread(&TdoMonitor::ThreadMain, std::move(self)).detach();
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
  } catch (...) {
    // An error that escapes an item operation ends this run without a
    // record; the item stays running without a thread until it is stopped
    // and started again. Nothing is shown: there is nobody to show it to.
  }
}

void TdoMonitor::RunCycle() {
  TbaseMonitorItem& item = *FItem;
  // An older run of this item may still be inside its check; wait for it
  // rather than drive the same client twice at once.
  std::unique_lock cycle(item.CycleMutex);
  if (Stop.stop_requested()) return;

  try {
    CheckOnce(item);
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
  Notificator->Notify();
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
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, Stop, std::chrono::milliseconds(milliseconds), [] { return false; });
}
