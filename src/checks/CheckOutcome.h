#pragma once
// What every kind's CheckService does with an error: a check never lets one
// out; it becomes a failed result whose description is the error's message.

#include <functional>

#include "engine/UnitBaseMonitorItem.h"

// Runs `exchange`, which records the success itself. Any error it raises
// sets `result` to status 1 with the error's message ("Unknown error in the
// KIND check" for something that is not a std::exception).
void RunCheckExchange(TstatusInfo& result, const char* kind, const std::function<void()>& exchange);
