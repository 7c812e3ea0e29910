// ostravue --headless and --check as scripts use them: the check lines on
// stdout, the end within two seconds of SIGTERM, the reload on SIGHUP, one
// program per data folder, and the exit codes of --check.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "support/ChildProcess.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::RunCommand;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

class EngineModes : public testing::Test {
 protected:
  void SetUp() override {
    ClosedPort = testsupport::FreeTcpPort();
    // The first run creates the data folder.
    ASSERT_EQ(Check("nothing").ExitCode, 2);
  }
  void WriteItems(const std::string& text) const {
    WriteTextFile(Root / "Ostravue/MonitorItems.txt", text);
  }
  testsupport::CommandResult Check(const std::string& name) const {
    return RunCommand({OSTRAVUE_BINARY, "--data-dir", Root.Path(), "--check", name});
  }
  std::unique_ptr<ChildProcess> Headless() const {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{OSTRAVUE_BINARY, "--data-dir", Root.Path(), "--headless"});
  }
  std::string DeadUrl() const { return "http://127.0.0.1:" + std::to_string(ClosedPort) + "/"; }

  TempDir Root{"ostravue-engine-modes"};
  int ClosedPort = 0;
};

const std::regex DeadLine(
    R"(dead -- Error -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- [^\r\n]+)");

TEST_F(EngineModes, HeadlessPrintsChecksAndEndsWithinTwoSecondsOfSigterm) {
  WriteItems("[dead]\r\nServiceType=0\r\nHost=" + DeadUrl() +
             "\r\nRunOnStartUp=1\r\nInterval=1\r\n[later]\r\nServiceType=0\r\nHost=" + DeadUrl() +
             "\r\n[odd]\r\nServiceType=42\r\n");
  auto program = Headless();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (program->Output().find("dead -- ") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);

  // A second program on the same folder is refused while the first runs.
  const auto second = RunCommand({OSTRAVUE_BINARY, "--data-dir", Root.Path(), "--headless"});
  EXPECT_EQ(second.ExitCode, 2);
  EXPECT_EQ(second.Output, "Another Ostravue is already running on " + Root.Path() + "/Ostravue\n");

  program->Signal(SIGTERM);
  const auto exitCode = program->Wait(2s);
  ASSERT_TRUE(exitCode.has_value()) << "still running 2 s after SIGTERM";
  EXPECT_EQ(*exitCode, 0);
  const std::string output = program->Output();
  std::smatch m;
  EXPECT_TRUE(std::regex_search(output, m, DeadLine)) << output;
  EXPECT_EQ(output.find("later -- "), std::string::npos) << output;
  EXPECT_NE(output.find("Skipping item \"odd\": unknown ServiceType 42\n"), std::string::npos);
}

