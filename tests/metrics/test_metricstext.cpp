// The exposition text: the whole page of a few items, which series appear
// in which state, label escaping, and Prometheus' own parser on the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metrics/MetricsText.h"
#include "support/ChildProcess.h"
#include "support/RegisteredKinds.h"

namespace {

// The expected output maps state 0 to running, 1 to stopped and 2 to paused, and service types 0,
// 5, 6 and 7 to the kinds HTTP, PING, DNS and Database.
TMetricsItem Item(const char* name, int serviceType, const char* host, std::uint8_t state) {
  TMetricsItem item;
  item.Name = name;
  item.ServiceType = serviceType;
  item.Host = host;
  item.State = state;
  return item;
}

// Sets the counters and the last check's status, duration in seconds and start time in Unix
// seconds.
TMetricsItem Checked(TMetricsItem item, std::uint64_t checks, std::uint64_t failures,
                     std::uint8_t lastStatus, double duration, double timestamp) {
  item.Checks = checks;
  item.Failures = failures;
  item.LastStatus = lastStatus;
  item.LastDurationSeconds = duration;
  item.LastCheckUnixSeconds = timestamp;
  return item;
}

// A running web item whose last check passed, a paused ping item with an
// awkward name whose last check failed, a stopped database item whose
// connection string holds a password, and a running item not checked yet.
TMetricsPage FourItems() {
  TMetricsPage page;
  page.Items = {
      Checked(Item("web", 0, "http://127.0.0.1:8080/", 0), 3, 1, 0, 0.125, 1797168615.25),
      Checked(Item("say \"hi\"\nC:\\dir", 5, "10.0.0.1", 2), 2, 2, 1, 4, 1797168600),
      Checked(Item("orders", 7, "Driver=PostgreSQL Unicode;Server=db;UID=monitor;PWD=s3cret;", 1),
              1, 0, 0, 0.002, 1797168000),
      Item("new", 6, "127.0.0.2", 0),
  };
  // Set to true so the internet-connection family appears; a page that never sets it leaves that
  // family out.
  page.InternetConnection = true;
  page.MailFailures = 2;
  page.Version = "0.1.0";
  return page;
}

// ostravue_up lists only web and ping: db is stopped and "new" has never checked. Duration and
// timestamp cover every item that has checked, stopped ones too. The counters cover all four, and
// item_state gives each item three rows with a single 1. Families keep this fixed order.
TEST(MetricsText, WritesEveryFamilyOfAFewItems) {
  // Raw strings, so the escaped quote, newline and backslashes appear exactly as the page must
  // write them.
  const std::string web = R"(item="web",kind="HTTP",target="http://127.0.0.1:8080/")";
  const std::string ping = R"(item="say \"hi\"\nC:\\dir",kind="PING",target="10.0.0.1")";
  const std::string db =
      R"(item="orders",kind="Database",target="Driver=PostgreSQL Unicode;Server=db;UID=monitor;PWD=****;")";
  const std::string fresh = R"(item="new",kind="DNS",target="127.0.0.2")";
  const std::string expected =
      "# HELP ostravue_up 1 when the item's last check was OK, 0 when it was an Error. Only for "
      "running or paused items that have checked at least once.\n"
      "# TYPE ostravue_up gauge\n"
      "ostravue_up{" +
      web +
      "} 1\n"
      "ostravue_up{" +
      ping +
      "} 0\n"
      "# HELP ostravue_check_duration_seconds How long the item's last check took.\n"
      "# TYPE ostravue_check_duration_seconds gauge\n"
      "ostravue_check_duration_seconds{" +
      web +
      "} 0.125\n"
      "ostravue_check_duration_seconds{" +
      ping +
      "} 4\n"
      "ostravue_check_duration_seconds{" +
      db +
      "} 0.002\n"
      "# HELP ostravue_last_check_timestamp_seconds When the item's last check began, in seconds "
      "since the Unix epoch.\n"
      "# TYPE ostravue_last_check_timestamp_seconds gauge\n"
      "ostravue_last_check_timestamp_seconds{" +
      web +
      "} 1797168615.25\n"
      "ostravue_last_check_timestamp_seconds{" +
      ping +
      "} 1797168600\n"
      "ostravue_last_check_timestamp_seconds{" +
      db +
      "} 1797168000\n"
      "# HELP ostravue_checks_total Checks of the item since it was created. A stop and a restart "
      "keep counting; an edit creates a new item, which starts at 0.\n"
      "# TYPE ostravue_checks_total counter\n"
      "ostravue_checks_total{" +
      web +
      "} 3\n"
      "ostravue_checks_total{" +
      ping +
      "} 2\n"
      "ostravue_checks_total{" +
      db +
      "} 1\n"
      "ostravue_checks_total{" +
      fresh +
      "} 0\n"
      "# HELP ostravue_check_failures_total Failed checks of the item since it was created. A "
      "stop and a restart keep counting; an edit creates a new item, which starts at 0.\n"
      "# TYPE ostravue_check_failures_total counter\n"
      "ostravue_check_failures_total{" +
      web +
      "} 1\n"
      "ostravue_check_failures_total{" +
      ping +
      "} 2\n"
      "ostravue_check_failures_total{" +
      db +
      "} 0\n"
      "ostravue_check_failures_total{" +
      fresh +
      "} 0\n"
      "# HELP ostravue_item_state Run state of the item: 1 for its current state, 0 for the "
      "other two.\n"
      "# TYPE ostravue_item_state gauge\n"
      "ostravue_item_state{" +
      web +
      ",state=\"running\"} 1\n"
      "ostravue_item_state{" +
      web +
      ",state=\"stopped\"} 0\n"
      "ostravue_item_state{" +
      web +
      ",state=\"paused\"} 0\n"
      "ostravue_item_state{" +
      ping +
      ",state=\"running\"} 0\n"
      "ostravue_item_state{" +
      ping +
      ",state=\"stopped\"} 0\n"
      "ostravue_item_state{" +
      ping +
      ",state=\"paused\"} 1\n"
      "ostravue_item_state{" +
      db +
      ",state=\"running\"} 0\n"
      "ostravue_item_state{" +
      db +
      ",state=\"stopped\"} 1\n"
      "ostravue_item_state{" +
      db +
      ",state=\"paused\"} 0\n"
      "ostravue_item_state{" +
      fresh +
      ",state=\"running\"} 1\n"
      "ostravue_item_state{" +
      fresh +
      ",state=\"stopped\"} 0\n"
      "ostravue_item_state{" +
      fresh +
      ",state=\"paused\"} 0\n"
      "# HELP ostravue_internet_connection 1 while a reference address of the connectivity guard "
      "answers, 0 when all of them fail. Absent when no reference address is set.\n"
      "# TYPE ostravue_internet_connection gauge\n"
      "ostravue_internet_connection 1\n"
      "# HELP ostravue_mail_failures_total Alert and report mails that could not be sent since "
      "the program started.\n"
      "# TYPE ostravue_mail_failures_total counter\n"
      "ostravue_mail_failures_total 2\n"
      "# HELP ostravue_build_info The running version of Ostravue; always 1.\n"
      "# TYPE ostravue_build_info gauge\n"
      "ostravue_build_info{version=\"0.1.0\"} 1\n";
  const std::string page = FormatMetricsPage(FourItems());
  EXPECT_EQ(page, expected);
  // The database password appears only as **** in the target label.
  EXPECT_EQ(page.find("s3cret"), std::string::npos);
}

