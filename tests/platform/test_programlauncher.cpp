// Program lines: split into words as a POSIX shell would (nothing expanded,
// no shell involved), started without waiting.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ProgramLauncher.h"
#include "support/ChildProcess.h"

using testsupport::ReadTextFile;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

// Line is split into Words; when the line cannot be split, Words is empty and Error holds the
// message.
struct SplitCase {
  std::string Line;
  std::vector<std::string> Words;
  std::string Error;
};

TEST(SplitCommandLine, WordsAsAShellWouldSplitThem) {
  // Single quotes keep everything literally. Inside double quotes a backslash escapes a double
  // quote and the dollar sign but stays in front of other characters, as in \x. Quoted pieces join
  // into one word, so 'it'\''s' becomes it's. A lone trailing backslash is kept.
  const SplitCase cases[] = {
      {"/usr/local/bin/notify.sh --host web1", {"/usr/local/bin/notify.sh", "--host", "web1"}, ""},
      {"  spaced \t out  ", {"spaced", "out"}, ""},
      {"\"/opt/my tools/run\" 'a  b' c\\ d", {"/opt/my tools/run", "a  b", "c d"}, ""},
      {"echo \"say \\\"hi\\\" \\$HOME \\x\"", {"echo", "say \"hi\" $HOME \\x"}, ""},
      {"echo '$HOME' ~ * `id` $(id) ;", {"echo", "$HOME", "~", "*", "`id`", "$(id)", ";"}, ""},
      {"a''b \"\" ''", {"ab", "", ""}, ""},
      {"'it'\\''s'", {"it's"}, ""},
      {"trailing\\", {"trailing\\"}, ""},
      // The Windows-style sample keeps its slashes: they are not parameter marks here.
      {"/opt/myprogram /parameter1 /parameter2", {"/opt/myprogram", "/parameter1", "/parameter2"}, ""},
      {"", {}, ""},
      {"echo 'open", {}, "Unterminated ' quote in program line"},
      {"echo \"open \\\"", {}, "Unterminated \" quote in program line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const TCommandWords split = SplitCommandLine(c.Line);
    EXPECT_EQ(split.Words, c.Words);
    EXPECT_EQ(split.Error, c.Error);
  }
}

// A first word that is an executable file, or a program found on PATH, is run with its arguments.
// Anything else, such as a document, a URL or a folder, goes to xdg-open with only the first word;
// the rest is dropped.
TEST(LaunchArguments, NonExecutableFirstWordIsOpenedWithXdgOpen) {
  TempDir dir;
  const std::string document = dir / "report.txt";
  WriteTextFile(document, "x");
  const std::string script = dir / "run.sh";
  WriteTextFile(script, "#!/bin/sh\n");
  ::chmod(script.c_str(), 0755);

  using V = std::vector<std::string>;
  EXPECT_EQ(LaunchArguments({script, "-v"}), (V{script, "-v"}));
  EXPECT_EQ(LaunchArguments({"sh", "-c", "true"}), (V{"sh", "-c", "true"}));  // found on PATH
  EXPECT_EQ(LaunchArguments({document, "ignored"}), (V{"xdg-open", document}));
  EXPECT_EQ(LaunchArguments({"https://example.org/"}), (V{"xdg-open", "https://example.org/"}));
  EXPECT_EQ(LaunchArguments({dir.Path()}), (V{"xdg-open", dir.Path()}));  // a folder
}

class ProgramStart : public ::testing::Test {
 protected:
  // The script writes to $OUT.tmp and then renames it to $OUT, so WaitForOutput never reads a
  // half-written file. The space in the script's name checks quoting of the program path.
  void SetUp() override {
    // Writes its arguments, one per line, and whether descriptor 9 was open.
    WriteTextFile(script, "#!/bin/sh\n{ printf '%s\\n' \"$@\"; if [ -e /proc/$$/fd/9 ]; "
                          "then echo fd9-open; fi; } > \"$OUT.tmp\"; mv \"$OUT.tmp\" \"$OUT\"\n");
    ::chmod(script.c_str(), 0755);
    // OUT is set in this process's environment, so the launched script receives it and knows where
    // to write.
    setenv("OUT", output.c_str(), 1);
  }
  void TearDown() override { unsetenv("OUT"); }

  // Polls up to 500 times at 10 ms, about five seconds, because StartProgramLine returns without
  // waiting for the program.
  std::string WaitForOutput() {
    for (int i = 0; i < 500 && !std::filesystem::exists(output); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(output) ? ReadTextFile(output) : "(program did not run)";
  }

  TempDir dir;
  std::string script = dir / "record args.sh";
  std::string output = dir / "out.txt";
};

TEST_F(ProgramStart, ArgumentsArriveAsWordsWithoutAShell) {
  const std::string marker = dir / "injected";
  // The semicolon, touch and $(id) reach the script as plain words. If a shell ran the line, it
  // would create marker.
  const std::string line = "'" + script + "' 'one two' three; touch " + marker + " $(id)";
  // An empty string means the program was started.
  EXPECT_EQ(StartProgramLine(line), "");
  EXPECT_EQ(WaitForOutput(), "one two\nthree;\ntouch\n" + marker + "\n$(id)\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ProgramStart, OurDescriptorsAreNotInherited) {
  // dup2 puts the descriptor at 9 without close-on-exec. The script prints fd9-open if 9 is open,
  // and the expected output leaves that line out.
  const int fd = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, 9), 9);
  const std::string error = StartProgramLine("\"" + script + "\" x");
  ::close(9);
  ::close(fd);
  EXPECT_EQ(error, "");
  EXPECT_EQ(WaitForOutput(), "x\n");
}

// Failures come back as message text, not as exceptions: a blank line, and a quote that is never
// closed.
TEST(ProgramStartErrors, SayWhatIsWrong) {
  EXPECT_EQ(StartProgramLine("   "), "Empty program line");
  EXPECT_EQ(StartProgramLine("run 'half"), "Unterminated ' quote in program line");
}

}  // namespace
