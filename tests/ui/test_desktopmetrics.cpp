// --metrics in the desktop program: an address that cannot be served is
// said in a warning box and ends the program; one that can is served, and
// where (with the warning beyond loopback) goes to the message log.
#include "ui/DesktopMetrics.h"

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "net/HttpClient.h"
#include "support/LoopbackListener.h"

namespace {

TEST(DesktopMetrics, APortInUseIsSaidInABoxAndEndsTheProgram) {
  testsupport::LoopbackListener busy("busy port");
  TMetricsAddress address;
  address.Port = busy.Port();
  uitest::RecordingPrompts prompts;
  const ui::TDesktopMetrics metrics = ui::StartDesktopMetrics(address, "9.9.9", prompts);
  EXPECT_EQ(metrics.ExitCode, 2);
  EXPECT_EQ(metrics.Endpoint, nullptr);
  ASSERT_EQ(prompts.Boxes.size(), 1u);
  EXPECT_EQ(prompts.Boxes[0].Kind, "warning");
  EXPECT_EQ(prompts.Boxes[0].Text, "Cannot serve metrics on 127.0.0.1:" +
                                       std::to_string(busy.Port()) + ": Address already in use");
}

TEST(DesktopMetrics, ServesAndSaysWhereWithoutABox) {
  uitest::RecordingPrompts prompts;
  const ui::TDesktopMetrics none = ui::StartDesktopMetrics(std::nullopt, "9.9.9", prompts);
  EXPECT_EQ(none.Endpoint, nullptr);
  EXPECT_EQ(none.ExitCode, 0);
  EXPECT_EQ(none.Notice, "");

  TMetricsAddress everywhere;
  everywhere.Host = "0.0.0.0";
  const ui::TDesktopMetrics metrics = ui::StartDesktopMetrics(everywhere, "9.9.9", prompts);
  EXPECT_TRUE(prompts.Boxes.empty());
  EXPECT_EQ(metrics.ExitCode, 0);
  ASSERT_NE(metrics.Endpoint, nullptr);
  const int port = metrics.Endpoint->Server().Port();
  EXPECT_EQ(metrics.Notice,
            "Serving metrics on http://0.0.0.0:" + std::to_string(port) +
                "/metrics\nWarning: the metrics endpoint on 0.0.0.0:0 has no authentication: "
                "anyone who can reach it can read every item's name and target");
  net::THttpRequest request;
  request.Method = net::THttpMethod::Get;
  request.Url = "http://127.0.0.1:" + std::to_string(port) + "/metrics";
  EXPECT_NE(net::HttpRequest(request).Body.find("ostravue_build_info{version=\"9.9.9\"} 1\n"),
            std::string::npos);
}

}  // namespace