// A default page carries no verdict, so no internet_connection line is written; false writes 0
// rather than dropping the series.
TEST(MetricsText, InternetConnectionIsAbsentWithoutAVerdict) {
  TMetricsPage page;
  page.Version = "0.1.0";
  EXPECT_EQ(FormatMetricsPage(page).find("\nostravue_internet_connection "), std::string::npos);
  page.InternetConnection = false;
  EXPECT_NE(FormatMetricsPage(page).find("\nostravue_internet_connection 0\n"), std::string::npos);
}

struct LabelCase {
  const char* Value;
  const char* Written;
};

class AppendLabelValueTest : public ::testing::TestWithParam<LabelCase> {};

// Appends the escaped value after the text already in out and adds no closing quote.
TEST_P(AppendLabelValueTest, EscapesAndKeepsOnlyValidUtf8) {
  std::string out = "x=\"";
  AppendLabelValue(out, GetParam().Value);
  EXPECT_EQ(out, std::string("x=\"") + GetParam().Written);
}

// Backslash, quote and newline are escaped, while tab and CR pass through unchanged. Well-formed
// multi-byte UTF-8 is kept. Each byte of an ill-formed sequence becomes one three-byte replacement
// sequence, so the four bytes beyond U+10FFFF give four replacements and the two cut-short bytes
// give two.
INSTANTIATE_TEST_SUITE_P(
    Labels, AppendLabelValueTest,
    ::testing::Values(LabelCase{"plain name", "plain name"},
                      LabelCase{"a\\b\"c\nd", "a\\\\b\\\"c\\nd"},
                      LabelCase{"tab\tand\rCR stay", "tab\tand\rCR stay"},
                      LabelCase{"\xE7\x9B\x91\xE6\x8E\xA7 \xF0\x9F\x93\x88",
                                "\xE7\x9B\x91\xE6\x8E\xA7 \xF0\x9F\x93\x88"},
                      LabelCase{"Latin-1 caf\xE9!", "Latin-1 caf\xEF\xBF\xBD!"},
                      LabelCase{"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
                      LabelCase{"surrogate \xED\xA0\x80",
                                "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      LabelCase{"beyond U+10FFFF \xF4\x90\x80\x80",
                                "beyond U+10FFFF \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      LabelCase{"cut short \xE7\x9B", "cut short \xEF\xBF\xBD\xEF\xBF\xBD"}));

// Prometheus' own tool parses and lints the page, names with every
// character that needs escaping included.
TEST(MetricsText, PromtoolAcceptsThePage) {
  // An empty result means promtool was not found; the test then fails rather than being skipped.
  const std::string promtool = testsupport::FindProgram({"promtool"});
  ASSERT_FALSE(promtool.empty()) << "promtool is missing: bash scripts/install-deps.sh";
  testsupport::TempDir dir("ostravue-metrics");
  TMetricsPage page = FourItems();
  // Adds a name with a lone non-UTF-8 byte, a backslash and a quote, and a URL target with user
  // and password, so escaping, byte replacement and masking all reach the parser.
  page.Items.push_back(Item("caf\xE9 \\ \"", 1, "https://u:p@h/", 0));
  testsupport::WriteTextFile(dir / "page.txt", FormatMetricsPage(page));
  testsupport::ChildOptions options;
  options.StdinFile = dir / "page.txt";
  // "check metrics" reads the page from stdin; exit code 0 with no output means it parsed and
  // raised no lint remarks.
  const auto result = testsupport::RunCommand({promtool, "check", "metrics"}, options);
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(result.Output, "") << "promtool has remarks on the page";
}

}  // namespace
