#pragma once
// Reading an item's log file back into result records.
//
// A log can hold millions of lines, so the file is read in large blocks and
// each line is parsed in place: no regular expressions, no copy of the file,
// one allocation at most per record (its description, when it is too long
// for the string's own buffer). A line that does not read back (a damaged or
// hand-edited line, an empty line) is skipped and counted instead of
// refusing the whole log.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

// Parses one log line ("Error -- 2026-12-13 10:00:00 -- 120 -- text") into
// `record`, reusing its description's storage. Fields are separated by " -- "
// and trimmed; the status is OK when its text is "OK" in any letter case and
// Error otherwise; a time taken that is not an unsigned 32-bit integer reads
// as 0; the description is the rest of the line and may itself hold " -- ".
// Returns false (leaving `record` in an unspecified state) when the line has
// no separator or its check time is not a date-time.
bool ParseLogLine(std::string_view line, TstatusInfo& record);

// What a log file read back to.
struct THistoryLog {
  std::vector<TstatusInfo> Records;  // file order
  std::size_t SkippedLines = 0;      // lines that did not read back
  bool Complete = true;              // false when the watcher stopped the read
};

// Told, after each block read from a file, how many bytes are read so far
// and how large the file was when it was opened; returns false to stop
// reading there (a window's Cancel).
using TLogReadWatch = std::function<bool(std::uint64_t bytesRead, std::uint64_t fileSize)>;

// Calls `onRecord` for every line of the file at `path` that reads back, in
// file order (the record is reused between calls; copy what you keep), and
// returns the number of lines skipped. A line ends with LF, CR LF or the end
// of the file. Raises std::runtime_error "Log file PATH does not exist!" for a
// missing file and "Cannot read file "PATH". REASON" for another error.
std::size_t ReadLogFile(const std::string& path,
                        const std::function<void(const TstatusInfo&)>& onRecord);

// All records of the file at `path` (errors as ReadLogFile). With a
// `watch`, the read reports its progress and may be stopped part-way: the
// records read until then are kept and Complete is false.
THistoryLog LoadLogFile(const std::string& path, const TLogReadWatch& watch = {});
// All records of the log file of item `itemName` (LogFilePath). A name that
// would leave the log folder has no log file and raises std::runtime_error.
THistoryLog LoadLog(const std::string& itemName);
