// ostravue --headless and --check as scripts use them: the check lines on
// stdout, the end within two seconds of SIGTERM, the reload on SIGHUP, one
// program per data folder, and the exit codes of --check.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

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

// The check times (seconds since the epoch, local) of item NAME's lines
// from offset `from` of the output on.
std::vector<std::time_t> CheckTimes(const std::string& output, const std::string& name,
                                    std::size_t from = 0) {
  std::vector<std::time_t> times;
  const std::regex line("(?:^|\n)" + name + R"( -- \w+ -- (\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d) -- )");
  for (auto it = std::sregex_iterator(output.begin() + static_cast<std::ptrdiff_t>(from),
                                      output.end(), line);
       it != std::sregex_iterator(); ++it) {
    std::tm tm{};
    tm.tm_year = std::stoi((*it)[1]) - 1900;
    tm.tm_mon = std::stoi((*it)[2]) - 1;
    tm.tm_mday = std::stoi((*it)[3]);
    tm.tm_hour = std::stoi((*it)[4]);
    tm.tm_min = std::stoi((*it)[5]);
    tm.tm_sec = std::stoi((*it)[6]);
    tm.tm_isdst = -1;
    times.push_back(std::mktime(&tm));
  }
  return times;
}

TEST_F(EngineModes, SighupKeepsAnUnchangedItemCheckingWithoutAGap) {
  // Every item checks each second, so a stop shows as a gap in its lines.
  const std::string settings = "]\r\nServiceType=0\r\nHost=" + DeadUrl() +
                               "\r\nRunOnStartUp=1\r\nInterval=1\r\n";
  WriteItems("[kept" + settings + "[removed" + settings);
  auto program = Headless();
  ASSERT_TRUE(WaitForOutput(*program, [](const std::string& out) {
    return CheckLines(out, "kept") >= 2 && CheckLines(out, "removed") >= 2;
  })) << program->Output();

  WriteItems("[kept" + settings + "[added" + settings);
  program->Signal(SIGHUP);
  const std::string reloaded = "Configuration reloaded: 1 kept, 0 replaced, 1 added, 1 removed\n";
  ASSERT_TRUE(WaitForOutput(*program, [&](const std::string& out) {
    return out.find(reloaded) != std::string::npos;
  })) << program->Output();

  // A broken items file: nothing changes, the items go on.
  const std::string items = Root / "Ostravue/MonitorItems.txt";
  std::filesystem::remove(items);
  std::filesystem::create_directory(items);
  program->Signal(SIGHUP);
  ASSERT_TRUE(WaitForOutput(*program, [](const std::string& out) {
    return out.find("Configuration not reloaded: ") != std::string::npos;
  })) << program->Output();
  const std::size_t brokenAt = program->Output().find("Configuration not reloaded: ");
  EXPECT_TRUE(WaitForOutput(*program, [&](const std::string& out) {
    return CheckTimes(out, "kept", brokenAt).size() >= 3 &&
           CheckTimes(out, "added", brokenAt).size() >= 3;
  })) << program->Output();

  program->Signal(SIGTERM);
  ASSERT_TRUE(program->Wait(2s).has_value()) << "still running 2 s after SIGTERM";
  const std::string output = program->Output();
  const std::size_t reloadedAt = output.find(reloaded);
  // A stop is a request: a check already under way may still print its
  // line, but no check starts after it (the run went on for 3 s more).
  EXPECT_LE(CheckTimes(output, "removed", reloadedAt).size(), 1U) << output;
  // The kept item's checks go on through both reloads at their interval,
  // with a few seconds of slack for a loaded machine.
  const auto kept = CheckTimes(output, "kept");
  ASSERT_GE(kept.size(), 5U) << output;
  for (std::size_t i = 1; i < kept.size(); ++i)
    EXPECT_LE(kept[i] - kept[i - 1], 4) << "a gap before kept's check " << i << "\n" << output;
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
