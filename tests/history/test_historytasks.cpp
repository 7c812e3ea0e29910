// The history window's work without a window: reading with progress and a
// stop request, collecting a range by move, the range's report, and
// emptying a log in place.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history/HistoryTasks.h"
#include "platform/DateTime.h"

namespace {

namespace fs = std::filesystem;

TDateTime At(const char* text) { return *TryStrToDateTime(text); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HistoryTasksTest : public ::testing::Test {
 protected:
  HistoryTasksTest() {
    char pattern[] = "/tmp/ostravue-historytasks-XXXXXX";
    Dir = ::mkdtemp(pattern);
    Path = (Dir / "web1.txt").string();
  }
  ~HistoryTasksTest() override { fs::remove_all(Dir); }

  // `count` lines a second apart from 2026-01-01; every fifth failed.
  void WriteLog(int count) const {
    std::ofstream out(Path, std::ios::binary);
    const TDateTime first = At("2026-01-01 00:00:00");
    for (int i = 0; i < count; ++i) {
      out << (i % 5 == 4 ? "Error" : "OK") << " -- " << DateTimeToStr(first + (i + 0.5) / 86400)
          << " -- " << 10 + i % 7 << " -- line " << i << "\r\n";
    }
  }

  fs::path Dir;
  std::string Path;
};

TEST_F(HistoryTasksTest, AReadCountsItsBytesToTheEnd) {
  WriteLog(1000);
  THistoryProgress progress;
  const TLoadedHistory loaded = LoadHistoryRecords(Path, progress);
  ASSERT_TRUE(loaded.Complete);
  EXPECT_EQ(loaded.Records->size(), 1000u);
  EXPECT_EQ(loaded.Records->back().Description, "line 999");
  EXPECT_EQ(progress.Total.load(), fs::file_size(Path));
  EXPECT_EQ(progress.Done.load(), progress.Total.load());
}

TEST_F(HistoryTasksTest, AStopRequestEndsTheReadAfterItsFirstBlock) {
  WriteLog(100000);  // several blocks of the reader
  THistoryProgress progress;
  progress.RequestStop();
  const TLoadedHistory loaded = LoadHistoryRecords(Path, progress);
  EXPECT_FALSE(loaded.Complete);
  ASSERT_NE(loaded.Records, nullptr);
  EXPECT_TRUE(loaded.Records->empty());
  EXPECT_GT(progress.Done.load(), 0u);
  EXPECT_LT(progress.Done.load(), progress.Total.load());
}

TEST_F(HistoryTasksTest, ARangeIsCollectedAndItsResultsHandedOver) {
  WriteLog(100);
  THistoryProgress progress;
  const TLoadedHistory loaded = LoadHistoryRecords(Path, progress);
  const std::optional<TMonitorSnapshot> range = CollectHistoryRange(
      *loaded.Records, At("2026-01-01 00:00:10"), At("2026-01-01 00:00:19"), progress);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->Statistics.CheckCount, 10u);
  EXPECT_EQ(range->Statistics.FailureCount, 2u);
  EXPECT_EQ(range->Statistics.StartTime, At("2026-01-01 00:00:10"));
  ASSERT_EQ(range->Results.size(), 10u);
  EXPECT_EQ(range->Results.front().Description, "line 10");
  EXPECT_EQ(range->Results.back().Description, "line 19");
  EXPECT_EQ(progress.Done.load(), 100u);
  // The loaded records are untouched, for the next range.
  EXPECT_EQ((*loaded.Records)[10].Description, "line 10");
}

TEST_F(HistoryTasksTest, AStoppedCollectionGivesNothing) {
  const std::vector<TstatusInfo> records(100000, TstatusInfo{At("2026-01-01"), 0, 1, "x"});
  THistoryProgress progress;
  progress.RequestStop();
  EXPECT_FALSE(CollectHistoryRange(records, 0, At("2100-01-01"), progress).has_value());
  EXPECT_LT(progress.Done.load(), records.size());
}

TEST_F(HistoryTasksTest, TheReportCoversTheRange) {
  WriteLog(20);
  THistoryProgress progress;
  const TLoadedHistory loaded = LoadHistoryRecords(Path, progress);
  THistoryReportRequest request;
  request.TemplateText = "[ItemName] [MonitoringTimes] [FailedTimes] [Report Time]";
  request.Item.Name = "web<1>";
  request.Start = At("2026-01-01 00:00:05");
  request.End = At("2026-01-01 00:00:09");
  const std::optional<std::string> report = BuildHistoryReport(*loaded.Records, request, progress);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(*report, "web&lt;1&gt; 5 1 2026-01-01 00:00:05 - 2026-01-01 00:00:09");
}

TEST_F(HistoryTasksTest, EmptyingALogTruncatesTheSameFile) {
  WriteLog(10);
  struct stat before {};
  ASSERT_EQ(::stat(Path.c_str(), &before), 0);
  const int appender = ::open(Path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appender, 0);
  EmptyLogFile(Path);
  struct stat after {};
  ASSERT_EQ(::stat(Path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, 0);
  ASSERT_EQ(::write(appender, "late\r\n", 6), 6);
  ::close(appender);
  EXPECT_EQ(ReadAll(Path), "late\r\n");
}

TEST_F(HistoryTasksTest, EmptyingAMissingLogCreatesItEmptyAndAFolderIsRefused) {
  const std::string missing = (Dir / "new.txt").string();
  EmptyLogFile(missing);
  EXPECT_TRUE(fs::exists(missing));
  EXPECT_EQ(fs::file_size(missing), 0u);

  const std::string folder = (Dir / "folder").string();
  fs::create_directory(folder);
  try {
    EmptyLogFile(folder);
    FAIL() << "a folder was emptied";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), testing::StartsWith("Cannot empty log file \"" + folder + "\". "));
  }
}

}  // namespace
