#pragma once
// The engine's own cost per cycle: `ostravue_bench --noop-child DIR` runs the
// headless engine exactly as `ostravue --headless --data-dir DIR` does (the
// same start-up, loop, log line, statistics, alerts and hand-over) with one
// more item kind, a check that does nothing. The kind exists only in this
// process: the program itself never registers it, so no items file can
// reach it.

#include <cstdint>
#include <string>

namespace bench {

// The stored "ServiceType" of the no-op kind in the bench's items files.
inline constexpr std::uint8_t NoopKindCode = 200;

// Runs until SIGTERM; returns the process's exit code.
int NoopChild(const std::string& dataDir);

}  // namespace bench
