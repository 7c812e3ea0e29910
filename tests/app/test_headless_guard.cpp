// ostravue --headless with the connectivity guard: with "Stop" set and both
// reference addresses failing it pauses its running items and says so; when
// one address answers again it resumes them. The reference items print no
// check line; each state text is printed once when it changes.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/NginxServer.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::TempDir;
using testsupport::WriteTextFile;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr const char* kChecking = "Initializing internet connection check\n";
constexpr const char* kPaused = "Internet connection error, all monitoring paused\n";
constexpr const char* kOk = "Internet connection OK\n";

std::size_t Count(const std::string& text, const std::string& what, std::size_t from = 0) {
  std::size_t n = 0;
  for (auto at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Polls the program's output until `done` holds; the output then.
std::string WaitForOutput(ChildProcess& program, const std::function<bool(const std::string&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  std::string output = program.Output();
  while (!done(output) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    output = program.Output();
  }
  return output;
}

TEST(HeadlessGuard, PausesWhileBothReferencesFailAndResumesWhenOneAnswers) {
  testsupport::NginxServer nginx;
  const std::string page = nginx.DocumentRoot() + "/reference.html";  // missing: 404
  const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::FreeTcpPort()) + "/";
  TempDir root{"ostravue-headless-guard"};
  std::filesystem::create_directories(root / "Ostravue/logs");
  WriteTextFile(root / "Ostravue/MonitorItems.txt",
                "[web]\r\nServiceType=0\r\nHost=" + nginx.HttpUrl("/") +
                    "\r\nRunOnStartUp=1\r\nInterval=1\r\n");
  WriteTextFile(root / "Ostravue/TamrelOptions.txt",
                "[LocalNet]\r\nNo1=" + closed + "\r\nNo2=" + nginx.HttpUrl("/reference.html") +
                    "\r\nStop=1\r\nInterval=1\r\n");

  ChildProcess program({OSTRAVUE_BINARY, "--data-dir", root.Path(), "--headless"});
  std::string output = WaitForOutput(program, [](const std::string& o) {
    return o.find(kPaused) != std::string::npos;
  });
  const auto pausedAt = output.find(kPaused);
  ASSERT_NE(pausedAt, std::string::npos) << output;
  EXPECT_EQ(output.find(kChecking), 0u) << output;

  // Paused: at most a check that was already running still reports.
  const std::size_t linesAtPause = Count(output, "web -- ");
  std::this_thread::sleep_for(3s);
  output = program.Output();
  EXPECT_LE(Count(output, "web -- "), linesAtPause + 1) << output;
  EXPECT_EQ(Count(output, kPaused), 1u) << "the text is printed only when it changes\n" << output;

  WriteTextFile(page, "up\n");
  output = WaitForOutput(program, [&](const std::string& o) {
    const auto okAt = o.find(kOk, pausedAt);
    return okAt != std::string::npos && o.find("web -- OK -- ", okAt) != std::string::npos;
  });
  const auto okAt = output.find(kOk, pausedAt);
  ASSERT_NE(okAt, std::string::npos) << output;
  EXPECT_NE(output.find("web -- OK -- ", okAt), std::string::npos)
      << "the item did not resume\n" << output;
  EXPECT_THAT(output, Not(HasSubstr("LocalNet"))) << "reference items print no check line";

  EXPECT_EQ(program.Stop(), 0) << program.Output();
}

}  // namespace
