#include "app/headless/HeadlessEngine.h"

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <thread>

#include "app/Startup.h"
#include "engine/MonitorThread.h"

namespace {

// Turns SIGINT and SIGTERM into a quit of the loop. The signals are blocked
// and collected by one thread with sigtimedwait, so no handler runs in signal
// context and no monitor thread is ever interrupted by them.
class TSignalQuitter {
 public:
  explicit TSignalQuitter(THeadlessEventLoop& loop) : Loop(loop) {
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGINT);
    sigaddset(&Signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &Signals, &Previous);
    Waiter = std::thread([this] { Wait(); });
  }
  ~TSignalQuitter() {
    Done.request_stop();
    Waiter.join();
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
  }
  TSignalQuitter(const TSignalQuitter&) = delete;
  TSignalQuitter& operator=(const TSignalQuitter&) = delete;

 private:
  void Wait() {
    const timespec slice{0, 100 * 1000 * 1000};
    while (!Done.stop_requested()) {
      if (sigtimedwait(&Signals, nullptr, &slice) > 0) Loop.Quit();
    }
  }

  THeadlessEventLoop& Loop;
  sigset_t Signals{};
  sigset_t Previous{};
  std::stop_source Done;
  std::thread Waiter;
};

}  // namespace

std::string HeadlessCheckLine(const std::string& name, const TstatusInfo& record) {
  std::string line = TbaseMonitorItem::FormatLogLine(record);
  line.resize(line.size() - 2);  // the CR LF
  return name + " -- " + line;
}

THeadlessResult RunHeadlessEngine(const THeadlessOptions& options) {
  std::ostream& errors = options.Errors ? *options.Errors : std::cerr;
  auto loop = std::make_shared<THeadlessEventLoop>();
  std::unique_ptr<TSignalQuitter> signals;
  if (options.HandleSignals) signals = std::make_unique<TSignalQuitter>(*loop);
  std::stop_callback quitOnRequest(options.Quit, [&loop] { loop->Quit(); });
  TWindowThreadScope scope(loop);

  std::FILE* out = options.Out;
  TMonitorItems items;
  if (options.Published) items.PublishTo(options.Published);
  // The printer runs on the loop thread, so lines never interleave.
  const auto connect = [out](TbaseMonitorItem& item) {
    item.OnMonitored = [out](TbaseMonitorItem& sender) {
      const std::string line = HeadlessCheckLine(sender.Name, sender.LastResult());
      std::fprintf(out, "%s\n", line.c_str());
      std::fflush(out);
    };
  };
  THeadlessContext context{*loop, items, out};
  std::size_t started = 0;
  int exitCode = 0;
  // Loading runs as the loop's first procedure, so everything that belongs
  // to the window thread (items, extras, their timers) lives on one thread.
  loop->Post([&] {
    try {
      items.LoadAll(*options.Items, connect, errors);
      for (; started < options.Extras.size(); ++started)
        if (options.Extras[started].Start) options.Extras[started].Start(context);
    } catch (const std::exception& e) {
      errors << e.what() << std::endl;
      exitCode = 2;
      loop->Quit();
    }
  });
  loop->Run();
  while (started > 0) {
    const auto& extra = options.Extras[--started];
    if (extra.Stop) extra.Stop();
  }
  items.StopAll();
  WaitForMonitorThreads(options.ExitWait);
  return THeadlessResult{exitCode, LiveMonitorThreads()};
}
