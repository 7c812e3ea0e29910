// Filling the report template: placeholders in any letter case, the failure
// table and its exact-case markers, escaping, the chart, the template file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/HtmlReport.h"
#include "history/RangeStatistics.h"
#include "history/ReportChart.h"
#include "support/ChildProcess.h"
#include "support/RegisteredKinds.h"

namespace {

TDateTime At(const char* text) { return *TryStrToDateTime(text); }

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class HtmlReportTest : public ::testing::Test {
 protected:
  void Collect(const std::vector<TstatusInfo>& records) {
    THistoryScratchItem scratch;
    ASSERT_TRUE(CollectRange(records, RangeStart, RangeEnd, scratch));
    Range = scratch.TakeSnapshot();
  }
  std::string Build(std::string_view text, bool failureDetail = false) {
    return BuildHtmlReport(text, Item, RangeStart, RangeEnd, Range, failureDetail);
  }

  TReportItem Item{"Web Shop", 1, "https://shop.example.com/health", 60};
  TDateTime RangeStart = At("2026-12-13 10:00:00");
  TDateTime RangeEnd = At("2026-12-14 12:00:00");
  TMonitorSnapshot Range;  // no checks until Collect
  std::vector<TstatusInfo> Records = {
      {At("2026-12-13 10:00:00"), 0, 120, "HTTP/1.1 200 OK"},
      {At("2026-12-13 10:01:00"), 1, 80, "Connection refused"},
      {At("2026-12-14 11:02:03"), 0, 100, "HTTP/1.1 200 OK"},
  };
};

TEST_F(HtmlReportTest, ReplacesEveryPlaceholderInAnyLetterCase) {
  Collect(Records);
  struct Case {
    const char* Placeholder;
    const char* Value;
  } cases[] = {
      {"[Report Time]", "2026-12-13 10:00:00 - 2026-12-14 12:00:00"},
      {"[report time]", "2026-12-13 10:00:00 - 2026-12-14 12:00:00"},
      {"[itemname]", "Web Shop"},
      {"[ITEMNAME]", "Web Shop"},
      {"[ServiceType]", "HTTPS"},
      {"[HOST]", "https://shop.example.com/health"},
      {"[Interval]", "60 sec."},
      {"[MonitoringStart]", "2026-12-13 10:00:00"},
      {"[elapsedtime]", "1Day(s) 01: 02: 03"},
      {"[LastTaken]", "100 (ms)"},
      {"[AvgTaken]", "100.00 (ms)"},
      {"[MinTaken]", "80 (ms)"},
      {"[MaxTaken]", "120 (ms)"},
      {"[MonitoringTimes]", "3"},
      {"[FailedTimes]", "1"},
      {"[failurerate]", "33.3333%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Placeholder);
    EXPECT_EQ(Build(std::string("<td>") + c.Placeholder + "</td>"),
              std::string("<td>") + c.Value + "</td>");
  }
  EXPECT_EQ(Build("[ItemName] and [itemName] again"), "Web Shop and Web Shop again");
  EXPECT_EQ(Build("[Unknown] [ItemName"), "[Unknown] [ItemName");
}

TEST_F(HtmlReportTest, EmptyRangeShowsZeroCountsTheInitialMinimumAndDayZero) {
  Collect({});
  EXPECT_EQ(Build("[MonitoringTimes]|[FailedTimes]|[MinTaken]|[MaxTaken]|[MonitoringStart]|"
                  "[ElapsedTime]|[AvgTaken]|[FailureRate]"),
            "0|0|999999 (ms)|0 (ms)|1899-12-30|00: 00: 00|0.00 (ms)|0.0000%");
  EXPECT_NE(Build("[Chart]").find("No checks in this range"), std::string::npos);
}

TEST_F(HtmlReportTest, ShowsTheIntervalInSecondsAndEveryKindByName) {
  const char* names[] = {"HTTP", "HTTPS", "FTP", "SMTP", "POP3", "PING", "DNS", "Database"};
  for (int kind = 0; kind < 8; ++kind) {
    Item.ServiceType = kind;
    Item.Interval = 300;
    EXPECT_EQ(Build("[ServiceType] every [Interval]"), std::string(names[kind]) + " every 300 sec.");
  }
}

constexpr std::string_view DetailTemplate =
    "head\n[DetailTableStart]<table>\n[FailureDetail]</table>[DetailTableEnd]\ntail";

TEST_F(HtmlReportTest, FailureDetailOnListsTheFailedChecksAndDropsOnlyTheMarkers) {
  Collect(Records);
  EXPECT_EQ(Build(DetailTemplate, true),
            "head\n<table>\n"
            "<tr bgcolor=\"#FFFFFF\">\r\n"
            "<td bgcolor=\"#FFFFFF\">2026-12-13 10:01:00</td>\r\n"
            "<td bgcolor=\"#FFFFFF\"><font color=red>Error</font></td>\r\n"
            "<td bgcolor=\"#FFFFFF\">80 (ms)</td>\r\n"
            "<td bgcolor=\"#FFFFFF\">Connection refused</td>\r\n"
            "</tr>\r\n"
            "</table>\ntail");
}

TEST_F(HtmlReportTest, FailureDetailOffRemovesTheTableWithItsMarkers) {
  Collect(Records);
  EXPECT_EQ(Build(DetailTemplate, false), "head\n\ntail");
  // Without both markers nothing is removed.
  EXPECT_EQ(Build("a[DetailTableStart]b", false), "a[DetailTableStart]b");
  EXPECT_EQ(Build("a[DetailTableEnd]b[DetailTableStart]c", false),
            "a[DetailTableEnd]b[DetailTableStart]c");
}

TEST_F(HtmlReportTest, MarkersCountOnlyInExactCase) {
  Collect(Records);
  const std::string lower = "a[detailtablestart]b[DETAILTABLEEND]c";
  EXPECT_EQ(Build(lower, false), lower);
  EXPECT_EQ(Build(lower, true), lower);
  // The first exact-case pair is the table, whatever stands around it.
  EXPECT_EQ(Build("a[detailtablestart]b[DetailTableStart]c[DetailTableEnd]d", false),
            "a[detailtablestart]bd");
}

TEST_F(HtmlReportTest, EscapesEveryInsertedText) {
  Item.Name = "<b>Shop</b> & \"Co\" 'eu'";
  Item.Host = "http://x/?a=<script>";
  Collect({{At("2026-12-13 10:00:00"), 1, 5, "<script>alert('x')</script> & \"more\""}});
  const std::string report =
      Build("[ItemName]|[Host]|[DetailTableStart][FailureDetail][DetailTableEnd]|[Chart]", true);
  EXPECT_EQ(report.find("<script"), std::string::npos) << report;
  EXPECT_EQ(report.find("<b>"), std::string::npos);
  EXPECT_TRUE(report.starts_with("&lt;b&gt;Shop&lt;/b&gt; &amp; &quot;Co&quot; &#39;eu&#39;|"
                                 "http://x/?a=&lt;script&gt;|"));
  EXPECT_NE(report.find("<td bgcolor=\"#FFFFFF\">&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; "
                        "&amp; &quot;more&quot;</td>"),
            std::string::npos);
}

TEST_F(HtmlReportTest, InsertedTextIsNeverTakenForAPlaceholderOrMarker) {
  Item.Name = "[Host]";
  Collect({{At("2026-12-13 10:00:00"), 1, 5, "[DetailTableEnd] [ItemName]"}});
  EXPECT_EQ(Build("[ItemName]"), "[Host]");
  const std::string report = Build("[DetailTableStart]<[FailureDetail]>[DetailTableEnd]!", true);
  EXPECT_NE(report.find("[DetailTableEnd] [ItemName]</td>"), std::string::npos);
  EXPECT_TRUE(report.ends_with(">!"));
}

TEST_F(HtmlReportTest, ShowsNoPasswordOfTheTarget) {
  Item.ServiceType = 7;
  Item.Host = "Driver=PostgreSQL Unicode;Server=db;UID=monitor;PWD=s3cret;";
  EXPECT_EQ(Build("[Host]"), "Driver=PostgreSQL Unicode;Server=db;UID=monitor;PWD=****;");
}

TEST(ReportChart, DrawsOneBarPerCheckUpToTheLimit) {
  std::vector<TstatusInfo> results;
  for (int i = 0; i < 5; ++i) {
    results.push_back({At("2026-12-13 10:00:00") + i / 1440.0, i == 3 ? std::uint8_t{1} : std::uint8_t{0},
                       static_cast<std::uint32_t>(10 * (i + 1)), "x"});
  }
  const std::string svg = BuildTimeTakenChart(results);
  EXPECT_TRUE(svg.starts_with("<svg"));
  EXPECT_EQ(Count(svg, "<title>"), 5u);
  EXPECT_EQ(Count(svg, "fill=\"#d93025\"><title>"), 1u);
  EXPECT_NE(svg.find("<title>2026-12-13 10:03:00: 40 ms, Error</title>"), std::string::npos);
}

TEST(ReportChart, SharesALongRangeOutAndShowsTheLongestOfEachShare) {
  std::vector<TstatusInfo> results;
  for (int i = 0; i < 2500; ++i) {
    results.push_back({At("2026-12-13 10:00:00") + i / 86400.0, 0, 50, "fine"});
  }
  results[1234].TimeTaken = 9000;  // share 493 holds checks 1232..1234
  results[1234].Status = 1;
  const std::string svg = BuildTimeTakenChart(results);
  EXPECT_EQ(Count(svg, "<title>"), MaxReportChartBars);
  EXPECT_EQ(Count(svg, "fill=\"#d93025\"><title>"), 1u);
  EXPECT_NE(svg.find("<title>2026-12-13 10:20:32 to 2026-12-13 10:20:34: 3 checks, longest 9000 ms, "
                     "1 failed</title>"),
            std::string::npos);
}

TEST(ReportTemplate, ShippedTemplateHoldsEveryPlaceholderAndBothMarkers) {
  const std::string text = testsupport::ReadTextFile(std::string(OSTRAVUE_SOURCE_DIR) + "/data/report.html");
  for (std::string_view p : ReportPlaceholders) {
    EXPECT_NE(text.find(p), std::string::npos) << p;
  }
  for (std::string_view p : {FailureDetailPlaceholder, DetailTableStart, DetailTableEnd}) {
    EXPECT_EQ(Count(text, std::string(p)), 1u) << p;
  }
  // Filled in, nothing of the template's own syntax is left.
  const TMonitorSnapshot noChecks;
  for (bool detail : {false, true}) {
    const std::string report =
        BuildHtmlReport(text, {"Web", 0, "http://web/", 60}, 0, 1, noChecks, detail);
    EXPECT_EQ(report.find("[Chart]"), std::string::npos);
    EXPECT_EQ(report.find("[ItemName]"), std::string::npos);
    EXPECT_EQ(report.find("[Detail"), std::string::npos);
    EXPECT_EQ(report.find("[FailureDetail]"), std::string::npos);
    EXPECT_NE(report.find("http://web/"), std::string::npos);
  }
}

TEST(ReportTemplate, IsFoundInTheFirstFolderThatHoldsIt) {
  testsupport::TempDir first("ostravue-tpl");
  testsupport::TempDir second("ostravue-tpl");
  testsupport::WriteTextFile(second / "report.html", "<html></html>");
  EXPECT_EQ(FindReportTemplate({first.Path(), second.Path()}), second / "report.html");
  try {
    FindReportTemplate({first.Path()});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Report template " + (first / "report.html") + " does not exist!");
  }
}

TEST(SaveHtmlReport, WritesTheReportWithALineEnd) {
  testsupport::TempDir dir("ostravue-out");
  SaveHtmlReport(dir / "r.htm", "<html></html>");
  EXPECT_EQ(testsupport::ReadTextFile(dir / "r.htm"), "<html></html>\r\n");
  EXPECT_THROW(SaveHtmlReport(dir / "missing/r.htm", "x"), EFCreateError);
}

}  // namespace
