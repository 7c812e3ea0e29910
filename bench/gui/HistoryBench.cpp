// The history window opened on a long log: the time from opening until its
// status panel shows the full range, the peak memory, and the longest time
// the window thread went without running its events meanwhile (a 10 ms
// timer's ticks: the gaps between them are how long a click would wait).
//
// Run by bench/history.sh beside `ostravue --report` and awk on the same
// file; it prints one line of figures for the script:
//   history-window SECONDS PEAK_RSS_KIB LONGEST_GAP_MS RESULTS_SHOWN

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "ProcessStats.h"
#include "Sections.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "history/RangeStatistics.h"
#include "history/widgets/DetailInfoListVST.h"
#include "history/widgets/ResultListModel.h"
#include "history/widgets/UnitHistory.h"
#include "history/widgets/UnitPanelStatusV2.h"
#include "ui/OperatorPrompts.h"

namespace guibench {
namespace {

struct HistoryRun {
  std::string DataDir;
  std::string ItemName;
};

int RunHistoryWindow(int, char**, const void* arg) {
  const HistoryRun& run = *static_cast<const HistoryRun*>(arg);
  SetDataDirOverride(run.DataDir);
  RegisterAllChecks();  // the item list names the kind
  auto item = std::make_shared<THistoryScratchItem>();
  item->Name = run.ItemName;
  item->Host = "http://127.0.0.1/health";
  item->Interval = 30;
  const auto prompts = ui::StandardOperatorPrompts();

  TfrmHistory form(item, {prompts.get(), nullptr, {}});
  form.resize(1000, 700);
  QEventLoop shown;
  QObject::connect(&form, &TfrmHistory::RangeShown, &shown, &QEventLoop::quit);
  double longestGap = 0;
  double lastTick = bench::MonotonicSeconds();
  QTimer ticks;
  ticks.setInterval(10);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const double now = bench::MonotonicSeconds();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
  });

  const double start = bench::MonotonicSeconds();
  ticks.start();
  form.show();
  form.LoadLog();
  shown.exec();
  form.StatusPanel()->repaint();  // the panel as the operator first sees it
  const double seconds = bench::MonotonicSeconds() - start;
  longestGap = std::max(longestGap, bench::MonotonicSeconds() - lastTick);

  const int shownResults = form.StatusPanel()->DetailList()->Model()->rowCount();
  std::printf("history-window %.3f %llu %.1f %d\n", seconds,
              static_cast<unsigned long long>(bench::PeakRssKiB(getpid())), longestGap * 1e3,
              shownResults);
  return shownResults > 0 ? 0 : 1;
}

}  // namespace

int HistoryWindowSection(int argc, char** argv, const std::string& dataDir,
                         const std::string& itemName) {
  const HistoryRun run{dataDir, itemName};
  return InChildProcess(RunHistoryWindow, argc, argv, &run);
}

}  // namespace guibench
