#include "history/HtmlReport.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <stdexcept>

#include "engine/ItemTexts.h"
#include "history/HtmlText.h"
#include "history/RangeStatistics.h"
#include "history/ReportChart.h"
#include "platform/AtomicFile.h"
#include "platform/DataPaths.h"
#include "platform/FileIo.h"
#include "platform/TextUtil.h"

namespace {

struct Replacement {
  std::string_view Placeholder;
  std::string Value;     // ready to insert (already escaped)
  bool ExactCase = false;
};

std::string FailureRows(const std::vector<TstatusInfo>& results) {
  std::string rows;
  for (const TstatusInfo& r : results) {
    if (r.Status != 1) continue;
    rows += "<tr bgcolor=\"#FFFFFF\">\r\n<td bgcolor=\"#FFFFFF\">";
    AppendHtmlEscaped(rows, DateTimeToStr(r.CheckTime));
    rows += "</td>\r\n<td bgcolor=\"#FFFFFF\"><font color=red>Error</font></td>\r\n"
            "<td bgcolor=\"#FFFFFF\">";
    fmt::format_to(std::back_inserter(rows), "{}", r.TimeTaken);
    rows += " (ms)</td>\r\n<td bgcolor=\"#FFFFFF\">";
    AppendHtmlEscaped(rows, r.Description);
    rows += "</td>\r\n</tr>\r\n";
  }
  return rows;
}

std::vector<Replacement> Replacements(const TReportItem& item, TDateTime rangeStart,
                                      TDateTime rangeEnd, const TMonitorSnapshot& range,
                                      bool failureDetail) {
  const TStatisticInfo& s = range.Statistics;
  // In the order of ReportPlaceholders; the chart, which is markup, comes last.
  const std::vector<std::string> texts = {
      DateTimeToStr(rangeStart) + " - " + DateTimeToStr(rangeEnd),
      item.Name,
      ServiceTypeName(item.ServiceType),
      MaskHostSecrets(item.Host),
      fmt::format("{} sec.", item.Interval),
      DateTimeToStr(s.StartTime),
      FormatElapsedTime(s.ElapsedTime),
      FormatMilliseconds(s.LastTimeTaken),
      FormatAverageMilliseconds(s.AvgTimeTaken),
      FormatMilliseconds(s.MinTimeTaken),
      FormatMilliseconds(s.MaxTimeTaken),
      fmt::format("{}", s.CheckCount),
      fmt::format("{}", s.FailureCount),
      FormatFailureRate(s.FailRate),
  };
  std::vector<Replacement> out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out.push_back({ReportPlaceholders[i], HtmlEscape(texts[i])});
  }
  out.push_back({ReportPlaceholders[texts.size()], BuildTimeTakenChart(range.Results)});
  if (failureDetail) {
    out.push_back({FailureDetailPlaceholder, FailureRows(range.Results)});
    out.push_back({DetailTableStart, "", true});
    out.push_back({DetailTableEnd, "", true});
  }
  return out;
}

// Without failure detail the table goes: from the first start marker to the
// end of the first end marker.
std::string_view WithoutDetailTable(std::string_view text, std::string& storage) {
  const std::size_t start = text.find(DetailTableStart);
  const std::size_t end = text.find(DetailTableEnd);
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) {
    return text;
  }
  storage.assign(text.substr(0, start));
  storage.append(text.substr(end + DetailTableEnd.size()));
  return storage;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TReportItem ReportItemOf(const TbaseMonitorItem& item) {
  return {item.Name, item.ServiceType, item.Host, item.Interval};
}

TReportItem ReadReportItem(const TCustomIniFile& items, const std::string& section) {
  TReportItem item;
  item.Name = section;
  item.ServiceType = items.ReadInteger(section, "ServiceType", 0);
  item.Host = items.ReadString(section, "Host", "");
  item.Interval = items.ReadInteger(section, "Interval", 60);
  return item;
}

std::string BuildHtmlReport(std::string_view reportTemplate, const TReportItem& item,
                            TDateTime rangeStart, TDateTime rangeEnd, const TMonitorSnapshot& range,
                            bool failureDetail) {
  std::string cut;
  const std::string_view text =
      failureDetail ? reportTemplate : WithoutDetailTable(reportTemplate, cut);
  const std::vector<Replacement> replacements =
      Replacements(item, rangeStart, rangeEnd, range, failureDetail);

  // One pass over the template. Every placeholder starts with '[' and holds
  // no other '[', so no two can overlap: for a template this gives what
  // replacing each placeholder in turn gives, except that a value is never
  // searched again (a description holding "[DetailTableEnd]" stays text).
  std::string out;
  out.reserve(text.size() + 4096);
  std::size_t copied = 0;
  std::size_t pos = 0;
  while ((pos = text.find('[', pos)) != std::string_view::npos) {
    const std::string_view at = text.substr(pos);
    const Replacement* hit = nullptr;
    for (const Replacement& r : replacements) {
      if (r.ExactCase ? at.starts_with(r.Placeholder) : StartsWithNoCaseAscii(at, r.Placeholder)) {
        hit = &r;
        break;
      }
    }
    if (hit == nullptr) {
      ++pos;
      continue;
    }
    out.append(text, copied, pos - copied);
    out += hit->Value;
    pos += hit->Placeholder.size();
    copied = pos;
  }
  out.append(text, copied, std::string_view::npos);
  return out;
}

std::string FindReportTemplate(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string path = folder + "/report.html";
    if (IsRegularFile(path)) return path;
  }
  const std::string first = folders.empty() ? std::string(".") : folders.front();
  throw std::runtime_error("Report template " + first + "/report.html does not exist!");
}

std::string FindReportTemplate() { return FindReportTemplate(DataFolders()); }

std::string ReadReportTemplate(const std::string& path) { return ReadWholeFile(path); }

void SaveHtmlReport(const std::string& path, std::string_view report) {
  std::string text(report);
  text += "\r\n";
  // A report is made to be passed on; it holds no password (see
  // MaskHostSecrets), so it gets the usual mode of a document.
  AtomicWriteFile(path, text, 0644);
}
