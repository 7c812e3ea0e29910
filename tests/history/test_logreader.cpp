// Reading log files back: the line parser, the streaming reader and the
// count of lines that do not read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "history/LogReader.h"
#include "support/ChildProcess.h"
#include "support/TempDataFolder.h"

namespace {

TDateTime At(const char* text) { return *TryStrToDateTime(text); }

struct LineCase {
  const char* Line;
  bool Reads;
  std::uint8_t Status;
  const char* CheckTime;
  std::uint32_t TimeTaken;
  const char* Description;
};

const LineCase LineCases[] = {
    {"OK -- 2026-12-13 10:00:00 -- 120 -- HTTP/1.1 200 OK", true, 0, "2026-12-13 10:00:00", 120,
     "HTTP/1.1 200 OK"},
    // The description may hold the separator itself.
    {"Error -- 2026-12-13 10:00:05 -- 30000 -- Read timed out -- server busy -- retry", true, 1,
     "2026-12-13 10:00:05", 30000, "Read timed out -- server busy -- retry"},
    {"ok -- 2026-12-13 10:00:00 -- 1 -- lower-case status", true, 0, "2026-12-13 10:00:00", 1,
     "lower-case status"},
    {"Warning -- 2026-12-13 10:00:00 -- 1 -- any other status is a failure", true, 1,
     "2026-12-13 10:00:00", 1, "any other status is a failure"},
    {" -- 2026-12-13 10:00:00 -- 1 -- empty status", true, 1, "2026-12-13 10:00:00", 1,
     "empty status"},
    {"OK -- 2026-12-13 -- 5 -- check at midnight", true, 0, "2026-12-13", 5, "check at midnight"},
    {"OK  --  2026-12-13 10:00:00  --  7  --  padded fields  ", true, 0, "2026-12-13 10:00:00", 7,
     "padded fields"},
    {"Error -- 2026-12-13 10:00:00 -- 4294967295 -- largest time taken", true, 1,
     "2026-12-13 10:00:00", 4294967295u, "largest time taken"},
    {"Error -- 2026-12-13 10:00:00 -- 4294967296 -- beyond 32 bits", true, 1,
     "2026-12-13 10:00:00", 0, "beyond 32 bits"},
    {"OK -- 2026-12-13 10:00:00 -- 12ms -- not a number", true, 0, "2026-12-13 10:00:00", 0,
     "not a number"},
    {"OK -- 2026-12-13 10:00:00 -- 9 -- ", true, 0, "2026-12-13 10:00:00", 9, ""},
    {"OK -- 2026-12-13 10:00:00 -- 9 --", true, 0, "2026-12-13 10:00:00", 9, ""},
    {"OK -- 2026-12-13 10:00:00", true, 0, "2026-12-13 10:00:00", 0, ""},
    {"", false, 0, "", 0, ""},
    {"garbage", false, 0, "", 0, ""},
    {"OK 2026-12-13 10:00:00 120 no separators", false, 0, "", 0, ""},
    {"OK -- 13.12.2026 10:00:00 -- 120 -- another date form", false, 0, "", 0, ""},
    {"OK -- 2026-02-30 10:00:00 -- 120 -- no such day", false, 0, "", 0, ""},
    {"OK --  -- 120 -- no time at all", false, 0, "", 0, ""},
};

TEST(ParseLogLine, ReadsTheFieldsOfEveryLineForm) {
  for (const LineCase& c : LineCases) {
    SCOPED_TRACE(c.Line);
    TstatusInfo record;
    ASSERT_EQ(ParseLogLine(c.Line, record), c.Reads);
    if (!c.Reads) continue;
    EXPECT_EQ(record.Status, c.Status);
    EXPECT_EQ(record.CheckTime, At(c.CheckTime));
    EXPECT_EQ(record.TimeTaken, c.TimeTaken);
    EXPECT_EQ(record.Description, c.Description);
  }
}

TEST(ParseLogLine, ReadsBackWhatTheEngineWrites) {
  const std::vector<TstatusInfo> written = {
      {At("2026-12-13 10:00:00"), 0, 0, "OK"},
      {At("2026-12-13 00:00:00"), 1, 2147483648u, "Connection refused"},
      {At("1999-01-02 23:59:59"), 1, 4294967295u, "Bad reply -- 550 -- mailbox full"},
      {At("2026-12-13 10:00:01"), 0, 5, ""},
  };
  for (const TstatusInfo& w : written) {
    std::string line = TbaseMonitorItem::FormatLogLine(w);
    SCOPED_TRACE(line);
    ASSERT_TRUE(line.ends_with("\r\n"));
    line.resize(line.size() - 2);
    TstatusInfo read;
    ASSERT_TRUE(ParseLogLine(line, read));
    EXPECT_EQ(read.Status, w.Status);
    EXPECT_EQ(read.CheckTime, w.CheckTime);
    EXPECT_EQ(read.TimeTaken, w.TimeTaken);
    EXPECT_EQ(read.Description, w.Description);
  }
  // A multi-line description comes back as one line with blanks.
  std::string line = TbaseMonitorItem::FormatLogLine({At("2026-12-13 10:00:00"), 1, 3, "a\r\nb"});
  line.resize(line.size() - 2);
  TstatusInfo read;
  ASSERT_TRUE(ParseLogLine(line, read));
  EXPECT_EQ(read.Description, "a  b");
}

class LogFileTest : public ::testing::Test {
 protected:
  testsupport::TempDir Dir{"ostravue-log"};
  std::string Path = Dir / "item.txt";
};

TEST_F(LogFileTest, KeepsReadableLinesInOrderAndCountsTheOthers) {
  testsupport::WriteTextFile(Path,
                             "OK -- 2026-12-13 10:00:00 -- 120 -- first\r\n"
                             "this line was damaged\r\n"
                             "\r\n"
                             "Error -- 2026-12-13 10:01:00 -- 80 -- second\n"
                             "OK -- 2026-12-13 10:02:00 -- 100 -- third, without a line end");
  const THistoryLog log = LoadLogFile(Path);
  EXPECT_EQ(log.SkippedLines, 2u);
  ASSERT_EQ(log.Records.size(), 3u);
  EXPECT_EQ(log.Records[0].Description, "first");
  EXPECT_EQ(log.Records[1].Status, 1);
  EXPECT_EQ(log.Records[1].Description, "second");
  EXPECT_EQ(log.Records[2].CheckTime, At("2026-12-13 10:02:00"));
  EXPECT_EQ(log.Records[2].Description, "third, without a line end");
}

TEST_F(LogFileTest, ReadsLinesAcrossBlockBoundariesAndLongerThanABlock) {
  // Many lines so that some straddle the reader's blocks, then one line of
  // several blocks, then more lines.
  std::string text;
  std::uint64_t sum = 0;
  for (int i = 0; i < 40000; ++i) {
    text += "OK -- 2026-12-13 10:00:00 -- " + std::to_string(i) + " -- line " +
            std::to_string(i) + "\r\n";
    sum += static_cast<std::uint64_t>(i);
  }
  const std::string huge(3 << 20, 'x');
  text += "Error -- 2026-12-13 11:00:00 -- 7 -- " + huge + "\r\n";
  text += "OK -- 2026-12-13 12:00:00 -- 8 -- after the long line\r\n";
  testsupport::WriteTextFile(Path, text);

  std::size_t count = 0;
  std::uint64_t streamedSum = 0;
  const std::size_t skipped = ReadLogFile(Path, [&](const TstatusInfo& r) {
    ++count;
    streamedSum += r.TimeTaken;
  });
  EXPECT_EQ(skipped, 0u);
  EXPECT_EQ(count, 40002u);
  EXPECT_EQ(streamedSum, sum + 15);

  const THistoryLog log = LoadLogFile(Path);
  ASSERT_EQ(log.Records.size(), 40002u);
  EXPECT_EQ(log.Records[39999].Description, "line 39999");
  EXPECT_EQ(log.Records[40000].Description, huge);
  EXPECT_EQ(log.Records[40001].Description, "after the long line");
}

TEST_F(LogFileTest, EmptyFileHasNoRecords) {
  testsupport::WriteTextFile(Path, "");
  const THistoryLog log = LoadLogFile(Path);
  EXPECT_TRUE(log.Records.empty());
  EXPECT_EQ(log.SkippedLines, 0u);
}

TEST_F(LogFileTest, MissingFileIsNamedInTheError) {
  try {
    LoadLogFile(Dir / "missing.txt");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Log file " + (Dir / "missing.txt") + " does not exist!");
  }
}

TEST(LoadLog, ReadsTheItemsLogFromTheLogFolder) {
  TempDataFolder data;
  data.WriteFile("logs/Web Shop.txt", "OK -- 2026-12-13 10:00:00 -- 120 -- fine\r\n");
  const THistoryLog log = LoadLog("Web Shop");
  ASSERT_EQ(log.Records.size(), 1u);
  EXPECT_EQ(log.Records[0].TimeTaken, 120u);
  // A name that would leave the log folder has no log file to read.
  EXPECT_THROW(LoadLog("../MonitorItems"), std::runtime_error);
}

}  // namespace
