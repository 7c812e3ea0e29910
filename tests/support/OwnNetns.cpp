#include "support/OwnNetns.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {
namespace {
constexpr const char* kMarker = "OSTRAVUE_TEST_IN_OWN_NETNS";
}

CommandResult RunTestsInOwnNetns(const std::string& filter) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ChildOptions options;
  options.Env[kMarker] = "1";
  return RunCommand({FindProgram({"unshare"}), "-n", "sh", "-c",
                     "ip link set lo up && "
                     "sysctl -qw net.ipv4.ping_group_range='0 2147483647' && "
                     "exec \"$0\" --gtest_filter=\"$1\"",
                     self, filter},
                    options, std::chrono::seconds(120));
}

bool InOwnNetns() {
  const char* value = std::getenv(kMarker);
  return value != nullptr && std::string(value) == "1";
}

}  // namespace testsupport
