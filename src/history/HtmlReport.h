#pragma once
// The HTML report of a range of an item's history: a template file whose
// placeholders are filled with the item's settings and the range's figures.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/UnitMultiLineMemIni.h"
#include "engine/UnitBaseMonitorItem.h"
#include "platform/DateTime.h"

// What the report shows of the item itself.
struct TReportItem {
  std::string Name;
  int ServiceType = 0;
  std::string Host;
  int Interval = 60;  // seconds
};
TReportItem ReportItemOf(const TbaseMonitorItem& item);
// Read straight from section `section` of the items store, with the defaults
// of loading an item; no item kind needs to be known.
TReportItem ReadReportItem(const TCustomIniFile& items, const std::string& section);

// The placeholders, replaced in this order wherever they stand in the
// template, ignoring letter case.
constexpr std::array<std::string_view, 15> ReportPlaceholders = {
    "[Report Time]",   "[ItemName]",        "[ServiceType]", "[Host]",
    "[Interval]",      "[MonitoringStart]", "[ElapsedTime]", "[LastTaken]",
    "[AvgTaken]",      "[MinTaken]",        "[MaxTaken]",    "[MonitoringTimes]",
    "[FailedTimes]",   "[FailureRate]",     "[Chart]",
};
// The failure rows' placeholder and the markers around the failure table
// (the markers only in exact case).
constexpr std::string_view FailureDetailPlaceholder = "[FailureDetail]";
constexpr std::string_view DetailTableStart = "[DetailTableStart]";
constexpr std::string_view DetailTableEnd = "[DetailTableEnd]";

// Fills `reportTemplate` for the range [rangeStart, rangeEnd] whose
// statistics and records `range` holds (collected by CollectRange or
// CollectLogRange). With `failureDetail` the failed checks
// become the table rows and only the two markers go; without it the text
// from the first start marker to the first end marker goes, markers
// included. Every inserted text is HTML-escaped, and inserted text is never
// searched for placeholders or markers again, so a description cannot
// rearrange the report.
std::string BuildHtmlReport(std::string_view reportTemplate, const TReportItem& item,
                            TDateTime rangeStart, TDateTime rangeEnd, const TMonitorSnapshot& range,
                            bool failureDetail);

// The template "report.html" in the program's data folders (DataFolders():
// EXE/../share/ostravue, then the source tree's data folder for a program run
// from its build folder). Raises std::runtime_error "Report template PATH
// does not exist!" naming the installed place when none holds it.
std::string FindReportTemplate();
// The same search over given folders, for tests.
std::string FindReportTemplate(const std::vector<std::string>& folders);
// The whole file as text; raises std::runtime_error when it cannot be read.
std::string ReadReportTemplate(const std::string& path);
// Writes the report followed by CR LF, replacing the file atomically.
// Raises EFCreateError "Cannot create file "PATH". REASON".
void SaveHtmlReport(const std::string& path, std::string_view report);
