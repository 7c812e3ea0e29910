/*
 * Starts test programs with posix_spawnp, each as the leader of its own process group. The program
 * reads stdin from a file or /dev/null and appends stdout and stderr to one output file. Wait
 * polls waitpid and caches the decoded exit code in ExitCode_, so Signal, Stop and the destructor
 * leave a reaped child alone. Stop sends SIGTERM to the group, then SIGKILL. Helpers around it
 * find a free port by binding port 0, poll for a TCP listener, create and remove temporary
 * folders, read and write files, and look up programs on PATH.
 */
#include "support/ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/FileIo.h"

extern char** environ;

namespace testsupport {
namespace {

// The inherited environment goes into a map by name, and entries without '=' are dropped. UnsetEnv
// is removed first and Env is applied after it, so a name in both ends up set. The result comes
// out sorted by name.
std::vector<std::string> BuildEnvironment(const ChildOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& name : options.UnsetEnv) env.erase(name);
  for (const auto& [name, value] : options.Env) env[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// The pointers point into STRINGS, which must outlive the result and must not be resized; the
// trailing null ends the argv or envp array.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string MakeTempFile() {
  // mkstemp fills in the XXXXXX in place and creates the file. It is closed here and only holds
  // the name; the child reopens it.
  std::string pattern = (std::filesystem::temp_directory_path() / "ostravue-child-XXXXXX").string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed: " + std::string(strerror(errno)));
  close(fd);
  return pattern;
}

// Example: exit(3) gives 3, a SIGTERM death (signal 15) gives 143, and any other status gives -1.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOptions options) {
  if (argv.empty()) throw std::invalid_argument("ChildProcess: empty command");
  OutputFile_ = options.OutputFile;
  if (OutputFile_.empty()) {
    // Only a temporary file made here is owned, so the destructor never deletes an output file the
    // caller named.
    OutputFile_ = MakeTempFile();
    OwnsOutput_ = true;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string input = options.StdinFile.empty() ? "/dev/null" : options.StdinFile;
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  // The output file is opened in append mode, so a file the caller names keeps its earlier
  // content.
  posix_spawn_file_actions_addopen(&actions, 1, OutputFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // This step must follow the open of fd 1, so stderr shares stdout's open file and its offset.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!options.WorkDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.WorkDir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Process group 0 makes the child lead a new group whose id is its pid, so kill(-Pid_) reaches
  // it and its children. The empty mask unblocks every signal, and resetting all dispositions to
  // default stops ignored signals in the test process from carrying over.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  auto env = BuildEnvironment(options);
  auto envp = CStrings(env);
  auto args = CStrings(argv);
  // posix_spawnp searches PATH when args[0] has no slash, and it returns an error number rather
  // than setting errno, hence strerror(rc).
  int rc = posix_spawnp(&Pid_, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    Pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + strerror(rc));
  }
}

ChildProcess::~ChildProcess() {
  // Only a child not yet reaped is stopped.
  if (Pid_ > 0 && !ExitCode_) Stop();
  if (OwnsOutput_) std::remove(OutputFile_.c_str());
}

// A zero timeout makes Wait check exactly once; a child found exited has its code cached as a side
// effect.
bool ChildProcess::Running() { return !Wait(std::chrono::milliseconds(0)).has_value(); }

void ChildProcess::Signal(int sig) {
  if (Pid_ > 0 && !ExitCode_) {
    // The group is tried first, and the pid alone when the group kill fails.
    if (kill(-Pid_, sig) != 0) kill(Pid_, sig);
  }
}

// Polls with WNOHANG every 5 ms until DEADLINE. EINTR is retried. Any other waitpid error is
// stored as -1, so later calls return at once.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (ExitCode_) return ExitCode_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(Pid_, &status, WNOHANG);
    if (r == Pid_) {
      ExitCode_ = DecodeStatus(status);
      return ExitCode_;
    }
    if (r < 0 && errno != EINTR) {
      ExitCode_ = -1;
      return ExitCode_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (ExitCode_) return *ExitCode_;
  Signal(SIGTERM);
  // The child itself has exited, but others in its group may remain, so the whole group is killed
  // anyway.
  if (auto code = Wait(grace)) {
    // Children of the child (server workers) may linger in the group.
    kill(-Pid_, SIGKILL);
    return *code;
  }
  // After the grace period both group and pid get SIGKILL, then up to 5 seconds are allowed for
  // reaping; -1 if even that fails.
  kill(-Pid_, SIGKILL);
  kill(Pid_, SIGKILL);
  return Wait(std::chrono::milliseconds(5000)).value_or(-1);
}

std::string ChildProcess::Output() const { return ReadTextFile(OutputFile_); }

CommandResult RunCommand(std::vector<std::string> argv, ChildOptions options,
                         std::chrono::milliseconds timeout) {
  ChildProcess child(std::move(argv), std::move(options));
  CommandResult result;
  auto code = child.Wait(timeout);
  // A command still running at the time-out is stopped, and Stop's code stands as its result.
  result.ExitCode = code ? *code : child.Stop();
  result.Output = child.Output();
  return result;
}

namespace {
// Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket is
// closed before return, so the port is free only at that moment; the servers here retry with a
// fresh port when a start fails.
int FreePort(const std::string& address, int type) {
  int fd = socket(AF_INET, type, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  sa.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    throw std::runtime_error("bind to " + address + " failed: " + strerror(errno));
  }
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  close(fd);
  return ntohs(sa.sin_port);
}
}  // namespace

int FreeTcpPort(const std::string& address) { return FreePort(address, SOCK_STREAM); }
int FreeUdpPort(const std::string& address) { return FreePort(address, SOCK_DGRAM); }

// Each attempt uses a fresh socket, with 20 ms between attempts. A zero timeout makes no attempt
// and gives false.
bool WaitForTcpPort(const std::string& address, int port, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  while (std::chrono::steady_clock::now() < deadline) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// mkdtemp creates the folder itself, replacing XXXXXX in place.
TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + std::string(strerror(errno)));
  Path_ = pattern;
}

// The error_code form keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(Path_, ec);
}

void WriteTextFile(const std::string& path, const std::string& content) {
  // Binary mode writes CONTENT byte for byte, and trunc replaces any earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << content;
}

// Gives an empty string when ReadFileIfExists returns no value.
std::string ReadTextFile(const std::string& path) { return ReadFileIfExists(path).value_or(""); }

// PATH entries come first in their order, empty ones skipped, then the fixed folders. Names are
// tried in the given order, so {"danted", "sockd"} takes danted from any folder before sockd. A
// name with a slash is checked as it stands.
std::string FindProgram(const std::vector<std::string>& names) {
  std::vector<std::string> dirs;
  if (const char* path = getenv("PATH")) {
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':'))
      if (!dir.empty()) dirs.push_back(dir);
  }
  for (const char* extra : {"/usr/sbin", "/sbin", "/usr/bin", "/usr/lib/nagios/plugins"}) dirs.push_back(extra);
  for (const auto& name : names) {
    if (name.find('/') != std::string::npos) {
      if (access(name.c_str(), X_OK) == 0) return name;
      continue;
    }
    for (const auto& dir : dirs) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

}  // namespace testsupport
