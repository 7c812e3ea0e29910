/*
 * Re-runs this test binary under unshare -n, marked by an environment variable that InOwnNetns
 * reads. Inside that run, it builds a veth pair whose far end nobody answers.
 */
#include "support/OwnNetns.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {
constexpr const char* kMarker = "OSTRAVUE_TEST_IN_OWN_NETNS";
}

CommandResult RunTestsInOwnNetns(const std::string& filter) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ChildOptions options;
  options.Env[kMarker] = "1";
  // The binary and the filter reach the shell as $0 and $1, not inside the script text, so their
  // characters need no quoting.
  return RunCommand({FindProgram({"unshare"}), "-n", "sh", "-c",
                     "ip link set lo up && "
                     "sysctl -qw net.ipv4.ping_group_range='0 2147483647' && "
                     "exec \"$0\" --gtest_filter=\"$1\"",
                     self, filter},
                    options, std::chrono::seconds(120));
}

std::string AddUnansweredNeighbour() {
  if (!InOwnNetns()) throw std::logic_error("AddUnansweredNeighbour outside the test namespace");
  CommandResult result = RunCommand(
      {"sh", "-c",
       "ip link show ov0 >/dev/null 2>&1 && exit 0; "
       "ip link add ov0 type veth peer name ov1 && ip addr add 192.0.2.1/24 dev ov0 && "
       "ip link set ov0 up && ip link set ov1 up && "
       "sysctl -qw net.ipv4.neigh.ov0.mcast_solicit=1 net.ipv4.neigh.ov0.retrans_time_ms=100"});
  if (result.ExitCode != 0) throw std::runtime_error("veth set-up failed: " + result.Output);
  return "192.0.2.2";
}

bool InOwnNetns() {
  const char* value = std::getenv(kMarker);
  return value != nullptr && std::string(value) == "1";
}

}  // namespace testsupport
