#include "app/headless/HeadlessEngine.h"

#include <pthread.h>
#include <signal.h>

#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "app/Startup.h"
#include "engine/ItemReconciliation.h"
#include "engine/MonitorThread.h"

namespace {

// Turns SIGINT and SIGTERM into a quit of the loop, and SIGHUP (when
// `onHangUp` is set) into a call of it. The signals are blocked and
// collected by one thread with sigtimedwait, so no handler runs in signal
// context and no monitor thread is ever interrupted by them.
class TSignalWatcher {
 public:
  TSignalWatcher(THeadlessEventLoop& loop, std::function<void()> onHangUp)
      : Loop(loop), OnHangUp(std::move(onHangUp)) {
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGINT);
    sigaddset(&Signals, SIGTERM);
    if (OnHangUp) sigaddset(&Signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &Signals, &Previous);
    Waiter = std::thread([this] { Wait(); });
  }
  ~TSignalWatcher() {
    Done.request_stop();
    Waiter.join();
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
  }
  TSignalWatcher(const TSignalWatcher&) = delete;
  TSignalWatcher& operator=(const TSignalWatcher&) = delete;

 private:
  void Wait() {
    const timespec slice{0, 100 * 1000 * 1000};
    while (!Done.stop_requested()) {
      const int signal = sigtimedwait(&Signals, nullptr, &slice);
      if (signal == SIGHUP)
        OnHangUp();
      else if (signal > 0)
        Loop.Quit();
    }
  }

  THeadlessEventLoop& Loop;
  std::function<void()> OnHangUp;
  sigset_t Signals{};
  sigset_t Previous{};
  std::stop_source Done;
  std::thread Waiter;
};

// One run of the engine. Everything but the constructor and Finish runs on
// the loop thread: the items, the extras and their timers live there.
class THeadlessRun {
 public:
  THeadlessRun(const THeadlessOptions& options, std::shared_ptr<THeadlessEventLoop> loop)
      : Options(options),
        Errors(options.Errors ? *options.Errors : std::cerr),
        Loop(std::move(loop)),
        Items(options.Options),
        Context{*Loop, Items, options.Out, *options.Options} {
    if (Options.Published) Items.PublishTo(Options.Published);
  }

  void Load() {
    try {
      Items.LoadAll(*Options.Items, Printer(), Errors);
      StartExtras();
    } catch (const std::exception& e) {
      Errors << e.what() << std::endl;
      ExitCode = 2;
      Loop->Quit();
    }
  }

  // The data files again: the items follow the file (see ReconcileItems),
  // and the extras start afresh, reading the options anew. A file that
  // does not load changes nothing.
  void Reload() {
    TItemSetChanges changes;
    try {
      const TItemFileImage before = TItemFileImage::Take(*Options.Items);
      Options.ReloadStores();
      StopExtras();
      changes = ReconcileItems(Items, before, *Options.Items, Printer(), Errors);
      StartExtras();
    } catch (const std::exception& e) {
      Errors << "Configuration not reloaded: " << e.what() << std::endl;
      return;
    }
    Errors << "Configuration reloaded: " << changes.Kept.size() << " kept, "
           << changes.Replaced.size() << " replaced, " << changes.Added.size() << " added, "
           << changes.Removed.size() << " removed" << std::endl;
  }

  // After the loop: extras stop, then the items; waits briefly for their
  // threads.
  THeadlessResult Finish() {
    StopExtras();
    Items.StopAll();
    WaitForMonitorThreads(Options.ExitWait);
    return THeadlessResult{ExitCode, LiveMonitorThreads()};
  }

 private:
  // Each completed check as one line; the printer runs on the loop thread,
  // so lines never interleave.
  std::function<void(TbaseMonitorItem&)> Printer() const {
    return [out = Options.Out](TbaseMonitorItem& item) {
      item.OnMonitored = [out](TbaseMonitorItem& sender) {
        const std::string line = HeadlessCheckLine(sender.Name, sender.LastResult());
        std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
      };
    };
  }

  void StartExtras() {
    for (; Started < Options.Extras.size(); ++Started)
      if (Options.Extras[Started].Start) Options.Extras[Started].Start(Context);
  }

  void StopExtras() {
    while (Started > 0) {
      const auto& extra = Options.Extras[--Started];
      if (extra.Stop) extra.Stop();
    }
  }

  const THeadlessOptions& Options;
  std::ostream& Errors;
  std::shared_ptr<THeadlessEventLoop> Loop;
  TMonitorItems Items;
  THeadlessContext Context;
  std::size_t Started = 0;
  int ExitCode = 0;
};

}  // namespace

std::string HeadlessCheckLine(const std::string& name, const TstatusInfo& record) {
  std::string line = TbaseMonitorItem::FormatLogLine(record);
  line.resize(line.size() - 2);  // the CR LF
  return name + " -- " + line;
}

THeadlessResult RunHeadlessEngine(const THeadlessOptions& options) {
  auto loop = std::make_shared<THeadlessEventLoop>();
  THeadlessRun run(options, loop);
  std::unique_ptr<TSignalWatcher> signals;
  if (options.HandleSignals) {
    std::function<void()> onHangUp;
    if (options.ReloadStores) onHangUp = [&run, &loop] { loop->Post([&run] { run.Reload(); }); };
    signals = std::make_unique<TSignalWatcher>(*loop, std::move(onHangUp));
  }
  std::stop_callback quitOnRequest(options.Quit, [&loop] { loop->Quit(); });
  TWindowThreadScope scope(loop);
  // Loading runs as the loop's first procedure.
  loop->Post([&run] { run.Load(); });
  loop->Run();
  return run.Finish();
}
