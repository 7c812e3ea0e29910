// The desktop program at scale: thousands of HTTP items on 1-second
// intervals against a local nginx with the main window shown (offscreen),
// beside --headless on the same items in the same run. Figures: the GUI
// thread's share of a core, and how late the checks start.
//
// The window runs in a child process of this program (--desktop-child DIR)
// that starts up as the desktop program does and prints the headless check
// line of every hand-over, so both runs are measured from the same lines.

#include <QAbstractItemView>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "ItemsFile.h"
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

bench::ScaleRun MeasureRun(const DesktopRun& run, const std::string& self,
                           const std::string& ostravue, const std::string& url, int items,
                           double seconds) {
  testsupport::TempDir dir("ostravue-guibench-desktop");
  bench::WriteItemsFile(dir.Path(), bench::HttpItem(url), items);
  std::vector<std::string> args =
      run.Desktop ? std::vector<std::string>{self, "--desktop-child", dir.Path()}
                  : std::vector<std::string>{ostravue, "--headless", "--data-dir", dir.Path()};
  bench::HeadlessRun process(args);
  const bench::ScaleRun r = bench::MeasureScaleRun(process, items, seconds);
  std::printf("| %s | %s | %.0f%% | %.1f%% | %.1f MiB |\n", run.Name, bench::ScaleCells(r).c_str(),
              100.0 * r.Cpu, 100.0 * r.MainThread, static_cast<double>(r.PeakRssKiB) / 1024.0);
  std::fflush(stdout);
  return r;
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
  InstallNotificator(*OptionsIni, DefaultAlertServices());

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
  std::printf("| run | %s | CPU (of one core) | main thread (of one core) | peak RSS |\n",
              bench::ScaleColumns);
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  const std::string url = nginx.HttpUrl("/");
  const bench::ScaleRun headless =
      MeasureRun({"--headless", false}, self, OSTRAVUE_BINARY, url, items, seconds);
  const bench::ScaleRun desktop =
      MeasureRun({"desktop", true}, self, OSTRAVUE_BINARY, url, items, seconds);
  std::printf(
      "\nThe main thread is the window thread of each: the headless loop, the GUI thread.\n"
      "GUI thread: %.1f%% of a core (goal: under 15%%)\n",
      100.0 * desktop.MainThread);
  if (headless.Lines.P99Lateness > 0)
    std::printf("p99 lateness desktop / headless: %.2fx (goal: at most 1.10x)\n",
                desktop.Lines.P99Lateness / headless.Lines.P99Lateness);
  return 0;
}

}  // namespace guibench
