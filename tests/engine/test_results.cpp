// Results, statistics and the check log of an item.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "config/UnitPublicFunctions.h"
#include "engine/UnitBaseMonitorItem.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using testsupport::FakeMonitorItem;

namespace {

// Builds a time on one fixed day, so that every record in these tests shares the same date part
// and only the hour, minute and second differ.
TDateTime At(int hour, int minute, int second) {
  return EncodeDateTime({2026, 12, 13, hour, minute, second, 0});
}

// Every result is stamped 10:00:00, which is why the log lines below read 10:00:00. Status 0 is
// written as OK and status 1 as Error.
TstatusInfo Result(std::uint8_t status, std::uint32_t ms, std::string description = "x") {
  return TstatusInfo{At(10, 0, 0), status, ms, std::move(description)};
}

// Records a result as the monitor thread does.
void Record(FakeMonitorItem& item, const TstatusInfo& r) {
  // The order matters: the statistics read CurrentResult, so it must be set first, and only then
  // is the result appended to the list.
  item.CurrentResult = r;
  item.UpdateStatistics();
  item.AddResult(false);
}

}  // namespace

// MinTimeTaken starts at 999999, not at 0, so the first real time can lower it.
TEST(MonitorItemResults, FreshItemIsStoppedWithEmptyStatistics) {
  FakeMonitorItem item;
  EXPECT_EQ(item.State, TbaseMonitorItem::StateStopped);
  EXPECT_FALSE(item.HasThread);
  const TMonitorSnapshot s = item.Snapshot();
  EXPECT_EQ(s.Statistics.MinTimeTaken, 999999u);
  EXPECT_EQ(s.Statistics.CheckCount, 0u);
  EXPECT_TRUE(s.Results.empty());
}

// Trace: the average is (120+80+100)/3 = 100, the minimum is 80 and the maximum is 120. One of the
// three checks has status 1, so one failure.
TEST(MonitorItemResults, StatisticsOfThreeChecks) {
  FakeMonitorItem item;
  item.MaxrecordListed = 99;
  item.SetStartTime(At(9, 0, 0));
  Record(item, Result(0, 120));
  Record(item, Result(1, 80));
  Record(item, Result(0, 100));

  const TMonitorSnapshot s = item.Snapshot();
  EXPECT_EQ(s.Statistics.LastTimeTaken, 100u);
  EXPECT_DOUBLE_EQ(s.Statistics.AvgTimeTaken, 100.0);
  EXPECT_EQ(s.Statistics.MinTimeTaken, 80u);
  EXPECT_EQ(s.Statistics.MaxTimeTaken, 120u);
  EXPECT_EQ(s.Statistics.CheckCount, 3u);
  EXPECT_EQ(s.Statistics.FailureCount, 1u);
  // FailRate is a percentage: 1 failure of 3 checks gives 33.33.
  EXPECT_NEAR(s.Statistics.FailRate, 100.0 / 3.0, 1e-9);
  // ElapsedTime is in days, measured from the start at 9:00 to the check time at 10:00. One hour
  // is 1/24.
  EXPECT_NEAR(s.Statistics.ElapsedTime, 1.0 / 24.0, 1e-9);
  EXPECT_EQ(s.CurrentResult.TimeTaken, 100u);
  ASSERT_EQ(s.Results.size(), 3u);
  // The list keeps insertion order, so index 1 is the second result, the failed one.
  EXPECT_EQ(s.Results[1].Status, 1);
}

// Both times exceed the starting minimum of 999999, so the minimum never moves. 0x80000000
// (2147483648) checks that the top bit of the unsigned time survives, and the expected average
// shows the sum is taken without 32-bit wrap.
TEST(MonitorItemResults, MinimumStaysAtItsStartAboveIt) {
  FakeMonitorItem item;
  Record(item, Result(0, 1000000));
  Record(item, Result(0, 0x80000000u));
  const TStatisticInfo s = item.Summary().Statistics;
  EXPECT_EQ(s.MinTimeTaken, 999999u);
  EXPECT_EQ(s.MaxTimeTaken, 0x80000000u);
  EXPECT_DOUBLE_EQ(s.AvgTimeTaken, (1000000.0 + 2147483648.0) / 2);
}

// Kept is the expected list length after Added results under a limit of MaxrecordListed.
struct BoundCase {
  int MaxrecordListed;
  int Added;
  std::size_t Kept;
  std::uint32_t FirstKept;  // TimeTaken of the oldest kept result
};

class ResultListBound : public testing::TestWithParam<BoundCase> {};

