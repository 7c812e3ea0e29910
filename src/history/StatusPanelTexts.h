#pragma once
// The texts the status panel shows and copies, without any GUI type, so the
// formats are tested without a display.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/UnitBaseMonitorItem.h"

// Rows of the statistics list, in this order: start, elapsed time, last,
// average, minimum and maximum time taken, checks, failed checks, failure
// rate.
constexpr std::size_t StatisticRowCount = 9;

// The value text of each statistics row. An item that was never started
// (start time exactly zero) has no figures yet: every text is empty.
std::array<std::string, StatisticRowCount> StatisticValueTexts(const TStatisticInfo& s);

// "OK" for status 0, "Error" for 1, empty for anything else: the log's own
// words.
std::string_view StatusText(std::uint8_t status);

// Appends one result as the result lists copy it: check time, status, time
// taken and description, separated by one blank, then CR LF.
void AppendResultCopyLine(std::string& out, const TstatusInfo& record);
