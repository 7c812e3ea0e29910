// Feeds arbitrary bytes to the log line parser as one line. Whatever reads
// back must survive a round trip through the engine's log writer unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/UnitBaseMonitorItem.h"
#include "history/LogReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  TstatusInfo record;
  if (!ParseLogLine(line, record)) return 0;
  if (record.Status > 1) std::abort();
  if (record.Description.find_first_of("\r\n") != std::string::npos) return 0;

  std::string written = TbaseMonitorItem::FormatLogLine(record);
  written.resize(written.size() - 2);  // CR LF
  TstatusInfo again;
  if (!ParseLogLine(written, again)) std::abort();
  if (again.Status != record.Status || again.CheckTime != record.CheckTime ||
      again.TimeTaken != record.TimeTaken || again.Description != record.Description) {
    std::abort();
  }
  return 0;
}
