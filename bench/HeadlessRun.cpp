/*
 * Starts a child program with stdout on a pipe and stdin on /dev/null, plus a reader thread that
 * splits the pipe's output into lines. Each line that parses as a check line is stored under its
 * item name with its arrival time. The reader thread fills Lines_ and Count_, while LineCount,
 * WaitForLines and Lines read them, always under Mutex_. Stop sends SIGTERM, escalates to SIGKILL
 * after 10 s, reaps the child and joins the reader, which ends at EOF on the pipe. The destructor
 * calls Stop.
 */
#include "HeadlessRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "ProcessStats.h"

// The parent's environment, copied into the child's before the added entries.
extern char** environ;

namespace bench {

// Needs at least three " -- " separators; the third field, the time stamp, is skipped. Any status
// other than exactly "OK" gives Ok false. "a -- OK -- T -- 12 -- fine" yields name "a", TakenMs 12
// and Description "fine"; without a fourth separator the Description is empty.
bool ParseCheckLine(const std::string& line, std::string& name, CheckLine& out) {
  static const std::string sep = " -- ";
  auto a = line.find(sep);
  if (a == std::string::npos) return false;
  auto b = line.find(sep, a + sep.size());
  if (b == std::string::npos) return false;
  auto c = line.find(sep, b + sep.size());
  if (c == std::string::npos) return false;
  auto d = line.find(sep, c + sep.size());
  name = line.substr(0, a);
  out.Ok = line.compare(a + sep.size(), b - a - sep.size(), "OK") == 0;
  const std::string ms = line.substr(c + sep.size(), (d == std::string::npos ? line.size() : d) - c - sep.size());
  out.Description = d == std::string::npos ? "" : line.substr(d + sep.size());
  try {
    // stoul throws on a field that does not start with a number and accepts leading digits ("12x"
    // gives 12). The cast keeps only the low 32 bits.
    out.TakenMs = static_cast<std::uint32_t>(std::stoul(ms));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

HeadlessRun::HeadlessRun(const std::string& binary, const std::string& dataDir)
    : HeadlessRun({binary, "--headless", "--data-dir", dataDir}) {}

HeadlessRun::HeadlessRun(std::vector<std::string> args, std::vector<std::string> env) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of the child except as its stdout, which the dup2 sets up.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int rc = posix_spawn(&Pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets the reader see EOF once no process holds it any more.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
  }
  // The reader thread owns the read end and closes it when it finishes.
  Reader_ = std::thread([this, fd = fds[0]] { ReadLines(fd); });
}

HeadlessRun::~HeadlessRun() { Stop(); }

void HeadlessRun::ReadLines(int fd) {
  std::string pending;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Every line completed by one read gets the same arrival time: the moment that read returned.
    const double now = MonotonicSeconds();
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (auto nl = pending.find('\n', start); nl != std::string::npos; nl = pending.find('\n', start)) {
      std::string name;
      CheckLine line;
      line.Arrival = now;
      // Lines that do not parse are dropped and not counted.
      if (ParseCheckLine(pending.substr(start, nl - start), name, line)) {
        std::lock_guard lock(Mutex_);
        Lines_[name].push_back(line);
        ++Count_;
      }
      start = nl + 1;
    }
    // Only the unfinished tail after the last newline is kept for the next read.
    pending.erase(0, start);
  }
  close(fd);
}

std::size_t HeadlessRun::LineCount() const {
  std::lock_guard lock(Mutex_);
  return Count_;
}

bool HeadlessRun::WaitForLines(std::size_t count, double timeoutSeconds) const {
  const double deadline = MonotonicSeconds() + timeoutSeconds;
  while (LineCount() < count) {
    // Polls the count every 10 ms.
    if (MonotonicSeconds() > deadline) return false;
    usleep(10000);
  }
  return true;
}

std::map<std::string, std::vector<CheckLine>> HeadlessRun::Lines() const {
  std::lock_guard lock(Mutex_);
  return Lines_;
}

int HeadlessRun::Stop() {
  // A second call, including the one from the destructor, only returns the stored code.
  if (Stopped_) return ExitCode_;
  Stopped_ = true;
  kill(Pid_, SIGTERM);
  int status = 0;
  const double deadline = MonotonicSeconds() + 10;
  while (waitpid(Pid_, &status, WNOHANG) == 0) {
    if (MonotonicSeconds() > deadline) {
      kill(Pid_, SIGKILL);
      waitpid(Pid_, &status, 0);
      break;
    }
    usleep(10000);
  }
  // A child killed by SIGKILL (9) gives 137.
  ExitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (Reader_.joinable()) Reader_.join();
  return ExitCode_;
}

}  // namespace bench
