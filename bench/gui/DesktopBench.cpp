// The desktop program at scale: thousands of HTTP items on 1-second
// intervals against a local nginx with the main window shown (offscreen),
// beside --headless on the same items in the same run. Figures: the GUI
// thread's share of a core, and how late the checks start.
//
// The window runs in a child process of this program (--desktop-child DIR)
// that starts up as the desktop program does and prints the headless check
// line of every hand-over, so both runs are measured from the same lines.

#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "ItemsFile.h"
#include "ProcessStats.h"
#include "ScaleFigures.h"
#include "Sections.h"
#include "alerts/UnitNotification.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "support/ChildProcess.h"
#include "support/NginxServer.h"
#include "ui/OperatorPrompts.h"
#include "ui/QtWindowThread.h"
#include "ui/UnitMain.h"

namespace guibench {

namespace {

struct DesktopRun {
  const char* Name;
  bool Desktop;
};

std::string CheckLine(const TbaseMonitorItem& item) {
  std::string line = TbaseMonitorItem::FormatLogLine(item.LastResult());
  line.resize(line.size() - 2);  // the CR LF
  return item.Name + " -- " + line;
}

void MeasureRun(const DesktopRun& run, const std::string& self, const std::string& ostravue,
                const std::string& url, int items, double seconds) {
  testsupport::TempDir dir("ostravue-guibench-desktop");
  bench::WriteItemsFile(dir.Path(), bench::HttpItem(url), items);
  std::vector<std::string> args =
      run.Desktop ? std::vector<std::string>{self, "--desktop-child", dir.Path()}
                  : std::vector<std::string>{ostravue, "--headless", "--data-dir", dir.Path()};
  bench::HeadlessRun process(args);
  const double t0 = bench::MonotonicSeconds();
  const bool started = process.WaitForLines(static_cast<std::size_t>(items), 120);
  const double firstRound = bench::MonotonicSeconds() - t0;
  const double w0 = bench::MonotonicSeconds();
  const double cpu0 = bench::ProcessCpuSeconds(process.Pid());
  // The main thread: the GUI thread of the window, the loop of --headless.
  const double main0 = bench::ThreadCpuSeconds(process.Pid(), process.Pid());
  usleep(static_cast<useconds_t>(seconds * 1e6));
  const double w1 = bench::MonotonicSeconds();
  const double cpu1 = bench::ProcessCpuSeconds(process.Pid());
  const double main1 = bench::ThreadCpuSeconds(process.Pid(), process.Pid());
  const auto peak = bench::PeakRssKiB(process.Pid());
  process.Stop();

  const bench::ScaleFigures f = bench::ComputeScaleFigures(process.Lines(), w0, w1);
  const double scheduled = items * (w1 - w0);
  std::printf(
      "| %s | %d | %s%.1f s | %zu / %.0f (%.1f%%) | %zu | %.1f ms | %.1f ms | %.0f%% | %.1f%% | "
      "%.1f MiB |\n",
      run.Name, items, started ? "" : ">", firstRound, f.Completed, scheduled,
      100.0 * static_cast<double>(f.Completed) / scheduled, f.Failed, f.P50Lateness * 1000,
      f.P99Lateness * 1000, 100.0 * (cpu1 - cpu0) / (w1 - w0), 100.0 * (main1 - main0) / (w1 - w0),
      static_cast<double>(peak) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int DesktopChild(int argc, char** argv, const std::string& dataDir) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The offscreen platform's notes about what it cannot do would only
  // clutter the tables.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QApplication app(argc, argv);
  SetDataDirOverride(dataDir);
  EnsureDataFolders();
  OpenDataFiles();
  auto window = ui::TQtWindowThread::Create();
  SetWindowThread(window);
  RegisterAllChecks();
  InstallNotificator(DefaultAlertServices());

  auto prompts = ui::StandardOperatorPrompts();
  ui::TMainWindowSetup setup;
  setup.Items = ItemsIni.get();
  setup.Options = OptionsIni.get();
  setup.WindowThread = window;
  setup.Prompts = prompts.get();
  // Printed on the GUI thread, as --headless prints on its loop thread.
  setup.CycleObserver = [](TbaseMonitorItem& item) {
    std::printf("%s\n", CheckLine(item).c_str());
    std::fflush(stdout);
  };
  ui::TfrmMain form(std::move(setup));
  form.show();
  // An operator looks at one item: its status panel follows its checks.
  if (auto* view = qobject_cast<QAbstractItemView*>(form.ItemList().Widget())) {
    view->setCurrentIndex(view->model()->index(0, 0));
  }
  return QApplication::exec();  // until SIGTERM
}

int DesktopSection(const std::string& self, bool smoke) {
  const int items = smoke ? 50 : 2000;
  const double seconds = smoke ? 4 : 60;
  testsupport::NginxOptions nginxOptions;
  nginxOptions.WorkerConnections = 16384;
  testsupport::NginxServer nginx(nginxOptions);

  std::printf(
      "\n### Desktop program: %d HTTP items on 1-second intervals against local nginx, window "
      "shown "
      "(offscreen), %.0f s\n\n",
      items, seconds);
  std::printf(
      "| run | items | first round | completed / scheduled | failed | p50 lateness | p99 lateness "
      "| "
      "CPU (of one core) | main thread (of one core) | peak RSS |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (const DesktopRun& run : {DesktopRun{"--headless", false}, DesktopRun{"desktop", true}}) {
    MeasureRun(run, self, OSTRAVUE_BINARY, nginx.HttpUrl("/"), items, seconds);
  }
  std::printf(
      "\nThe main thread is the window thread of each: the headless loop, the GUI thread.\n");
  return 0;
}

}  // namespace guibench
