// ostravue --report: the HTML report of a log range from the command line,
// with its messages and exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDataFolder.h"

namespace {

using testsupport::CommandResult;
using testsupport::RunCommand;

// The Web Shop log has four valid checks 30 seconds apart, one of them an Error whose description
// is a script tag. It also has one damaged line, which --report skips and counts.
class ReportModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data.WriteFile("MonitorItems.txt",
                   "[Web Shop]\r\nServiceType=1\r\nHost=https://shop.example.com/\r\n"
                   "Interval=30\r\n");
    Data.WriteFile("logs/Web Shop.txt",
                   "OK -- 2026-12-13 10:00:00 -- 120 -- HTTP/1.1 200 OK\r\n"
                   "Error -- 2026-12-13 10:00:30 -- 80 -- <script>alert(1)</script>\r\n"
                   "this line was damaged\r\n"
                   "OK -- 2026-12-13 10:01:00 -- 100 -- HTTP/1.1 200 OK\r\n"
                   "OK -- 2026-12-13 10:01:30 -- 90 -- HTTP/1.1 200 OK\r\n");
  }
  // Every run gets the binary and a --data-dir pointing at the fixture's folder in front of the
  // test's arguments.
  CommandResult Report(std::vector<std::string> args) {
    std::vector<std::string> argv = {OSTRAVUE_BINARY, "--data-dir", Data.Root()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
  }
  // The report path sits in a folder apart from the data folder, and nothing exists there until
  // --report writes it.
  std::string Out() const { return Dir / "report.htm"; }

  TempDataFolder Data;
  testsupport::TempDir Dir{"ostravue-report"};
};

TEST_F(ReportModeTest, WritesTheReportOfTheRangeWithBothEndsIncluded) {
  // The item is named in lower case and is still found. The range 10:00:30 to 10:01:00 takes in
  // both ends: the Error at 10:00:30 and the OK at 10:01:00. That gives 2 checks and 1 failure.
  const CommandResult r = Report({"--report", "web shop", "--from", "2026-12-13 10:00:30", "--to",
                                  "2026-12-13 10:01:00", "--out", Out()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  // On success the skipped-line notice is the only output.
  EXPECT_EQ(r.Output, "Skipped 1 unreadable log lines\n");
  const std::string html = testsupport::ReadTextFile(Out());
  EXPECT_NE(html.find("<th>Monitoring times</th><td>2</td>"), std::string::npos);
  EXPECT_NE(html.find("<th>Failed times</th><td>1</td>"), std::string::npos);
  EXPECT_NE(html.find("<th>Check interval</th><td>30 sec.</td>"), std::string::npos);
  EXPECT_NE(html.find("2026-12-13 10:00:30 - 2026-12-13 10:01:00"), std::string::npos);
  EXPECT_NE(html.find("<h1>Web Shop</h1>"), std::string::npos);
  EXPECT_NE(html.find("HTTPS"), std::string::npos);
  EXPECT_NE(html.find("<svg"), std::string::npos);
  // Failure detail is off by default: no failure table.
  EXPECT_EQ(html.find("Failed checks"), std::string::npos);
  // The Error's description is a script tag, and no raw <script> may reach the HTML.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  // The file must end with "</html>", a newline, and then a CRLF, byte for byte.
  EXPECT_TRUE(html.ends_with("</html>\n\r\n"));
}

TEST_F(ReportModeTest, WithoutARangeTheWholeLogIsReported) {
  // With no --from or --to, all four readable entries count, and the range shown runs from the
  // first entry, 10:00:00, to the last, 10:01:30.
  const CommandResult r = Report({"--report", "Web Shop", "--out", Out()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  const std::string html = testsupport::ReadTextFile(Out());
  EXPECT_NE(html.find("<th>Monitoring times</th><td>4</td>"), std::string::npos);
  EXPECT_NE(html.find("2026-12-13 10:00:00 - 2026-12-13 10:01:30"), std::string::npos);
}

TEST_F(ReportModeTest, FailureDetailOptionAddsTheFailedChecks) {
  // FailureDetail=1 under [Report] turns on the failure table.
  Data.WriteFile("TamrelOptions.txt", "[Report]\r\nFailureDetail=1\r\n");
  // With date-only bounds, 2026-12-13 to 2026-12-14 covers all four entries.
  const CommandResult r = Report({"--report", "Web Shop", "--from", "2026-12-13", "--to",
                                  "2026-12-14", "--out", Out()});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const std::string html = testsupport::ReadTextFile(Out());
  EXPECT_NE(html.find("<th>Monitoring times</th><td>4</td>"), std::string::npos);
  EXPECT_NE(html.find("Failed checks"), std::string::npos);
  // In the failure table the script description appears escaped, inside a white cell.
  EXPECT_NE(html.find("<td bgcolor=\"#FFFFFF\">&lt;script&gt;alert(1)&lt;/script&gt;</td>"),
            std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
}

TEST_F(ReportModeTest, RefusesWithAReasonAndExitCodeTwo) {
  // The items are rewritten: Web Shop keeps its log, while Quiet has none.
  Data.WriteFile("MonitorItems.txt",
                 "[Web Shop]\r\nServiceType=1\r\n[Quiet]\r\nServiceType=5\r\n");
  const std::string quietLog = Data.Logs() + "/Quiet.txt";
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"--report", "Nobody", "--from", "2026-12-13", "--to", "2026-12-14", "--out", Out()},
       "No monitoring item named Nobody\n"},
      {{"--report", "quiet", "--from", "2026-12-13", "--to", "2026-12-14", "--out", Out()},
       "Log file " + quietLog + " does not exist!\n"},
      {{"--report", "Web Shop", "--from", "13.12.2026", "--to", "2026-12-14", "--out", Out()},
       "Invalid time \"13.12.2026\": expected yyyy-mm-dd[ hh:nn:ss]\n"},
      {{"--report", "Web Shop", "--from", "2026-12-13", "--to", "2026-12-14 25:00", "--out", Out()},
       "Invalid time \"2026-12-14 25:00\": expected yyyy-mm-dd[ hh:nn:ss]\n"},
  };
  // Each refusal must print exactly its one line and exit 2. The cases are: an unknown name;
  // "quiet", which is found as Quiet but has no log; and two times that do not fit yyyy-mm-dd[
  // hh:nn:ss].
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    const CommandResult r = Report(c.Args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Output, c.Message);
  }
  // Leaving out --out is a usage error: the usage text and exit 2. The report path must read back
  // as "".
  const CommandResult noOut = Report({"--report", "Web Shop", "--from", "2026-12-13", "--to", "2026-12-14"});
  EXPECT_EQ(noOut.ExitCode, 2);
  EXPECT_NE(noOut.Output.find("usage: ostravue"), std::string::npos) << noOut.Output;
  EXPECT_EQ(testsupport::ReadTextFile(Out()), "");
}

TEST_F(ReportModeTest, UnwritableOutputIsReported) {
  // The missing/ folder does not exist, so the file cannot be created, and the run must exit 2
  // with a "Cannot create file" message.
  const CommandResult r = Report({"--report", "Web Shop", "--from", "2026-12-13", "--to",
                                  "2026-12-14", "--out", Dir / "missing/report.htm"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Output.find("Cannot create file"), std::string::npos) << r.Output;
}

}  // namespace
