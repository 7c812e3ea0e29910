// Replaying a time range of records into a scratch item, and the value texts
// of the statistics.
#include <gtest/gtest.h>

#include <vector>

#include "history/RangeStatistics.h"
#include "support/ChildProcess.h"

namespace {

// Dereferences the optional from TryStrToDateTime without checking it, so every text passed in
// these tests must parse; date-only texts such as "2026-12-14" are accepted too.
TDateTime At(const char* text) { return *TryStrToDateTime(text); }

// Five records given as check time, status (0 OK, 1 Error), time taken in ms and description; the
// first and last lie one second outside the range the first test asks for.
class CollectRangeTest : public ::testing::Test {
 protected:
  // Outside, 120 OK, 80 Error, 100 OK, outside.
  std::vector<TstatusInfo> Records = {
      {At("2026-12-13 09:59:59"), 1, 5000, "before the range"},
      {At("2026-12-13 10:00:00"), 0, 120, "first"},
      {At("2026-12-13 10:30:00"), 1, 80, "second"},
      {At("2026-12-14 11:02:03"), 0, 100, "third"},
      {At("2026-12-14 11:02:04"), 0, 1, "after the range"},
  };
  // Takes the replayed records; gtest builds a new fixture for each test, so every test starts
  // with an untouched scratch item.
  THistoryScratchItem Scratch;
};

// The three records inside are 120, 80 and 100 ms. The average is (120 + 80 + 100) / 3 = 100, the
// minimum 80 and the maximum 120. One Error in three checks gives a FailRate of 100 / 3, about
// 33.33. LastTimeTaken is the last replayed record, 100.
TEST_F(CollectRangeTest, BothEndsAreIncludedAndTheFiguresCoverExactlyTheRange) {
  // Both bounds equal a record's time exactly; those two records count, so the comparison includes
  // both ends.
  ASSERT_TRUE(CollectRange(Records, At("2026-12-13 10:00:00"), At("2026-12-14 11:02:03"), Scratch));
  const TMonitorSnapshot range = Scratch.TakeSnapshot();
  const TStatisticInfo& s = range.Statistics;
  EXPECT_EQ(s.CheckCount, 3u);
  EXPECT_EQ(s.FailureCount, 1u);
  EXPECT_EQ(s.StartTime, At("2026-12-13 10:00:00"));
  // ElapsedTime is a TDateTime difference in days, here from the first to the last record in the
  // range: one day, 1 h 2 min 3 s.
  EXPECT_DOUBLE_EQ(s.ElapsedTime, At("2026-12-14 11:02:03") - At("2026-12-13 10:00:00"));
  EXPECT_EQ(s.LastTimeTaken, 100u);
  EXPECT_DOUBLE_EQ(s.AvgTimeTaken, 100.0);
  EXPECT_EQ(s.MinTimeTaken, 80u);
  EXPECT_EQ(s.MaxTimeTaken, 120u);
  EXPECT_NEAR(s.FailRate, 100.0 / 3, 1e-9);
  ASSERT_EQ(range.Results.size(), 3u);
  EXPECT_EQ(range.Results.front().Description, "first");
  EXPECT_EQ(range.Results.back().Description, "third");
}

// The scratch item's list bound is 1, yet all five records must come back. Range collecting
// therefore does not trim the result list.
TEST_F(CollectRangeTest, KeepsEveryRecordWhateverTheListBound) {
  Scratch.MaxrecordListed = 1;
  // A lower bound of 0 lies before every record and the year 2100 after every record, so the whole
  // list is replayed; StartTime becomes the first record's check time.
  ASSERT_TRUE(CollectRange(Records, 0, At("2100-01-01"), Scratch));
  const TMonitorSnapshot range = Scratch.TakeSnapshot();
  EXPECT_EQ(range.Results.size(), Records.size());
  EXPECT_EQ(range.Statistics.StartTime, Records.front().CheckTime);
}

// The range lies after every record, so nothing is replayed. The figures stay at their start
// values: the minimum at its sentinel 999999, the maximum, start time and fail rate at zero.
TEST_F(CollectRangeTest, EmptyRangeLeavesTheInitialFigures) {
  ASSERT_TRUE(CollectRange(Records, At("2026-12-15"), At("2026-12-16"), Scratch));
  const TMonitorSnapshot range = Scratch.TakeSnapshot();
  const TStatisticInfo& s = range.Statistics;
  EXPECT_EQ(s.CheckCount, 0u);
  EXPECT_EQ(s.FailureCount, 0u);
  EXPECT_EQ(s.MinTimeTaken, 999999u);
  EXPECT_EQ(s.MaxTimeTaken, 0u);
  EXPECT_EQ(s.StartTime, 0);
  EXPECT_EQ(s.FailRate, 0);
  EXPECT_TRUE(range.Results.empty());
}

// The callback runs before each record, and a false result stops the replay. Calls 1 and 2 return
// true and let two records through. Call 3 returns false, so CollectRange returns false after
// counting two checks.
TEST_F(CollectRangeTest, StopsWhenAskedBeforeARecord) {
  int calls = 0;
  const bool finished = CollectRange(Records, 0, At("2100-01-01"), Scratch, [&] {
    return ++calls <= 2;
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Scratch.Summary().Statistics.CheckCount, 2u);
}

// Writes a log text into a temporary directory so CollectLogRange can read it from disk.
class CollectLogRangeTest : public ::testing::Test {
 protected:
  // Overwrites log.txt on each call and returns its path, so a test can write more than one log.
  std::string Log(const std::string& text) {
    testsupport::WriteTextFile(Dir / "log.txt", text);
    return Dir / "log.txt";
  }
  testsupport::TempDir Dir{"ostravue-range"};
};

// Log lines have the form "status -- time -- ms -- description" with CRLF endings. The "damaged"
// line does not parse: it only raises SkippedLines and counts neither as a check nor a failure.
// With no bounds, Start and End are the times of the first and last records.
TEST_F(CollectLogRangeTest, MissingBoundsRunFromTheFirstToTheLastRecord) {
  const std::string path = Log(
      "OK -- 2026-12-13 10:00:00 -- 120 -- a\r\n"
      "damaged\r\n"
      "Error -- 2026-12-13 10:30:00 -- 80 -- b\r\n"
      "OK -- 2026-12-13 11:00:00 -- 100 -- c\r\n");
  const TLogRange range = CollectLogRange(path, std::nullopt, std::nullopt);
  EXPECT_EQ(range.Start, At("2026-12-13 10:00:00"));
  EXPECT_EQ(range.End, At("2026-12-13 11:00:00"));
  EXPECT_EQ(range.SkippedLines, 1u);
  EXPECT_EQ(range.Snapshot.Statistics.CheckCount, 3u);
  EXPECT_EQ(range.Snapshot.Statistics.FailureCount, 1u);

  // Bounds of 10:30 to 11:00 keep records b and c: two checks, and the statistics start at the
  // lower bound's record.
  const TLogRange bounded = CollectLogRange(path, At("2026-12-13 10:30:00"), At("2026-12-13 11:00:00"));
  EXPECT_EQ(bounded.Start, At("2026-12-13 10:30:00"));
  EXPECT_EQ(bounded.Snapshot.Statistics.CheckCount, 2u);
  EXPECT_EQ(bounded.Snapshot.Statistics.StartTime, At("2026-12-13 10:30:00"));
}

// Start and End come from the first and last lines in file order, not from the earliest and latest
// times. Records whose time falls outside that span are dropped, even though they lie between
// those lines in the file.
TEST_F(CollectLogRangeTest, RecordsOutsideTheFirstAndLastTimesStayOut) {
  // The clock was set back after the first check and forward before the
  // last but one: only 10:00, 10:30 and 11:00 lie between first and last.
  const std::string path = Log(
      "OK -- 2026-12-13 10:00:00 -- 1 -- first\r\n"
      "OK -- 2026-12-13 09:00:00 -- 2 -- before the first\r\n"
      "OK -- 2026-12-13 10:30:00 -- 3 -- inside\r\n"
      "OK -- 2026-12-13 12:00:00 -- 4 -- after the last\r\n"
      "OK -- 2026-12-13 11:00:00 -- 5 -- last\r\n");
  const TLogRange range = CollectLogRange(path, std::nullopt, std::nullopt);
  EXPECT_EQ(range.Start, At("2026-12-13 10:00:00"));
  EXPECT_EQ(range.End, At("2026-12-13 11:00:00"));
  ASSERT_EQ(range.Snapshot.Results.size(), 3u);
  EXPECT_EQ(range.Snapshot.Results[1].Description, "inside");
  // A maximum of 5 shows that the last line itself is counted.
  EXPECT_EQ(range.Snapshot.Statistics.MaxTimeTaken, 5u);

  // With only a lower bound of 09:00, the upper bound is still the last line's 11:00. That keeps
  // 09:00, 10:00, 10:30 and 11:00 as four checks, and 12:00 stays out.
  const TLogRange fromOnly = CollectLogRange(path, At("2026-12-13 09:00:00"), std::nullopt);
  EXPECT_EQ(fromOnly.Snapshot.Statistics.CheckCount, 4u);
}

// A single Error line makes Start equal End, so elapsed time is 0, and one failure in one check
// gives a fail rate of 100.
TEST_F(CollectLogRangeTest, OneLineLogIsARangeOfOneCheck) {
  const TLogRange range =
      CollectLogRange(Log("Error -- 2026-12-13 10:00:00 -- 42 -- refused\r\n"), std::nullopt, std::nullopt);
  EXPECT_EQ(range.Start, At("2026-12-13 10:00:00"));
  EXPECT_EQ(range.End, At("2026-12-13 10:00:00"));
  EXPECT_EQ(range.Snapshot.Statistics.CheckCount, 1u);
  EXPECT_EQ(range.Snapshot.Statistics.FailRate, 100.0);
  EXPECT_EQ(range.Snapshot.Statistics.ElapsedTime, 0);
  ASSERT_EQ(range.Snapshot.Results.size(), 1u);
  EXPECT_EQ(range.Snapshot.Results[0].Description, "refused");
}

// An empty log has no first or last record, so both ends are 0 and no check is counted.
TEST_F(CollectLogRangeTest, LogWithoutRecordsGivesAnEmptyRange) {
  const TLogRange range = CollectLogRange(Log(""), std::nullopt, std::nullopt);
  EXPECT_EQ(range.Start, 0);
  EXPECT_EQ(range.End, 0);
  EXPECT_EQ(range.Snapshot.Statistics.CheckCount, 0u);
}

TEST(StatisticTexts, FormatLikeTheStatusPanel) {
  // TDateTime counts in days, so one second is 1/86400. Whole days give an "NDay(s) " prefix, the
  // rest is hours, minutes and seconds, two digits each, each colon followed by a blank.
  const double second = 1.0 / 86400;
  struct Case {
    double Elapsed;
    const char* Text;
  } cases[] = {
      {0, "00: 00: 00"},
      {59 * second, "00: 00: 59"},
      {(23 * 3600 + 59 * 60 + 59) * second, "23: 59: 59"},
      {1 + (2 * 3600 + 3 * 60 + 4) * second, "1Day(s) 02: 03: 04"},
      {2 + (5 * 3600 + 7 * 60 + 9) * second, "2Day(s) 05: 07: 09"},
      {At("2026-12-14 11:02:03") - At("2026-12-13 10:00:00"), "1Day(s) 01: 02: 03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FormatElapsedTime(c.Elapsed), c.Text);
  }
  // The largest 32-bit value prints in full, with no grouping and no wrap.
  EXPECT_EQ(FormatMilliseconds(4294967295u), "4294967295 (ms)");
  // Averages keep two decimals, rounded: 1234.567 becomes 1234.57, and 0 becomes 0.00.
  EXPECT_EQ(FormatAverageMilliseconds(100.5), "100.50 (ms)");
  EXPECT_EQ(FormatAverageMilliseconds(1234.567), "1234.57 (ms)");
  EXPECT_EQ(FormatAverageMilliseconds(0), "0.00 (ms)");
  // Fail rates keep four decimals: 100 / 8 = 12.5 gives 12.5000, and 100 / 3 gives 33.3333.
  EXPECT_EQ(FormatFailureRate(100.0 / 8), "12.5000%");
  EXPECT_EQ(FormatFailureRate(100.0 / 3), "33.3333%");
}

}  // namespace
