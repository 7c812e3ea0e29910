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

// Inside such a run only: a veth pair with 192.0.2.1/24 on one end and
// nothing behind the other, with a short neighbour discovery, so that a
// packet to the returned address (192.0.2.2) draws a "host unreachable"
// from 192.0.2.1 after about 100 ms. Nothing leaves the namespace.
std::string AddUnansweredNeighbour();

}  // namespace testsupport
