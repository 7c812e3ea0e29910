/*
 * Reads a running process's figures from the kernel's /proc files: CPU time from stat files,
 * resident memory from status, and the listen-queue drop counter from /proc/net/netstat. It also
 * gives this process's waited-for children's CPU and a monotonic clock. The /proc readers return 0
 * when their file or field is missing, so a process that has already gone reads as zero. CPU
 * figures are cumulative since the process started, so callers take the difference of two readings
 * around the span they measure.
 */
#include "ProcessStats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileIo.h"

namespace bench {

namespace {

// utime + stime of a /proc .../stat file, in seconds.
double StatCpuSeconds(const std::string& statPath) {
  const std::string text = ReadFileIfExists(statPath).value_or("");
  // The command name (field 2) may hold blanks: count fields after its ')'.
  auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // Skipping ") " leaves the stream at field 3, the state, so i holds each field's number: 14 is
  // utime and 15 is stime, both in clock ticks.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  // Ticks to seconds: 250 user plus 50 system ticks at 100 ticks a second give 3.0 s.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double ProcessCpuSeconds(pid_t pid) { return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

double ProcessTreeCpuSeconds(pid_t pid) {
  double total = ProcessCpuSeconds(pid);
  // The children by their parent's id (field 4 of /proc/N/stat).
  std::error_code error;
  // With the error_code form, a /proc that cannot be listed yields no entries, and only the
  // process's own time is returned. Only direct children are added; grandchildren are not.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Skips entries whose names are not all digits, which are not process ids.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string text = ReadFileIfExists(entry.path().string() + "/stat").value_or("");
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    // After the command name come the state and then the parent id.
    if (fields >> state >> parent && parent == pid) total += ProcessCpuSeconds(std::stoi(name));
  }
  return total;
}

double ThreadCpuSeconds(pid_t pid, pid_t tid) {
  return StatCpuSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
}

pid_t ThreadNamed(pid_t pid, const std::string& name) {
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::string comm = ReadFileIfExists((task.path() / "comm").string()).value_or("");
    // comm ends in a newline, which has to go before the comparison.
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    // The first match in directory order wins.
    if (comm == name) return static_cast<pid_t>(std::stoi(task.path().filename().string()));
  }
  return 0;
}

namespace {
std::uint64_t StatusKiB(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // A line such as "VmHWM:    2048 kB" matches on its key and colon; stoull skips the blanks and
    // stops at " kB", giving 2048.
    if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1));
  }
  return 0;
}
}  // namespace

std::uint64_t PeakRssKiB(pid_t pid) { return StatusKiB(pid, "VmHWM"); }
std::uint64_t RssKiB(pid_t pid) { return StatusKiB(pid, "VmRSS"); }

double ChildrenCpuSeconds() {
  rusage usage{};
  // RUSAGE_CHILDREN counts only children already waited for, so a child still running adds nothing
  // until it is reaped.
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::uint64_t ListenOverflows() {
  // Two lines per group: the field names, then their values.
  std::ifstream in("/proc/net/netstat");
  std::string names, values;
  // Each group is a names line followed by a values line; the tokens of the two are walked in
  // step, the "TcpExt:" tag pairing with its own tag.
  while (std::getline(in, names) && std::getline(in, values)) {
    if (names.rfind("TcpExt:", 0) != 0) continue;
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value)
      if (name == "ListenOverflows") return std::stoull(value);
  }
  return 0;
}

double MonotonicSeconds() {
  using namespace std::chrono;
  // The clock's epoch is arbitrary; only differences between two readings mean anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench
