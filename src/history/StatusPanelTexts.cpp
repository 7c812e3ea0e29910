/*
 * Turns an item's statistics and single results into the plain texts that the status panel shows
 * and copies, formatting each figure with the date and number helpers.
 */
#include "history/StatusPanelTexts.h"

#include "history/RangeStatistics.h"
#include "platform/DateTime.h"

std::array<std::string, StatisticRowCount> StatisticValueTexts(const TStatisticInfo& s) {
  // An empty array rather than zero figures, so a never-started item shows blank rows.
  if (s.StartTime == 0) return {};
  return {
      DateTimeToStr(s.StartTime),          FormatElapsedTime(s.ElapsedTime),
      FormatMilliseconds(s.LastTimeTaken), FormatAverageMilliseconds(s.AvgTimeTaken),
      FormatMilliseconds(s.MinTimeTaken),  FormatMilliseconds(s.MaxTimeTaken),
      std::to_string(s.CheckCount),        std::to_string(s.FailureCount),
      FormatFailureRate(s.FailRate),
  };
}

std::string_view StatusText(std::uint8_t status) {
  if (status == 0) return "OK";
  if (status == 1) return "Error";
  return {};
}

void AppendResultCopyLine(std::string& out, const TstatusInfo& record) {
  out += DateTimeToStr(record.CheckTime);
  out += ' ';
  // An unknown status appends nothing here, so the line then has two blanks in a row.
  out += StatusText(record.Status);
  out += ' ';
  out += std::to_string(record.TimeTaken);
  out += ' ';
  out += record.Description;
  out += "\r\n";
}
