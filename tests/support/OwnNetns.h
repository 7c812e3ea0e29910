#pragma once
// Runs tests of this test binary again inside a network namespace of their
// own (unshare -n): only the loopback, brought up, and ICMP datagram sockets
// allowed for every group (net.ipv4.ping_group_range), so a test can change
// per-namespace settings without touching the machine's, and nothing can
// leave the machine. The tests meant for it call InOwnNetns() and skip
// when run normally.

#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

// Re-runs the current test binary with --gtest_filter=FILTER in a new
// network namespace; returns its exit code and output.
CommandResult RunTestsInOwnNetns(const std::string& filter);
// True inside such a run.
bool InOwnNetns();

}  // namespace testsupport
