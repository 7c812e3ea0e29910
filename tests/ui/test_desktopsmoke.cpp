// The desktop program's main window running real monitor threads: items
// hand over after every check, the operator works the list meanwhile, and
// the program ends without waiting for anyone. Runs under ThreadSanitizer
// too.
// ctest-label: ui-tsan
#include <gmock/gmock.h>

#include <QAction>
#include <QTimer>
#include <atomic>
#include <map>
#include <thread>

#include "MainWindowFixture.h"
#include "ui/MessageLog.h"

using namespace std::chrono_literals;
using uitest::FakeSection;
using uitest::MainWindowTest;

namespace {

TEST_F(MainWindowTest, RunningItemsHandOverWhileTheOperatorWorks) {
  std::map<std::string, int> cycles;  // GUI thread only
  Open(FakeSection("ok1", true) + FakeSection("ok2", true) + FakeSection("bad", true, 1) +
           FakeSection("idle"),
       [&](ui::TMainWindowSetup& setup) {
         setup.CycleObserver = [&](TbaseMonitorItem& item) { ++cycles[item.Name]; };
       });
  Form->show();
  const auto sink = ui::MessageLogSink(&Form->Messages(), Window);
  std::thread reporter([&] { sink("Mail for bad failed: Connection refused"); });

  // The focused item's panel follows its checks while others run.
  Select({"bad"});
  ASSERT_TRUE(
      PumpUntil([&] { return cycles["ok1"] >= 2 && cycles["ok2"] >= 2 && cycles["bad"] >= 2; }));
  reporter.join();
  EXPECT_EQ(cycles.count("idle"), 0u);
  EXPECT_EQ(Item("bad")->Snapshot().Statistics.FailureCount,
            Item("bad")->Snapshot().Statistics.CheckCount);

  Select({"ok2"});
  Form->Actions().StopSelected->trigger();
  Select({"ok1"});
  Prompts.ConfirmAnswer = true;
  Form->Actions().Delete->trigger();
  EXPECT_THAT(RowNames(), testing::ElementsAre("ok2", "bad", "idle"));
  ASSERT_TRUE(PumpUntil([&] { return Form->Messages().rowCount() >= 1; }));

  // The end of the program, with hand-overs still coming in.
  QTimer::singleShot(300, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  Form->MonitorItems().StopAll();
  EXPECT_TRUE(WaitForMonitorThreads(5s));
}

}  // namespace
