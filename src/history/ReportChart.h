#pragma once
// The report's bar chart of the time taken over a range, as inline SVG.

#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

// At most this many bars; a longer range is split into this many consecutive
// shares of its checks.
constexpr std::size_t MaxReportChartBars = 1000;

// One bar per check, or per share of the checks when there are more than
// MaxReportChartBars: its height the longest time taken of the share on a
// logarithmic scale, red when the share holds a failure, green otherwise.
// Every text in the SVG is HTML-escaped. An empty range gives a chart that
// says so.
std::string BuildTimeTakenChart(const std::vector<TstatusInfo>& results);
