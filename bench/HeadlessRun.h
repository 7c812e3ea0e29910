#pragma once
// One `ostravue --headless` process under measurement (or another program
// that prints the same check lines): its check lines are read from a pipe and
// stamped with their arrival time on a monotonic clock.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct CheckLine {
  double Arrival = 0;      // monotonic seconds
  bool Ok = false;
  std::uint32_t TakenMs = 0;
  std::string Description;
};

class HeadlessRun {
 public:
  HeadlessRun(const std::string& binary, const std::string& dataDir);
  // Starts `args` (the program first) with `env` added to the environment.
  explicit HeadlessRun(std::vector<std::string> args, std::vector<std::string> env = {});
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  pid_t Pid() const { return Pid_; }
  std::size_t LineCount() const;
  // Waits until at least `count` lines have arrived; false on time-out.
  bool WaitForLines(std::size_t count, double timeoutSeconds) const;
  // Lines per item name, in arrival order (a copy).
  std::map<std::string, std::vector<CheckLine>> Lines() const;
  // SIGTERM and wait; returns the exit code (128 + signal when killed).
  int Stop();

 private:
  void ReadLines(int fd);

  pid_t Pid_ = -1;
  int ExitCode_ = -1;
  bool Stopped_ = false;
  std::thread Reader_;
  mutable std::mutex Mutex_;
  std::size_t Count_ = 0;
  std::map<std::string, std::vector<CheckLine>> Lines_;
};

// Parses "NAME -- OK -- yyyy-mm-dd hh:nn:ss -- MS -- DESCRIPTION".
bool ParseCheckLine(const std::string& line, std::string& name, CheckLine& out);

}  // namespace bench