TEST_P(ResultListBound, KeepsTheNewest) {
  const BoundCase& c = GetParam();
  FakeMonitorItem item;
  item.MaxrecordListed = c.MaxrecordListed;
  // Result i takes i milliseconds, so a kept range can be read off its ends. With 25 added and 10
  // kept, the oldest kept is 25-10+1 = 16.
  for (int i = 1; i <= c.Added; ++i) Record(item, Result(0, static_cast<std::uint32_t>(i)));
  const TMonitorSnapshot s = item.Snapshot();
  ASSERT_EQ(s.Results.size(), c.Kept);
  if (c.Kept > 0) {
    EXPECT_EQ(s.Results.front().TimeTaken, c.FirstKept);
    EXPECT_EQ(s.Results.back().TimeTaken, static_cast<std::uint32_t>(c.Added));
  }
  // Statistics go on whatever the list keeps.
  EXPECT_EQ(s.Statistics.CheckCount, static_cast<std::uint32_t>(c.Added));
}

// A limit of 0 keeps no results at all, while CheckCount still reaches 5.
INSTANTIATE_TEST_SUITE_P(Cases, ResultListBound,
                         testing::Values(BoundCase{10, 10, 10, 1}, BoundCase{10, 11, 10, 2},
                                         BoundCase{10, 25, 10, 16}, BoundCase{0, 5, 0, 0}));

// Replayed history ignores MaxrecordListed: all 5 results stay under a limit of 2.
TEST(MonitorItemResults, HistoryResultsAreNeverDropped) {
  FakeMonitorItem item;
  item.MaxrecordListed = 2;
  item.SetStartTime(At(8, 0, 0));
  // Statuses i%2 for i = 1..5 are 1,0,1,0,1, so there are 3 failures. The last result (50 ms)
  // becomes the current one.
  for (std::uint32_t i = 1; i <= 5; ++i) item.AddHistoryResult(Result(i % 2, i * 10));
  const TMonitorSnapshot s = item.Snapshot();
  EXPECT_EQ(s.Results.size(), 5u);
  EXPECT_EQ(s.Statistics.CheckCount, 5u);
  EXPECT_EQ(s.Statistics.FailureCount, 3u);
  EXPECT_EQ(item.CurrentResult.TimeTaken, 50u);
  EXPECT_EQ(s.CurrentResult.TimeTaken, 50u);
}

