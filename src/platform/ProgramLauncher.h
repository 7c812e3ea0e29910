#pragma once
// Starting a program from one line of text, as an operator types it into an
// item's alert settings ("/usr/local/bin/notify.sh --host web1").
//
// The line is split into words the way a POSIX shell would (blanks separate
// words; single quotes, double quotes and backslashes are honoured; nothing is
// expanded: no variables, no globs, no ~) and the first word is started with
// the rest as its arguments by posix_spawnp, never through /bin/sh, so text in
// the line can never run as shell code. A first word that is not an
// executable file (a document, a URL) is handed to xdg-open instead.
//
// Nothing waits for the started program; a small reaper thread collects its
// exit status so no zombie is left behind.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The words of a program line. Error is empty on success, otherwise it says
// what is wrong with the line ("Unterminated ' quote in program line").
struct TCommandWords {
  std::vector<std::string> Words;
  std::string Error;
};
TCommandWords SplitCommandLine(std::string_view line);

// Whether `word` names an executable regular file: a path containing '/'
// taken as it is, otherwise a file found in one of the $PATH folders.
bool IsExecutableCommand(const std::string& word);

// The argument vector that StartProgramLine spawns for `words`: the words
// themselves when the first one is executable, else {"xdg-open", first word}
// (xdg-open opens exactly one document or URL).
std::vector<std::string> LaunchArguments(const std::vector<std::string>& words);

// Splits `line`, then spawns LaunchArguments without waiting for the program.
// Returns an empty text when the program was started, else the reason
// ("Empty program line", the split error, "Cannot start "WORD": REASON").
std::string StartProgramLine(std::string_view line);

// What the alert dispatcher and the item editor's test button use to start
// a program line; tests put a recorder in its place.
class TProgramLauncher {
 public:
  virtual ~TProgramLauncher() = default;
  // Starts the line; returns the failure reason, or an empty text.
  virtual std::string Run(const std::string& line) = 0;
};

class TSpawnProgramLauncher : public TProgramLauncher {
 public:
  std::string Run(const std::string& line) override { return StartProgramLine(line); }
};
