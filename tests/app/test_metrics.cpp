// --metrics with the real program and the real Prometheus: Debian's
// prometheus scrapes `ostravue --headless --metrics` every second and its
// query API shows one ostravue_up series per running item; promtool accepts
// a scrape and the configuration and rules of docs/prometheus/; a port in use
// ends the program; an address beyond loopback is served with a warning.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/HttpClient.h"
#include "support/ChildProcess.h"
#include "support/LoopbackListener.h"
#include "support/NginxServer.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

// The body of a GET, or nullopt when the server does not answer 2xx.
std::optional<std::string> Get(const std::string& url) {
  // HttpRequest throws EHttpError, which is caught here to give nullopt. Any other exception type
  // propagates out of Get.
  net::THttpRequest request;
  request.Method = net::THttpMethod::Get;
  request.Url = url;
  try {
    return net::HttpRequest(request).Body;
  } catch (const net::EHttpError&) {
    return std::nullopt;
  }
}

// Polls `probe` every 200 ms until it holds (60 s at most).
bool WaitFor(const std::function<bool()>& probe) {
  // The probe runs before each sleep, so a condition that already holds returns at once. After 60
  // s of failed probes the result is false.
  for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(200ms))
    if (probe()) return true;
  return false;
}

// The URL that "Serving metrics on URL" names on the program's stderr.
std::string ServedUrl(ChildProcess& program) {
  std::smatch m;
  std::string output;
  // m points into output, which is why output lives outside the lambda. WaitFor's result is
  // ignored: on timeout m stays empty and ServedUrl returns "", which the callers assert against.
  WaitFor([&] {
    output = program.Output();
    return std::regex_search(output, m, std::regex("Serving metrics on (http://\\S+)\n"));
  });
  return m.empty() ? "" : m[1].str();
}

std::string Promtool() {
  const std::string promtool = testsupport::FindProgram({"promtool"});
  // This is EXPECT, not ASSERT: a missing promtool marks the test failed but still returns the
  // empty path, and the command run with it then fails as well.
  EXPECT_FALSE(promtool.empty()) << "promtool is missing: bash scripts/install-deps.sh";
  return promtool;
}

// item label -> value of each series of an instant vector, from Prometheus'
// JSON answer (label values here hold no braces).
std::map<std::string, std::string> SeriesByItem(const std::string& json) {
  std::map<std::string, std::string> series;
  // For each {"metric":{...},"value":[time,"v"]} object, sample captures the label set and the
  // value string. The label part stops at the first closing brace, which is why label values must
  // hold no braces.
  const std::regex sample(R"re(\{"metric":\{([^}]*)\},"value":\[[0-9.]+,"([^"]*)"\]\})re");
  const std::regex item(R"re("item":"((?:[^"\\]|\\.)*)")re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), sample);
       it != std::sregex_iterator(); ++it) {
    const std::string labels = (*it)[1];
    std::smatch name;
    // A series without an item label is skipped, and a later series with the same item overwrites
    // an earlier one.
    if (std::regex_search(labels, name, item)) series[name[1]] = (*it)[2];
  }
  return series;
}

class PrometheusScrape : public ::testing::Test {
 protected:
  // Four items are written. web and the one with quotes and a backslash in its name point at
  // Nginx, closed points at a free port, and all three run from start-up every second. orders is a
  // ServiceType 7 item with RunOnStartUp=0, whose connection string holds a PWD.
  void SetUp() override {
    std::filesystem::create_directories(Root / "Ostravue/logs");
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testsupport::FreeTcpPort()) + "/";
    WriteTextFile(Root / "Ostravue/MonitorItems.txt",
                  "[web]\r\nServiceType=0\r\nHost=" + Nginx.HttpUrl("/") +
                      "\r\nRunOnStartUp=1\r\nInterval=1\r\n"
                      "[closed]\r\nServiceType=0\r\nHost=" +
                      closed +
                      "\r\nRunOnStartUp=1\r\nInterval=1\r\n"
                      "[say \"hi\" \\ there]\r\nServiceType=0\r\nHost=" +
                      Nginx.HttpUrl("/") +
                      "\r\nRunOnStartUp=1\r\nInterval=1\r\n"
                      "[orders]\r\nServiceType=7\r\nHost=Driver=SQLite3;Database=/srv/o.db;"
                      "PWD=hunter2\r\nRunOnStartUp=0\r\n");
    // LocalNet No1 points at Nginx with Interval=1. The ostravue_internet_connection query below
    // expects this to give the value 1.
    WriteTextFile(Root / "Ostravue/TamrelOptions.txt",
                  "[LocalNet]\r\nNo1=" + Nginx.HttpUrl("/") + "\r\nInterval=1\r\n");
  }

  testsupport::NginxServer Nginx;
  TempDir Root{"ostravue-metrics"};
};