// A list of thousands of rows reads the summary: the snapshot's figures
// without the result list.
TEST(MonitorItemResults, SummaryIsTheSnapshotWithoutTheResultList) {
  FakeMonitorItem item;
  item.MaxrecordListed = 99;
  item.SetStartTime(At(9, 0, 0));
  Record(item, Result(0, 120, "first"));
  Record(item, Result(1, 80, "second"));
  const TMonitorSummary summary = item.Summary();
  const TMonitorSnapshot snapshot = item.Snapshot();
  EXPECT_EQ(summary.State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(summary.CurrentResult.Description, "second");
  EXPECT_EQ(summary.CurrentResult.TimeTaken, 80u);
  EXPECT_EQ(summary.Statistics.CheckCount, 2u);
  EXPECT_EQ(summary.Statistics.FailureCount, 1u);
  EXPECT_DOUBLE_EQ(summary.Statistics.FailRate, 50.0);
  EXPECT_EQ(summary.Statistics.StartTime, At(9, 0, 0));
  EXPECT_EQ(snapshot.CurrentResult.Description, summary.CurrentResult.Description);
  EXPECT_EQ(snapshot.Statistics.CheckCount, summary.Statistics.CheckCount);
  EXPECT_EQ(snapshot.Results.size(), 2u);
}

// The owner of a scratch item takes the replayed results out instead of
// copying them; the item keeps its figures.
TEST(MonitorItemResults, TakeSnapshotMovesTheResultsOutAndKeepsTheStatistics) {
  FakeMonitorItem item;
  item.SetStartTime(At(8, 0, 0));
  const std::string longText(200, 'x');  // on the heap, not in the string itself
  for (std::uint32_t i = 1; i <= 3; ++i)
    item.AddHistoryResult(Result(i == 2, i * 10, longText + std::to_string(i)));

  const TMonitorSnapshot taken = item.TakeSnapshot();
  ASSERT_EQ(taken.Results.size(), 3u);
  EXPECT_EQ(taken.Results[0].Description, longText + "1");
  EXPECT_EQ(taken.Results[2].Description, longText + "3");
  EXPECT_EQ(taken.Statistics.CheckCount, 3u);
  EXPECT_EQ(taken.Statistics.FailureCount, 1u);
  EXPECT_EQ(taken.CurrentResult.TimeTaken, 30u);

  // After the take, the item's list is empty, but its statistics, start time and current result
  // stay as they were.
  const TMonitorSnapshot after = item.Snapshot();
  EXPECT_TRUE(after.Results.empty());
  EXPECT_EQ(after.Statistics.CheckCount, 3u);
  EXPECT_EQ(after.Statistics.StartTime, At(8, 0, 0));
  EXPECT_EQ(after.CurrentResult.Description, longText + "3");
}

// Title becomes the generated test name, so it must be a valid identifier.
struct LogLineCase {
  const char* Title;
  TstatusInfo Record;
  const char* Line;
};

class LogLine : public testing::TestWithParam<LogLineCase> {};

TEST_P(LogLine, Formats) {
  EXPECT_EQ(TbaseMonitorItem::FormatLogLine(GetParam().Record), GetParam().Line);
}

// The expected format is the status word, the check time, the milliseconds and the description,
// joined by " -- " and ended by CR LF. Each CR or LF inside the description becomes one space. A
// time of exactly midnight prints the date alone. A status other than 0 or 1 prints an empty word.
// A " -- " inside the description stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLine,
    testing::Values(
        LogLineCase{"Ok", {At(14, 5, 9), 0, 312, "HTTP/1.1 200 OK"},
                    "OK -- 2026-12-13 14:05:09 -- 312 -- HTTP/1.1 200 OK\r\n"},
        LogLineCase{"CrLfInDescription", {At(14, 5, 9), 1, 7, "line one\r\nline two\n"},
                    "Error -- 2026-12-13 14:05:09 -- 7 -- line one  line two \r\n"},
        LogLineCase{"EmptyDescription", {At(14, 5, 9), 1, 0, ""},
                    "Error -- 2026-12-13 14:05:09 -- 0 -- \r\n"},
        LogLineCase{"Midnight", {At(0, 0, 0), 0, 5, "a -- b"},
                    "OK -- 2026-12-13 -- 5 -- a -- b\r\n"},
        LogLineCase{"LargeUnsigned", {At(1, 2, 3), 0, 0x80000000u, "slow"},
                    "OK -- 2026-12-13 01:02:03 -- 2147483648 -- slow\r\n"},
        LogLineCase{"OtherStatus", {At(1, 2, 3), 7, 1, "?"}, " -- 2026-12-13 01:02:03 -- 1 -- ?\r\n"}),
    [](const testing::TestParamInfo<LogLineCase>& info) { return info.param.Title; });

// The log goes to logs/<Name>.txt in the temporary data folder, and a name containing a space is
// used unchanged. Each call appends one line.
TEST(MonitorItemLog, AppendsOneLinePerResult) {
  TempDataFolder data;
  FakeMonitorItem item;
  item.Name = "web one";
  item.WriteLog(Result(0, 120, "first"));
  item.WriteLog(Result(1, 80, "second\r\nhalf"));
  EXPECT_EQ(data.ReadFile("logs/web one.txt"),
            "OK -- 2026-12-13 10:00:00 -- 120 -- first\r\n"
            "Error -- 2026-12-13 10:00:00 -- 80 -- second  half\r\n");
  // Only the permission bits are compared: the file must be readable and writable by its owner
  // alone.
  struct stat st{};
  ASSERT_EQ(::stat((data.Logs() + "/web one.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// WriteLog does not create a missing logs folder; the folder stays absent.
TEST(MonitorItemLog, MissingLogFolderWritesNothing) {
  TempDataFolder data;
  std::filesystem::remove_all(data.Logs());
  FakeMonitorItem item;
  item.Name = "web";
  item.WriteLog(Result(0, 1));
  EXPECT_FALSE(std::filesystem::exists(data.Logs()));
}

// Names holding a slash or backslash, and the names "." and "..", get no file. The second check
// confirms that "../escape" did not land beside the logs folder.
TEST(MonitorItemLog, UnsafeNamesGetNoLogFile) {
  TempDataFolder data;
  for (const char* name : {"../escape", "a/b", "a\\b", ".", ".."}) {
    SCOPED_TRACE(name);
    FakeMonitorItem item;
    item.Name = name;
    item.WriteLog(Result(0, 1));
  }
  EXPECT_TRUE(std::filesystem::is_empty(data.Logs()));
  EXPECT_FALSE(std::filesystem::exists(data.Data() + "/escape.txt"));
}