TEST_F(EngineModes, WithoutAUsableDisplayTheDesktopProgramRunsHeadless) {
  WriteItems("[dead]\r\nServiceType=0\r\nHost=" + DeadUrl() + "\r\nRunOnStartUp=1\r\nInterval=1\r\n");
  struct Case {
    const char* Why;
    std::map<std::string, std::string> Set;
  };
  const Case cases[] = {
      {"no DISPLAY", {}},
      // Nothing listens on display 987: Qt would abort on it.
      {"stale DISPLAY", {{"DISPLAY", ":987"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    testsupport::ChildOptions env;
    env.Env = c.Set;
    env.UnsetEnv = {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    if (c.Set.count("DISPLAY") == 0) env.UnsetEnv.push_back("DISPLAY");
    ChildProcess program({OSTRAVUE_BINARY, "--data-dir", Root.Path(), "--lang", "zh"}, env);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (program.Output().find("dead -- ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(50ms);
    program.Signal(SIGTERM);
    const auto exitCode = program.Wait(2s);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
    const std::string output = program.Output();
    EXPECT_TRUE(output.starts_with("No display: running headless (use --headless to say so)\n"))
        << output;
    std::smatch m;
    EXPECT_TRUE(std::regex_search(output, m, DeadLine)) << output;
  }
}

TEST_F(EngineModes, SigintEndsHeadlessToo) {
  WriteItems("[dead]\r\nServiceType=0\r\nHost=" + DeadUrl() + "\r\nRunOnStartUp=1\r\n");
  auto program = Headless();
  // Once a check line is out the engine runs and handles the signal; a
  // fixed wait instead loses the race on a busy machine.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (program->Output().find("dead -- ") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  program->Signal(SIGINT);
  const auto exitCode = program->Wait(2s);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
}

// The check lines of item NAME in the program's output.
int CheckLines(const std::string& output, const std::string& name) {
  int n = 0;
  const std::string start = name + " -- ";
  for (std::size_t at = 0; at < output.size(); at = output.find('\n', at) + 1) {
    if (output.compare(at, start.size(), start) == 0) ++n;
    if (output.find('\n', at) == std::string::npos) break;
  }
  return n;
}

// Polls the program's output until `done` holds (at most 20 s).
bool WaitForOutput(ChildProcess& program, const std::function<bool(const std::string&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done(program.Output())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

TEST_F(EngineModes, SighupReloadsTheDataFilesAndKeepsWhatDidNotChange) {
  // Each item checks once when it starts, then sleeps an hour: a second
  // line of an item means it was started afresh.
  const std::string settings = "]\r\nServiceType=0\r\nHost=" + DeadUrl() +
                               "\r\nRunOnStartUp=1\r\nInterval=3600\r\n";
  WriteItems("[kept" + settings + "[changed" + settings + "[removed" + settings);
  auto program = Headless();
  ASSERT_TRUE(WaitForOutput(*program, [](const std::string& out) {
    return CheckLines(out, "kept") == 1 && CheckLines(out, "changed") == 1 &&
           CheckLines(out, "removed") == 1;
  })) << program->Output();

  WriteItems("[changed" + settings + "FailedTimes=5\r\n[kept" + settings + "[added" + settings);
  program->Signal(SIGHUP);
  EXPECT_TRUE(WaitForOutput(*program, [](const std::string& out) {
    return out.find("Configuration reloaded: 1 kept, 1 replaced, 1 added, 1 removed\n") !=
               std::string::npos &&
           CheckLines(out, "changed") == 2 && CheckLines(out, "added") == 1;
  })) << program->Output();

  // A data file that cannot be read changes nothing, and says why.
  const std::string items = Root / "Ostravue/MonitorItems.txt";
  std::filesystem::remove(items);
  std::filesystem::create_directory(items);
  program->Signal(SIGHUP);
  EXPECT_TRUE(WaitForOutput(*program, [&](const std::string& out) {
    return out.find("Configuration not reloaded: Cannot open file \"" + items +
                    "\". Is a directory\n") != std::string::npos;
  })) << program->Output();

  program->Signal(SIGTERM);
  const auto exitCode = program->Wait(2s);
  ASSERT_TRUE(exitCode.has_value()) << "still running 2 s after SIGTERM";
  EXPECT_EQ(*exitCode, 0);
  const std::string output = program->Output();
  EXPECT_EQ(CheckLines(output, "kept"), 1) << output;  // never restarted
  EXPECT_EQ(CheckLines(output, "changed"), 2) << output;
  EXPECT_EQ(CheckLines(output, "added"), 1) << output;
  EXPECT_EQ(CheckLines(output, "removed"), 1) << output;
}

TEST_F(EngineModes, CheckReportsErrorWithExitOneAndWritesNoLog) {
  WriteItems("[Dead]\r\nServiceType=0\r\nHost=" + DeadUrl() +
             "\r\nIsBlockOut=1\r\nBlockOutStart=0\r\nBlockOutEnd=0.99998\r\n");
  const auto result = Check("DEAD");  // letters without regard to case
  EXPECT_EQ(result.ExitCode, 1) << result.Output;
  EXPECT_TRUE(std::regex_match(
      result.Output,
      std::regex(R"(Error -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- [^\r\n]+\n)")))
      << result.Output;
  EXPECT_EQ(testsupport::ReadTextFile(Root / "Ostravue/logs/Dead.txt"), "");
}

TEST_F(EngineModes, CheckReportsOkWithExitZero) {
  const int port = testsupport::FreeTcpPort();
  ChildProcess server({"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1",
                       std::to_string(port), "--directory", Root.Path()});
  ASSERT_TRUE(testsupport::WaitForTcpPort("127.0.0.1", port));
  WriteItems("[web]\r\nServiceType=0\r\nHost=http://127.0.0.1:" + std::to_string(port) + "/\r\n");
  const auto result = Check("web");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_TRUE(std::regex_match(result.Output,
                               std::regex(R"(OK -- \S+ \S+ -- \d+ -- HTTP/1\.\d 200 OK\n)")))
      << result.Output;
}

TEST_F(EngineModes, CheckOfUnknownNameExitsTwo) {
  WriteItems("[web]\r\nServiceType=0\r\nHost=" + DeadUrl() + "\r\n");
  const auto result = Check("webb");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Output, "No monitoring item named webb\n");
}

}  // namespace
