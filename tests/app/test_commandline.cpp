/*
 * Runs the built ostravue binary through /bin/sh and checks its command-line handling. It covers
 * the --help and --version output, the stderr reason and exit code 2 for each bad combination of
 * options, and the data folder being made before a mode runs, or the message when it cannot be
 * made. Each run gets its own temporary folder for the redirected output, so stdout and stderr are
 * compared separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/ChildProcess.h"

using testsupport::TempDir;

namespace {

struct Outcome {
  int ExitCode;
  std::string Out;  // stdout
  std::string Err;  // stderr
};

// Runs the built program with ARGS, keeping stdout and stderr apart.
Outcome RunOstravue(const std::vector<std::string>& args) {
  // Output is redirected to files in this folder and read back after the command ends.
  TempDir dir("ostravue-cli");
  // exec replaces the shell with the program, so the exit code is the program's own. Each argument
  // is single-quoted, which also passes an empty string through as an empty argument.
  std::string command = "exec '" + std::string(OSTRAVUE_BINARY) + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
  // Gives the command a 30-second limit.
  const auto r = testsupport::RunCommand({"/bin/sh", "-c", command}, {},
                                         std::chrono::milliseconds(30000));
  return {r.ExitCode, testsupport::ReadTextFile(dir / "out"),
          testsupport::ReadTextFile(dir / "err")};
}

TEST(CommandLine, HelpPrintsTheUsageOnStdout) {
  const Outcome o = RunOstravue({"--help"});
  EXPECT_EQ(o.ExitCode, 0);
  EXPECT_TRUE(o.Out.starts_with("usage: ostravue")) << o.Out;
  // Each option form only has to appear somewhere in the usage text, in any order.
  for (const char* option : {"--headless", "--check NAME", "--export FILE", "--import FILE",
                             "--report NAME --from T --to T --out FILE", "--data-dir DIR",
                             "--lang zh|en", "--import FILE --force", "--metrics [ADDR:]PORT"}) {
    EXPECT_NE(o.Out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(o.Err, "");
}

TEST(CommandLine, VersionPrintsOneLineAndTouchesNoFolder) {
  TempDir dir;
  // --data-dir names a folder that does not exist yet, and --version must leave it uncreated.
  const Outcome o = RunOstravue({"--data-dir", dir / "d", "--version"});
  EXPECT_EQ(o.ExitCode, 0);
  EXPECT_TRUE(std::regex_match(o.Out, std::regex("ostravue [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << o.Out;
  EXPECT_EQ(o.Err, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "d"));
}

TEST(CommandLine, BadUsageGivesTheReasonAndTheUsageOnStderrAndExit2) {
  struct Case {
    std::vector<std::string> Args;
    std::string Reason;
  };
  // Each reason is printed after "ostravue: " and before the usage. An empty argument to --import
  // counts as a missing one.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"web"}, "unknown option \"web\""},
      {{"--check"}, "--check needs an argument"},
      {{"--export"}, "--export needs an argument"},
      {{"--import", ""}, "--import needs an argument"},
      {{"--check", "web", "--data-dir"}, "--data-dir needs an argument"},
      {{"--data-dir", "/a", "--data-dir", "/b", "--headless"}, "--data-dir is given twice"},
      {{"--headless", "--check", "web"},
       "only one of --headless, --check, --export, --import, --report, --help, --version may "
       "be given"},
      {{"--report", "web", "--from", "2026-01-01", "--to", "2026-02-01"}, "--report needs --out FILE"},
      {{"--check", "web", "--out", "r.html"}, "--from, --to and --out go only with --report"},
      {{"--lang", "fr", "--headless"}, "--lang takes zh or en"},
      {{"--check", "web", "--lang", "zh"}, "--lang goes only with the desktop program or --headless"},
      {{"--export", "b.bak", "--force"}, "--force goes only with --import"},
      {{"--force"}, "--force goes only with --import"},
      {{"--import", "b.bak", "--force", "--force"}, "--force is given twice"},
      {{"--check", "web", "--metrics", "9100"},
       "--metrics goes only with --headless or the desktop program"},
      {{"--metrics", "9100", "--export", "backup.txt"},
       "--metrics goes only with --headless or the desktop program"},
      {{"--headless", "--metrics"}, "--metrics needs an argument"},
      {{"--headless", "--metrics", "9100", "--metrics", "9101"}, "--metrics is given twice"},
      {{"--headless", "--metrics", "99999"},
       "--metrics: \"99999\" is not [ADDR:]PORT with a port from 0 to 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reason);
    const Outcome o = RunOstravue(c.Args);
    EXPECT_EQ(o.ExitCode, 2);
    EXPECT_EQ(o.Out, "");
    // starts_with lets the usage text after the reason be anything.
    EXPECT_TRUE(o.Err.starts_with("ostravue: " + c.Reason + "\nusage: ostravue")) << o.Err;
  }
}

TEST(CommandLine, EveryModePreparesTheDataFolderFirst) {
  TempDir dir;
  // An item that does not exist: whatever the mode does, it ends with 2.
  const Outcome o = RunOstravue({"--data-dir", dir / "new/root", "--check", "no such item"});
  EXPECT_EQ(o.ExitCode, 2);
  // The missing parents new/root and the Ostravue/logs tree below them are all created, even
  // though the check itself ends with 2.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new/root/Ostravue/logs"));
}

TEST(CommandLine, UncreatableDataFolderExits2WithTheMessage) {
  TempDir dir;
  // A regular file stands where the data folder should be, so creating file/Ostravue under it
  // fails with the system's not-a-directory message.
  testsupport::WriteTextFile(dir / "file", "");
  const Outcome o = RunOstravue({"--check", "web", "--data-dir", dir / "file"});
  EXPECT_EQ(o.ExitCode, 2);
  EXPECT_EQ(o.Err, "ostravue: Cannot create data folder \"" + (dir / "file/Ostravue") +
                       "\". Not a directory\n");
}

}  // namespace
