#pragma once
// Work that may wait on the network or the disk for a while (a test check,
// a test connection), run off the window thread so the window stays usable.
//
// The work runs on a detached thread of its own and hands back what is to
// be done with its outcome; that runs on the window thread, unless the task
// was cancelled or its owner has gone meanwhile. A network wait cannot be
// cut short, so cancelling only drops the outcome: the thread ends by itself
// when its own time-outs run out. Threads still running are counted, so the
// program can give them a moment at exit.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

class TBackgroundTask : public QObject {
  Q_OBJECT

 public:
  // What the work hands back to run on the window thread.
  using TOutcome = std::function<void()>;
  // Runs on the worker thread; must not throw.
  using TWork = std::function<TOutcome()>;

  explicit TBackgroundTask(QObject* parent = nullptr);
  ~TBackgroundTask() override;

  // Starts `work`; a task still running is cancelled first. Raises
  // std::system_error when no thread can be created.
  void Start(TWork work);
  // Drops the running work's outcome. Nothing when none is running.
  void Cancel();
  bool Running() const { return FRunning; }

 signals:
  // After the outcome of a work has run on the window thread.
  void Finished();

 private:
  struct TLink;
  void Deliver(std::uint64_t run, const TOutcome& outcome);

  std::shared_ptr<TLink> FLink;
  std::uint64_t FRun = 0;
  bool FRunning = false;
};

// Task threads that have not ended yet, and a bounded wait for them (exit).
int LiveBackgroundTasks();
bool WaitForBackgroundTasks(std::chrono::milliseconds timeout);

}  // namespace ui
