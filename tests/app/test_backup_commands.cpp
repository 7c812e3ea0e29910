// ostravue --export FILE / --import FILE as scripts use them: exit codes, the
// one line on stderr, and a backup that moves a configuration between data
// folders.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/DataFolderLock.h"
#include "support/ChildProcess.h"

namespace {

using testsupport::ReadTextFile;
using testsupport::RunCommand;
using testsupport::TempDir;
using testsupport::WriteTextFile;

// A backup is the title line "Ostravue" followed by three blocks, each ended by one Sep line.
// Going by the refusal message and the files compared, they hold items, options and templates.
const std::string Sep = "###############################";

testsupport::CommandResult Ostravue(const std::string& dataDir, const std::string& mode,
                                    const std::string& file) {
  // Output is the text checked as the command's one line of messages.
  return RunCommand({OSTRAVUE_BINARY, "--data-dir", dataDir, mode, file});
}

class BackupCommandsTest : public ::testing::Test {
 protected:
  // The files of a data folder below `root`.
  static std::string File(const TempDir& root, const std::string& name) {
    // The data files live in an "Ostravue" folder below the --data-dir root.
    return root / ("Ostravue/" + name);
  }

  TempDir From{"ostravue-export"};
  TempDir To{"ostravue-import"};
  TempDir Backups{"ostravue-backups"};
};

TEST_F(BackupCommandsTest, ExportThenImportOnAnotherFolderReproducesTheConfiguration) {
  std::filesystem::create_directory(From / "Ostravue");
  WriteTextFile(File(From, "MonitorItems.txt"),
                "[web]\r\nServiceType=0\r\nHost=http://127.0.0.1:1/\r\nInterval=5\r\n");
  WriteTextFile(File(From, "TamrelOptions.txt"), "[LocalNet]\r\nNo1=http://a/\r\nStop=1\r\n");
  WriteTextFile(File(From, "MailTemplate.txt"), "[Down]\r\nSubject=<%Name%> down\r\n");
  const std::string backup = Backups / "config.bak";

  const auto exported = Ostravue(From.Path(), "--export", backup);
  ASSERT_EQ(exported.ExitCode, 0) << exported.Output;
  // A successful export prints nothing.
  EXPECT_EQ(exported.Output, "");

  // A new machine: the import creates the data folder, private to the user.
  const auto imported = Ostravue(To / "new", "--import", backup);
  ASSERT_EQ(imported.ExitCode, 0) << imported.Output;
  EXPECT_EQ(imported.Output, "Import complete.\n");
  for (const char* name : {"MonitorItems.txt", "TamrelOptions.txt", "MailTemplate.txt"}) {
    EXPECT_EQ(ReadTextFile(To / ("new/Ostravue/" + std::string(name))),
              ReadTextFile(File(From, name)))
        << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat((To / "new/Ostravue").c_str(), &st), 0);
  // Only the owner may read, write or enter the new folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A mistyped --data-dir: the export fails and creates nothing, so no backup
// of an empty configuration comes to exist.
TEST_F(BackupCommandsTest, ExportOfAFolderWithoutDataFilesFailsAndCreatesNothing) {
  const std::string backup = Backups / "config.bak";
  const auto missing = Ostravue(From / "typo", "--export", backup);
  // A folder that does not exist gives exit code 2 and is not created by the export.
  EXPECT_EQ(missing.ExitCode, 2);
  EXPECT_EQ(missing.Output, "Data folder " + (From / "typo/Ostravue") + " does not exist\n");
  EXPECT_FALSE(std::filesystem::exists(From / "typo"));

  // The data folder exists but holds only a subfolder, so it counts as having no data files, and
  // no backup file is written.
  std::filesystem::create_directories(From / "Ostravue/logs");
  const auto empty = Ostravue(From.Path(), "--export", backup);
  EXPECT_EQ(empty.ExitCode, 2);
  EXPECT_EQ(empty.Output, "Data folder " + (From / "Ostravue") + " holds no data files\n");
  EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(BackupCommandsTest, BackupThatHoldsNothingNeedsForce) {
  const std::string backup = Backups / "empty.bak";
  // Title plus three empty blocks: a well-formed backup with nothing in it.
  WriteTextFile(backup, "Ostravue\r\n" + Sep + "\r\n" + Sep + "\r\n" + Sep + "\r\n");
  std::filesystem::create_directory(To / "Ostravue");
  WriteTextFile(File(To, "MonitorItems.txt"), "[keep]\r\n");

  const auto refused = Ostravue(To.Path(), "--import", backup);
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Output, "Backup " + backup +
                                " holds no items, no options and no templates; use --force to "
                                "import it anyway\n");
  // The refused import leaves the existing file as it was.
  EXPECT_EQ(ReadTextFile(File(To, "MonitorItems.txt")), "[keep]\r\n");

  const auto forced =
      RunCommand({OSTRAVUE_BINARY, "--data-dir", To.Path(), "--import", backup, "--force"});
  EXPECT_EQ(forced.ExitCode, 0) << forced.Output;
  EXPECT_EQ(forced.Output, "Import complete.\n");
  // An empty items block empties MonitorItems.txt.
  EXPECT_EQ(ReadTextFile(File(To, "MonitorItems.txt")), "");
}

struct RefusedImport {
  const char* Name;
  std::string Content;
  std::string Reason;
};

class RefusedImportTest : public BackupCommandsTest,
                          public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(RefusedImportTest, ExitsTwoWithOneLineAndWritesNothing) {
  const auto& c = GetParam();
  const std::string backup = Backups / "bad.bak";
  WriteTextFile(backup, c.Content);
  std::filesystem::create_directory(To / "Ostravue");
  // This existing file must survive every refused import unchanged.
  WriteTextFile(File(To, "MonitorItems.txt"), "[keep]\r\n");

  const auto result = Ostravue(To.Path(), "--import", backup);

  EXPECT_EQ(result.ExitCode, 2);
  // Reason is appended directly, so the line ends in "!" or ": 2 blocks instead of 3".
  EXPECT_EQ(result.Output, backup + " is not a valid Ostravue backup file" + c.Reason + "\n");
  EXPECT_EQ(ReadTextFile(File(To, "MonitorItems.txt")), "[keep]\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedImportTest,
    ::testing::Values(
        RefusedImport{"Empty", "", "!"},
        RefusedImport{"WrongTitle", "ostravue\r\n" + Sep + "\r\n" + Sep + "\r\n" + Sep + "\r\n", "!"},
        RefusedImport{"TwoBlocks", "Ostravue\r\n[a]\r\n" + Sep + "\r\n" + Sep + "\r\n",
                      ": 2 blocks instead of 3"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BackupCommandsTest, ExportToAMissingFolderNamesTheFile) {
  std::filesystem::create_directory(From / "Ostravue");
  WriteTextFile(File(From, "MonitorItems.txt"), "[web]\r\n");
  const std::string target = Backups / "missing/config.bak";
  const auto result = Ostravue(From.Path(), "--export", target);
  EXPECT_EQ(result.ExitCode, 2);
  // The path is quoted, followed by a period, then one line of the system's reason.
  EXPECT_THAT(result.Output, ::testing::MatchesRegex("Cannot create file \"" + target +
                                                     "\"\\. [^\n]+\n"));
}

TEST_F(BackupCommandsTest, ImportIsRefusedWhileTheDataFolderIsInUse) {
  const std::string backup = Backups / "config.bak";
  WriteTextFile(backup, "Ostravue\r\n[new]\r\n" + Sep + "\r\n" + Sep + "\r\n" + Sep + "\r\n");
  std::filesystem::create_directory(To / "Ostravue");
  WriteTextFile(File(To, "MonitorItems.txt"), "[keep]\r\n");
  const std::string dataFolder = To / "Ostravue";
  std::string error;
  // Holding the lock here stands in for a running instance on the same data folder.
  std::optional<DataFolderLock> running = DataFolderLock::TryAcquire(dataFolder, error);
  ASSERT_TRUE(running) << error;

  const auto refused = Ostravue(To.Path(), "--import", backup);
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Output, "Another Ostravue is already running on " + dataFolder + "\n");
  EXPECT_EQ(ReadTextFile(File(To, "MonitorItems.txt")), "[keep]\r\n");

  // Releasing the lock lets the same import go through.
  running.reset();
  const auto imported = Ostravue(To.Path(), "--import", backup);
  EXPECT_EQ(imported.ExitCode, 0) << imported.Output;
  EXPECT_EQ(ReadTextFile(File(To, "MonitorItems.txt")), "[new]\r\n");
}

}  // namespace
