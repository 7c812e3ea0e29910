#include "platform/ProgramLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inside double quotes a backslash keeps its meaning only before these.
bool EscapableInDoubleQuotes(char c) {
  return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Collects the exit status of a started program so that it does not stay a
// zombie; nobody is interested in the status itself.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::string Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The program gets no input from us and none of our descriptors (the data
  // folder's lock, sockets of running checks).
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  // Our threads may block signals (headless mode waits for SIGTERM with
  // sigwait); the program starts with a clean mask and default handlers, in
  // a process group of its own so a Ctrl-C meant for us does not reach it.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                      POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return "Cannot start \"" + args[0] + "\": " + std::strerror(rc);
  ReapInBackground(pid);
  return {};
}

}  // namespace

TCommandWords SplitCommandLine(std::string_view line) {
  TCommandWords result;
  std::string word;
  bool inWord = false;  // a word has begun (possibly empty, as with '')
  std::size_t i = 0;
  auto finishWord = [&] {
    if (inWord) result.Words.push_back(word);
    word.clear();
    inWord = false;
  };
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      finishWord();
      ++i;
    } else if (c == '\\') {
      inWord = true;
      if (i + 1 >= line.size()) {
        word += '\\';
        ++i;
      } else {
        if (line[i + 1] != '\n') word += line[i + 1];
        i += 2;
      }
    } else if (c == '\'') {
      inWord = true;
      const auto close = line.find('\'', i + 1);
      if (close == std::string_view::npos) {
        result.Words.clear();
        result.Error = "Unterminated ' quote in program line";
        return result;
      }
      word.append(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '"') {
      inWord = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i];
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        if (d == '\\' && i + 1 < line.size() && EscapableInDoubleQuotes(line[i + 1])) {
          if (line[i + 1] != '\n') word += line[i + 1];
          i += 2;
          continue;
        }
        word += d;
        ++i;
      }
      if (!closed) {
        result.Words.clear();
        result.Error = "Unterminated \" quote in program line";
        return result;
      }
    } else {
      inWord = true;
      word += c;
      ++i;
    }
  }
  finishWord();
  return result;
}

bool IsExecutableCommand(const std::string& word) {
  if (word.empty()) return false;
  if (word.find('/') != std::string::npos) return IsExecutableFile(word);
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    if (folder.empty()) folder = ".";
    if (IsExecutableFile(folder + "/" + word)) return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> LaunchArguments(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  if (IsExecutableCommand(words.front())) return words;
  return {"xdg-open", words.front()};
}

std::string StartProgramLine(std::string_view line) {
  TCommandWords split = SplitCommandLine(line);
  if (!split.Error.empty()) return split.Error;
  if (split.Words.empty()) return "Empty program line";
  const auto args = LaunchArguments(split.Words);
  std::string error = Spawn(args);
  if (!error.empty() && args.front() == "xdg-open" && split.Words.front() != "xdg-open")
    error = "\"" + split.Words.front() + "\" is not an executable program, and " + error;
  return error;
}
