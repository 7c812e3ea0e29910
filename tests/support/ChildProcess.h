#pragma once
// Child processes for tests: real servers (nginx, dnsmasq, ...) and the
// ostravue binary itself. A child runs in its own process group and is
// stopped (SIGTERM, then SIGKILL) when the object goes away, even when the
// test fails half-way.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ChildOptions {
  std::map<std::string, std::string> Env;  // added to (or replacing) the environment
  std::vector<std::string> UnsetEnv;       // removed from the environment
  std::string WorkDir;                     // empty: the test's own
  std::string OutputFile;                  // stdout+stderr; empty: a temporary file
  std::string StdinFile;                   // empty: /dev/null
};

class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> argv, ChildOptions options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return Pid_; }
  bool Running();
  // Sends a signal to the child's whole process group.
  void Signal(int sig);
  // Waits for the exit; nullopt on time-out. The value is the exit code, or
  // 128 + signal number when a signal ended the child.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // SIGTERM, a grace period, then SIGKILL; returns the exit code as Wait.
  int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
  // What the child wrote to stdout and stderr so far.
  std::string Output() const;
  const std::string& OutputPath() const { return OutputFile_; }

 private:
  pid_t Pid_ = -1;
  std::optional<int> ExitCode_;
  std::string OutputFile_;
  bool OwnsOutput_ = false;
};

// Runs a command to its end and returns its exit code (as Wait) and output.
struct CommandResult {
  int ExitCode = -1;
  std::string Output;
};
CommandResult RunCommand(std::vector<std::string> argv, ChildOptions options = {},
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));

// A TCP (or UDP) port that is free on ADDRESS right now.
int FreeTcpPort(const std::string& address = "127.0.0.1");
int FreeUdpPort(const std::string& address = "127.0.0.1");
// Polls until a TCP connect to ADDRESS:PORT succeeds; false on time-out.
bool WaitForTcpPort(const std::string& address, int port,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// A temporary folder removed with its content at destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "ostravue-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return Path_; }
  // Path() + "/" + name
  std::string operator/(const std::string& name) const { return Path_ + "/" + name; }

 private:
  std::string Path_;
};

void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);
// The first of NAMES that is an executable file (absolute, or found on PATH
// or in /usr/sbin and /sbin); empty when none is.
std::string FindProgram(const std::vector<std::string>& names);

}  // namespace testsupport