TEST_F(PrometheusScrape, OneUpSeriesPerRunningItemWithItsVerdict) {
  ChildProcess program(
      {OSTRAVUE_BINARY, "--data-dir", Root.Path(), "--headless", "--metrics", "127.0.0.1:0"});
  const std::string url = ServedUrl(program);
  ASSERT_FALSE(url.empty()) << program.Output();
  const std::string target = url.substr(7, url.find("/metrics") - 7);

  TempDir prom("ostravue-prometheus");
  // One-second scrape and evaluation intervals keep the wait for the first samples short.
  WriteTextFile(prom / "prometheus.yml",
                "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                "scrape_configs:\n  - job_name: ostravue\n    static_configs:\n"
                "      - targets: [\"" +
                    target + "\"]\n");
  const int port = testsupport::FreeTcpPort();
  const std::string prometheus = testsupport::FindProgram({"prometheus"});
  ASSERT_FALSE(prometheus.empty()) << "prometheus is missing: bash scripts/install-deps.sh";
  // Prometheus keeps its storage inside the temporary folder, so each run starts empty. Log level
  // warn keeps its output short for the failure message.
  ChildProcess server({prometheus, "--config.file=" + (prom / "prometheus.yml"),
                       "--storage.tsdb.path=" + (prom / "data"),
                       "--web.listen-address=127.0.0.1:" + std::to_string(port),
                       "--log.level=warn"});
  const std::string api = "http://127.0.0.1:" + std::to_string(port) + "/api/v1/query?query=";

  // Running items only: the stopped database item has no series.
  const std::map<std::string, std::string> expected = {
      {"web", "1"}, {"closed", "0"}, {R"(say \"hi\" \\ there)", "1"}};
  std::map<std::string, std::string> up;
  // Polls the query API until the ostravue_up series, keyed by item, equal expected exactly. While
  // Get gives nullopt, up keeps its last value.
  const bool scraped = WaitFor([&] {
    const auto json = Get(api + "ostravue_up");
    if (json) up = SeriesByItem(*json);
    return up == expected;
  });
  EXPECT_TRUE(scraped) << "prometheus output:\n" << server.Output();
  // The comparison is repeated so that a timeout shows which series differ.
  EXPECT_EQ(up, expected);

  std::string internet;
  EXPECT_TRUE(WaitFor([&] {
    internet = Get(api + "ostravue_internet_connection").value_or("");
    // The value comes after the timestamp inside "value":[...]. Finding ,"1"]} means a sample
    // whose value is the string "1".
    return internet.find(R"("value":[)") != std::string::npos &&
           internet.find(R"(,"1"]})") != std::string::npos;
  })) << internet;

  // The scrape itself: Prometheus' linter has nothing to say, and the
  // password of the connection string is not in it.
  const auto page = Get(url);
  ASSERT_TRUE(page);
  // The page must not contain the password. The orders item's target label must show the
  // connection string with its PWD value replaced by ****.
  EXPECT_EQ(page->find("hunter2"), std::string::npos);
  EXPECT_NE(page->find("target=\"Driver=SQLite3;Database=/srv/o.db;PWD=****\""), std::string::npos)
      << *page;
  WriteTextFile(prom / "scrape.txt", *page);
  testsupport::ChildOptions stdinScrape;
  // promtool check metrics reads the exposition from stdin, which is why the scrape is saved to a
  // file and passed as StdinFile.
  stdinScrape.StdinFile = prom / "scrape.txt";
  const auto lint = testsupport::RunCommand({Promtool(), "check", "metrics"}, stdinScrape);
  EXPECT_EQ(lint.ExitCode, 0) << lint.Output;
  // Empty output means no lint warnings, which exit 0 alone would not prove.
  EXPECT_EQ(lint.Output, "");

  // SIGTERM must end the program with exit 0.
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(10s), 0) << program.Output();
}

TEST(Metrics, PromtoolAcceptsTheConfigurationAndRulesOfTheDocs) {
  const std::string docs = std::string(OSTRAVUE_SOURCE_DIR) + "/docs/prometheus/";
  const auto config =
      testsupport::RunCommand({Promtool(), "check", "config", docs + "prometheus.yml"});
  EXPECT_EQ(config.ExitCode, 0) << config.Output;
  // The counts pin the docs: the configuration names one rule file, and that file holds three
  // rules.
  EXPECT_NE(config.Output.find("SUCCESS: 1 rule files found"), std::string::npos) << config.Output;
  const auto rules =
      testsupport::RunCommand({Promtool(), "check", "rules", docs + "ostravue-rules.yml"});
  EXPECT_EQ(rules.ExitCode, 0) << rules.Output;
  EXPECT_NE(rules.Output.find("SUCCESS: 3 rules found"), std::string::npos) << rules.Output;
}

TEST(Metrics, APortInUseEndsTheProgramWithExit2) {
  TempDir root("ostravue-metrics");
  testsupport::LoopbackListener busy("busy port");
  const std::string address = "127.0.0.1:" + std::to_string(busy.Port());
  const auto result = testsupport::RunCommand(
      {OSTRAVUE_BINARY, "--data-dir", root.Path(), "--headless", "--metrics", address});
  EXPECT_EQ(result.ExitCode, 2);
  // The listener already holds the port, so the program cannot bind it. The whole output must be
  // this one line, and the exit code must be 2.
  EXPECT_EQ(result.Output, "Cannot serve metrics on " + address + ": Address already in use\n");
}

TEST(Metrics, AnAddressBeyondLoopbackIsServedWithAWarning) {
  TempDir root("ostravue-metrics");
  ChildProcess program(
      {OSTRAVUE_BINARY, "--data-dir", root.Path(), "--headless", "--metrics", "0.0.0.0:0"});
  const std::string url = ServedUrl(program);
  ASSERT_FALSE(url.empty()) << program.Output();
  EXPECT_NE(program.Output().find("Warning: the metrics endpoint on 0.0.0.0:0 has no "
                                  "authentication: anyone who can reach it can read every "
                                  "item's name and target\n"),
            std::string::npos)
      << program.Output();
  const std::string port =
      url.substr(url.rfind(':') + 1, url.find("/metrics") - url.rfind(':') - 1);
  const auto page = Get("http://127.0.0.1:" + port + "/metrics");
  ASSERT_TRUE(page);
  // This data folder holds no items, so the build_info series is what shows that a real metrics
  // page came back.
  EXPECT_NE(page->find("ostravue_build_info{version=\""), std::string::npos);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(10s), 0) << program.Output();
}

}  // namespace
