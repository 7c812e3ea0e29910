// The start-up that every front-end shares: the modes that lock hold the data
// folder before they read any data file, so a program started during an
// --import never runs (or saves back) the configuration being replaced.
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "support/ChildProcess.h"

using testsupport::RunCommand;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

const std::string Sep = "###############################";

// A data file that fails to load when read: a folder in its place. A mode
// that reads it before it holds the lock says "Cannot open file ..."; one
// that takes the lock first is refused by the lock without reading it.
struct PlantedFile {
  const char* Mode;
  const char* File;
};

class LockingMode : public testing::TestWithParam<PlantedFile> {
 protected:
  std::vector<std::string> Command() const {
    std::vector<std::string> args{OSTRAVUE_BINARY, "--data-dir", Root.Path(), GetParam().Mode};
    if (std::string(GetParam().Mode) == "--import") args.push_back(Backup);
    return args;
  }

  TempDir Root{"ostravue-lock-first"};
  std::string Data = Root / "Ostravue";
  std::string Backup = Root / "config.bak";
};

TEST_P(LockingMode, IsRefusedByTheLockBeforeItReadsADataFile) {
  std::filesystem::create_directories(Data + "/" + GetParam().File);
  WriteTextFile(Backup, "Ostravue\r\n[new]\r\n" + Sep + "\r\n" + Sep + "\r\n" + Sep + "\r\n");
  std::string error;
  std::optional<DataFolderLock> running = DataFolderLock::TryAcquire(Data, error);
  ASSERT_TRUE(running) << error;

  const auto refused = RunCommand(Command());
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Output, "Another Ostravue is already running on " + Data + "\n");

  // Once the folder is free, the planted file is read and fails: it was
  // only the lock that kept the mode from reading it above.
  running.reset();
  const auto unlocked = RunCommand(Command());
  EXPECT_EQ(unlocked.ExitCode, 2);
  EXPECT_NE(unlocked.Output.find(GetParam().File), std::string::npos) << unlocked.Output;
}

INSTANTIATE_TEST_SUITE_P(Modes, LockingMode,
                         testing::Values(PlantedFile{"--headless", "MonitorItems.txt"},
                                         PlantedFile{"--headless", "TamrelOptions.txt"},
                                         PlantedFile{"--headless", "MailTemplate.txt"},
                                         PlantedFile{"--import", "MonitorItems.txt"},
                                         PlantedFile{"--import", "MailTemplate.txt"}),
                         [](const auto& info) {
                           std::string name =
                               std::string(info.param.Mode).substr(2) + "_" + info.param.File;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// The desktop program claims the folder through its own claimer (a running
// window comes forward); the order is the same for every claimer.
class HoldDataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDataDirOverride(Root.Path());
    ItemsIni.reset();
    OptionsIni.reset();
    TemplatesIni.reset();
  }
  void TearDown() override {
    ItemsIni.reset();
    OptionsIni.reset();
    TemplatesIni.reset();
    SetDataDirOverride("");
  }
  TempDir Root{"ostravue-hold"};
};

TEST_F(HoldDataFolderTest, OpensTheStoresOnlyOnceTheLockIsHeld) {
  bool claimed = false;
  const auto claim = [&](const std::string& dataFolder) {
    claimed = true;
    EXPECT_EQ(dataFolder, DataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(LogFolder()));
    EXPECT_FALSE(ItemsIni || OptionsIni || TemplatesIni) << "a store was opened before the lock";
    // An import that held the folder until now has just written its items.
    WriteTextFile(ItemsFilePath(), "[imported]\r\nServiceType=0\r\n");
    std::string error;
    TDataFolderHold hold;
    hold.Lock = DataFolderLock::TryAcquire(dataFolder, error);
    return hold;
  };
  const TDataFolderHold hold = HoldDataFolder(claim, TStoresAtStart::Open);
  ASSERT_TRUE(claimed);
  ASSERT_TRUE(hold.Lock);
  EXPECT_TRUE(DataFolderLock::IsHeld(DataFolder()));
  ASSERT_TRUE(ItemsIni && OptionsIni && TemplatesIni);
  EXPECT_TRUE(ItemsIni->SectionExists("imported"));
}

TEST_F(HoldDataFolderTest, ARefusedClaimOpensNothingAndKeepsItsExitCode) {
  for (const int exitCode : {0, 2}) {
    SCOPED_TRACE(exitCode);
    const TDataFolderHold hold = HoldDataFolder(
        [&](const std::string&) {
          return TDataFolderHold{std::nullopt, exitCode};
        },
        TStoresAtStart::Open);
    EXPECT_FALSE(hold.Lock);
    EXPECT_EQ(hold.ExitCode, exitCode);
    EXPECT_FALSE(ItemsIni || OptionsIni || TemplatesIni);
  }
}

TEST_F(HoldDataFolderTest, ImportHoldsTheFolderWithTheStoresClosed) {
  const TDataFolderHold hold = HoldDataFolder(ClaimOnStderr, TStoresAtStart::Closed);
  ASSERT_TRUE(hold.Lock);
  EXPECT_TRUE(DataFolderLock::IsHeld(DataFolder()));
  EXPECT_FALSE(ItemsIni || OptionsIni || TemplatesIni);
}

}  // namespace
