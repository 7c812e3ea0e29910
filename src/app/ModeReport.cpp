// ostravue --report NAME --from T --to T --out FILE: the HTML report of a
// range of an item's log, from the command line.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/Modes.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "engine/UnitMonitorItems.h"
#include "history/HtmlReport.h"
#include "history/RangeStatistics.h"
#include "platform/DateTime.h"

namespace {

// Prints the reason and returns exit code 2, so each failure path can end with `return
// Refuse(...)`.
int Refuse(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return 2;
}

// Any path that stat can reach counts, a directory included; stat failing for any reason reads as
// missing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// An empty text means "not given"; a bad one is reported.
bool ParseBound(const std::string& text, std::optional<TDateTime>& bound) {
  // Leaves `bound` unset, so that side of the range stays open.
  if (text.empty()) return true;
  bound = TryStrToDateTime(text);
  if (bound) return true;
  Refuse("Invalid time \"" + text + "\": expected yyyy-mm-dd[ hh:nn:ss]");
  return false;
}

}  // namespace

// The cheap checks come first (--out, both bounds, the item, a usable name, an existing log), so
// no template or log is read for a command that is refused anyway.
int RunReport(const CommandLine& cl) {
  RegisterAllChecks();  // the report names the item's kind
  if (cl.out.empty()) {
    std::fputs(UsageText(), stderr);
    return 2;
  }
  std::optional<TDateTime> from;
  std::optional<TDateTime> to;
  // The || stops at the first bad bound, so a bad --from is the only error reported even when --to
  // is bad too.
  if (!ParseBound(cl.from, from) || !ParseBound(cl.to, to)) return 2;

  const std::string section = FindItemSection(*ItemsIni, cl.name);
  if (section.empty()) return Refuse("No monitoring item named " + cl.name);
  // The section name is checked before LogFilePath builds a path from it.
  if (!IsSafeItemName(section)) {
    return Refuse("Item \"" + section + "\" has no log file: its name cannot be a file name");
  }
  const std::string logPath = LogFilePath(section);
  if (!FileExists(logPath)) return Refuse("Log file " + logPath + " does not exist!");

  try {
    const std::string reportTemplate = ReadReportTemplate(FindReportTemplate());
    const TLogRange range = CollectLogRange(logPath, from, to);
    // Unreadable lines are reported but do not stop the report.
    if (range.SkippedLines > 0) {
      std::fprintf(stderr, "Skipped %zu unreadable log lines\n", range.SkippedLines);
    }
    const std::string report =
        BuildHtmlReport(reportTemplate, ReadReportItem(*ItemsIni, section), range.Start, range.End,
                        range.Snapshot, ReadReportFailureDetail(*OptionsIni));
    // Saving comes last, so a failure while reading or building leaves --out unwritten by this
    // run.
    SaveHtmlReport(cl.out, report);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  return 0;
}
