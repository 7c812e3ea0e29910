// The value texts of the status panel's statistics list and the text its
// result lists copy.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "history/StatusPanelTexts.h"
#include "platform/DateTime.h"

namespace {

// Same parsing helper as the range tests: the optional is dereferenced unchecked, so each text
// must parse.
TDateTime At(const char* text) { return *TryStrToDateTime(text); }

// One second as a fraction of a TDateTime day.
constexpr double Second = 1.0 / 86400;

// Name becomes the gtest test name, and Values holds the expected text of each row, one per
// statistic.
struct StatisticsCase {
  const char* Name;
  TStatisticInfo Statistics;
  std::array<const char*, StatisticRowCount> Values;
};

class StatisticValueTextsTest : public ::testing::TestWithParam<StatisticsCase> {};

// The cases fix the row order: start time, elapsed time, last, average, minimum and maximum time
// taken, check count, failure count and fail rate.
TEST_P(StatisticValueTextsTest, RowsInOrder) {
  const StatisticsCase& c = GetParam();
  const auto texts = StatisticValueTexts(c.Statistics);
  for (std::size_t row = 0; row < StatisticRowCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(texts[row], c.Values[row]);
  }
}

// FailRate is derived as a percentage of checks and set to 0 when there are none, which avoids a
// division by zero; 1 failure in 8 checks gives 12.5.
TStatisticInfo Figures(TDateTime start, TDateTime elapsed, std::uint32_t last, double avg,
                       std::uint32_t min, std::uint32_t max, std::uint32_t checks,
                       std::uint32_t failures) {
  TStatisticInfo s;
  s.StartTime = start;
  s.ElapsedTime = elapsed;
  s.LastTimeTaken = last;
  s.AvgTimeTaken = avg;
  s.MinTimeTaken = min;
  s.MaxTimeTaken = max;
  s.CheckCount = checks;
  s.FailureCount = failures;
  s.FailRate = checks == 0 ? 0 : 100.0 * failures / checks;
  return s;
}

// NeverStarted sets every other figure, yet all nine texts are empty: a start time of exactly zero
// alone blanks the panel. StartedWithoutChecks sets only the start time and leaves the other
// fields at their defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticValueTextsTest,
    ::testing::Values(
        // Never started: the start time is exactly zero, whatever else is set.
        StatisticsCase{
            "NeverStarted", Figures(0, 2, 5, 5, 5, 5, 3, 1), {"", "", "", "", "", "", "", "", ""}},
        // Started, no check yet: the initial figures, the minimum at its sentinel.
        StatisticsCase{"StartedWithoutChecks",
                       TStatisticInfo{At("2026-12-13 10:00:00")},
                       {"2026-12-13 10:00:00", "00: 00: 00", "0 (ms)", "0.00 (ms)", "999999 (ms)",
                        "0 (ms)", "0", "0", "0.0000%"}},
        StatisticsCase{"OneResult",
                       Figures(At("2026-12-13 10:00:00"), 3 * Second, 42, 42, 42, 42, 1, 0),
                       {"2026-12-13 10:00:00", "00: 00: 03", "42 (ms)", "42.00 (ms)", "42 (ms)",
                        "42 (ms)", "1", "0", "0.0000%"}},
        // One failure in eight checks over a day and a bit; midnight start
        // drops the time of day.
        StatisticsCase{"ManyResultsOverDays",
                       Figures(At("2026-12-13"), 1 + (2 * 3600 + 3 * 60 + 4) * Second, 100,
                               1234.567, 0, 4294967295u, 8, 1),
                       {"2026-12-13", "1Day(s) 02: 03: 04", "100 (ms)", "1234.57 (ms)", "0 (ms)",
                        "4294967295 (ms)", "8", "1", "12.5000%"}},
        StatisticsCase{
            "OneThirdFailed",
            Figures(At("2026-12-13 10:00:00"), 12 + 59 * Second, 100, 100, 80, 120, 3, 1),
            {"2026-12-13 10:00:00", "12Day(s) 00: 00: 59", "100 (ms)", "100.00 (ms)", "80 (ms)",
             "120 (ms)", "3", "1", "33.3333%"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Status 0 reads "OK" and 1 reads "Error"; any other status gives an empty word.
TEST(StatusText, OnlyTheTwoStatusesHaveAWord) {
  EXPECT_EQ(StatusText(0), "OK");
  EXPECT_EQ(StatusText(1), "Error");
  EXPECT_EQ(StatusText(2), "");
}

// Each line is time, status word, milliseconds and description joined by single blanks, then CRLF.
// A description keeps its own CRLF as recorded, and an empty one leaves a trailing blank before
// the CRLF.
TEST(ResultCopyLine, FieldsSeparatedByBlanksDescriptionAsRecorded) {
  std::string text;
  AppendResultCopyLine(text, {At("2026-12-13 10:00:05"), 0, 120, "HTTP/1.1 200 OK"});
  AppendResultCopyLine(text, {At("2026-12-14"), 1, 4294967295u, "line one\r\nline two"});
  AppendResultCopyLine(text, {At("2026-12-14 00:00:01"), 1, 0, ""});
  EXPECT_EQ(text,
            "2026-12-13 10:00:05 OK 120 HTTP/1.1 200 OK\r\n"
            "2026-12-14 Error 4294967295 line one\r\nline two\r\n"
            "2026-12-14 00:00:01 Error 0 \r\n");
}

}  // namespace
