#include "ui/BackgroundTask.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ui {

namespace {

std::mutex LiveMutex;
std::condition_variable LiveChanged;
int LiveCount = 0;  // guarded by LiveMutex

void ThreadBegins() {
  const std::lock_guard lock(LiveMutex);
  ++LiveCount;
}

// Notifies under the lock: a waiter at exit returns only after the notify
// is done, so the process never destroys the condition variable while an
// ending thread is still inside it.
void ThreadEnds() {
  const std::lock_guard lock(LiveMutex);
  --LiveCount;
  LiveChanged.notify_all();
}

}  // namespace

// What a worker thread reaches its task through. The task clears Owner
// when it goes; a worker posts its outcome only while holding Mutex with
// Owner set, so the task cannot be destroyed in between.
struct TBackgroundTask::TLink {
  std::mutex Mutex;
  TBackgroundTask* Owner = nullptr;
};

TBackgroundTask::TBackgroundTask(QObject* parent)
    : QObject(parent), FLink(std::make_shared<TLink>()) {
  FLink->Owner = this;
}

TBackgroundTask::~TBackgroundTask() {
  const std::lock_guard lock(FLink->Mutex);
  FLink->Owner = nullptr;
}

void TBackgroundTask::Start(TWork work) {
  Cancel();
  const std::uint64_t run = ++FRun;
  ThreadBegins();
  try {
    std::thread([link = FLink, run, work = std::move(work)] {
      TOutcome outcome = work();
      {
        const std::lock_guard lock(link->Mutex);
        if (link->Owner != nullptr) {
          TBackgroundTask* owner = link->Owner;
          QMetaObject::invokeMethod(
              owner, [owner, run, outcome = std::move(outcome)] { owner->Deliver(run, outcome); },
              Qt::QueuedConnection);
        }
      }
      ThreadEnds();
    }).detach();
  } catch (...) {
    ThreadEnds();
    throw;
  }
  FRunning = true;
}

void TBackgroundTask::Cancel() {
  if (!FRunning) return;
  ++FRun;  // an outcome of an earlier run is dropped when it arrives
  FRunning = false;
}

void TBackgroundTask::Deliver(std::uint64_t run, const TOutcome& outcome) {
  if (run != FRun || !FRunning) return;
  FRunning = false;
  if (outcome) outcome();
  emit Finished();
}

int LiveBackgroundTasks() {
  const std::lock_guard lock(LiveMutex);
  return LiveCount;
}

bool WaitForBackgroundTasks(std::chrono::milliseconds timeout) {
  std::unique_lock lock(LiveMutex);
  return LiveChanged.wait_for(lock, timeout, [] { return LiveCount == 0; });
}

}  // namespace ui
