// The headless engine as a process: items of a test kind run, one line per
// check goes to stdout, SIGTERM ends the process within two seconds, even
// with a check still in progress.
//
// The test runs this very executable again as the child, with
// OSTRAVUE_HEADLESS_CHILD naming the data folder; the child side is the
// HeadlessChild test, which does nothing in a normal run.
// ctest-label: app-tsan
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "app/headless/HeadlessEngine.h"
#include "support/ChildProcess.h"
#include "support/FakeMonitorItem.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* ChildVariable = "OSTRAVUE_HEADLESS_CHILD";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int CountMatching(const std::vector<std::string>& lines, const std::regex& pattern) {
  int n = 0;
  for (const auto& line : lines) n += std::regex_match(line, pattern) ? 1 : 0;
  return n;
}

TEST(HeadlessChild, Run) {
  const char* dir = std::getenv(ChildVariable);
  if (dir == nullptr) GTEST_SKIP() << "child side of the headless engine test";
  testsupport::RegisterFakeMonitorKind();
  SetDataDirOverride(dir);
  EnsureDataFolders();
  OpenDataFiles();
  THeadlessOptions options;
  options.Items = ItemsIni.get();
  options.Options = OptionsIni.get();
  const THeadlessResult result = RunHeadlessEngine(options);
  std::printf("engine ended, %d thread(s) left\n", result.ThreadsLeft);
  std::fflush(nullptr);
  std::_Exit(result.ExitCode);
}

TEST(HeadlessEngine, PrintsCheckLinesAndEndsSoonAfterSigterm) {
  testsupport::TempDir dir;
  const std::string data = dir.Path() + "/Ostravue";
  testsupport::WriteTextFile(dir.Path() + "/.keep", "");
  std::filesystem::create_directories(data + "/logs");
  testsupport::WriteTextFile(
      data + "/MonitorItems.txt",
      "[alpha]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=1\r\nfake_Description=all good\r\n"
      "[beta]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=1\r\nfake_Status=1\r\n"
      "fake_Description=down[ReturnString]hard\r\n"
      "[idle]\r\nServiceType=200\r\nRunOnStartUp=0\r\n"
      "[odd]\r\nServiceType=99\r\nRunOnStartUp=1\r\n"
      "[slow]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=3600\r\nfake_DelayMs=60000\r\n");

  testsupport::ChildOptions options;
  options.Env[ChildVariable] = dir.Path();
  testsupport::ChildProcess child(
      {"/proc/self/exe", "--gtest_filter=HeadlessChild.Run"}, options);

  const std::regex alpha(R"(alpha -- OK -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- all good)");
  const std::regex beta(R"(beta -- Error -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- down  hard)");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (CountMatching(Lines(child.Output()), alpha) < 2 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);

  child.Signal(SIGTERM);
  const auto exitCode = child.Wait(2s);
  ASSERT_TRUE(exitCode.has_value()) << "still running 2 s after SIGTERM\n" << child.Output();
  EXPECT_EQ(*exitCode, 0);

  const std::string output = child.Output();
  const auto lines = Lines(output);
  EXPECT_GE(CountMatching(lines, alpha), 2) << output;
  EXPECT_GE(CountMatching(lines, beta), 1) << output;
  EXPECT_EQ(output.find("idle --"), std::string::npos);
  EXPECT_EQ(output.find("slow --"), std::string::npos);  // its check never ended
  EXPECT_NE(output.find("Skipping item \"odd\": unknown ServiceType 99\n"), std::string::npos);
  EXPECT_NE(output.find("engine ended, 1 thread(s) left"), std::string::npos) << output;
  // The same results went to the log files.
  EXPECT_NE(testsupport::ReadTextFile(data + "/logs/alpha.txt").find(" -- all good\r\n"),
            std::string::npos);
}

}  // namespace
