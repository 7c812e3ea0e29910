// Configuration backup: export, the checks of an import, and what an import
// writes and reloads.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/ConfigurationBackup.h"
#include "config/UnitPublicFunctions.h"
#include "platform/AtomicFile.h"
#include "support/TempDataFolder.h"

namespace {

// The separator line as a std::string, so it joins with + below.
const std::string Sep(BackupSeparator);

// The backup text of three blocks given as CR LF text each.
std::string Backup(const std::string& items, const std::string& options,
                   const std::string& templates) {
  // Title line, then each block followed by a separator line; Backup("[a]\r\n", "", "") gives the
  // title, "[a]\r\n" and three separator lines, the last two back to back for the empty blocks.
  return "Ostravue\r\n" + items + Sep + "\r\n" + options + Sep + "\r\n" + templates + Sep + "\r\n";
}

class ConfigurationBackupTest : public ::testing::Test {
 protected:
  // The backup lives in the root beside the data folder; "../config.bak" relative to the data
  // folder is the same file, which WriteBackup and the reads below rely on.
  std::string BackupPath() const { return Data.Root() + "/config.bak"; }
  void WriteBackup(const std::string& text) const {
    Data.WriteFile("../config.bak", text);
  }
  // Names in directory order, unsorted; the comparison that uses them ignores order.
  std::vector<std::string> DataFolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Data.Data())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDataFolder Data;
};

// The items file mixes a lone LF and a trailing lone CR; export must write every line with CR LF,
// the last one included.
TEST_F(ConfigurationBackupTest, ExportWritesTitleBlocksAndSeparatorsWithCrLf) {
  Data.WriteFile("MonitorItems.txt", "[web]\nHost=a\r\nInterval=5\r");
  // No options file yet: an empty block, not a failure.
  Data.WriteFile("MailTemplate.txt", "[T]\r\nSubject=s\r\n");

  ExportConfiguration(BackupPath());

  EXPECT_EQ(Data.ReadFile("../config.bak"),
            Backup("[web]\r\nHost=a\r\nInterval=5\r\n", "", "[T]\r\nSubject=s\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(BackupPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the backup holds passwords";
}

// A missing parent folder makes the export raise EFCreateError whose message begins with the
// quoted target path.
TEST_F(ConfigurationBackupTest, ExportToAnUnwritablePlaceNamesTheFile) {
  Data.WriteFile("MonitorItems.txt", "[web]\r\n");
  const std::string target = Data.Root() + "/no/such/folder/config.bak";
  try {
    ExportConfiguration(target);
    FAIL() << "export into a missing folder succeeded";
  } catch (const EFCreateError& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("Cannot create file \"" + target + "\". "));
  }
}

// Export, overwrite the data files, then import: each file must come back with CR LF lines and
// mode 0600, the reload callback runs once and only after the stores hold the imported text, and a
// later save builds on that text.
TEST_F(ConfigurationBackupTest, RoundTripRewritesTheSameLinesAndReloadsStores) {
  Data.WriteFile("MonitorItems.txt", "[web]\nServiceType=0\nHost=http://a/\n");
  Data.WriteFile("TamrelOptions.txt", "[LocalNet]\r\nStop=1\r\n");
  Data.WriteFile("MailTemplate.txt", "[T]\rBody=x[ReturnString]y\r");
  Data.Reopen();
  ExportConfiguration(BackupPath());

  Data.WriteFile("MonitorItems.txt", "[other]\r\n");
  Data.WriteFile("TamrelOptions.txt", "[LocalNet]\r\nStop=0\r\nNo1=x\r\n");
  // The templates file is removed so the import has to create it, not only replace it.
  std::filesystem::remove(Data.Templates());
  Data.Reopen();

  int reloads = 0;
  ImportConfiguration(BackupPath(), [&] {
    ++reloads;
    // The stores already hold the imported files when the items reload.
    EXPECT_TRUE(ItemsIni->SectionExists("web"));
  });

  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(Data.ReadFile("MonitorItems.txt"), "[web]\r\nServiceType=0\r\nHost=http://a/\r\n");
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), "[LocalNet]\r\nStop=1\r\n");
  EXPECT_EQ(Data.ReadFile("MailTemplate.txt"), "[T]\r\nBody=x[ReturnString]y\r\n");
  for (const auto& file : {Data.Items(), Data.Options(), Data.Templates()}) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }

  EXPECT_FALSE(ItemsIni->SectionExists("other"));
  // The templates store turns the [ReturnString] marker into CR LF on read.
  EXPECT_EQ(TemplatesIni->ReadString("T", "Body", ""), "x\r\ny");
  // A save after the import keeps the imported content.
  OptionsIni->WriteString("SMTP", "Server", "mail");
  OptionsIni->UpdateFile();
  const std::string saved = Data.ReadFile("TamrelOptions.txt");
  EXPECT_THAT(saved, ::testing::HasSubstr("[LocalNet]\r\nStop=1\r\n"));
  EXPECT_THAT(saved, ::testing::HasSubstr("[SMTP]\r\nServer=mail\r\n"));
}

// Missing options and templates files export as empty blocks and import as empty files; the
// options store is reloaded, so the SMTP section written before the import is gone.
TEST_F(ConfigurationBackupTest, MissingDataFilesComeBackAsEmptyFiles) {
  Data.WriteFile("MonitorItems.txt", "[web]\r\n");
  ExportConfiguration(BackupPath());
  EXPECT_EQ(Data.ReadFile("../config.bak"), Backup("[web]\r\n", "", ""));

  Data.WriteFile("TamrelOptions.txt", "[SMTP]\r\nServer=mail\r\n");
  Data.Reopen();
  ImportConfiguration(BackupPath());
  EXPECT_TRUE(std::filesystem::exists(Data.Options()));
  EXPECT_TRUE(std::filesystem::exists(Data.Templates()));
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), "");
  EXPECT_FALSE(OptionsIni->SectionExists("SMTP"));
}

// Most likely --data-dir names the wrong folder: there is nothing to back up,
// and a backup of nothing would empty a configuration when imported.
TEST_F(ConfigurationBackupTest, ExportOfAFolderWithoutDataFilesIsRefused) {
  struct Case {
    const char* Name;
    bool RemoveFolder;
    std::string Message;
  };
  const Case cases[] = {
      {"no data files", false, "Data folder " + Data.Data() + " holds no data files"},
      {"no data folder", true, "Data folder " + Data.Data() + " does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first case leaves the folder empty and the second removes it; the export must not create
    // it again.
    if (c.RemoveFolder) std::filesystem::remove_all(Data.Data());
    try {
      ExportConfiguration(BackupPath());
      ADD_FAILURE() << "exported";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
    // A refused export leaves no backup file.
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
  }
  EXPECT_FALSE(std::filesystem::exists(Data.Data()));
}

// The items block holds only a blank line and a comment and the options block only a key outside
// any section, so all three load as nothing; the import raises EEmptyBackup, writes nothing and
// skips the reload until the third argument is true, and then copies each block byte for byte.
TEST_F(ConfigurationBackupTest, BackupThatHoldsNothingIsImportedOnlyWhenAskedTo) {
  Data.WriteFile("MonitorItems.txt", "[old]\r\n");
  Data.WriteFile("TamrelOptions.txt", "[SMTP]\r\nServer=mail\r\n");
  Data.Reopen();
  // Blank lines, comments and lines outside a section load as nothing.
  WriteBackup(Backup("\r\n; items\r\n", "Server=x\r\n", ""));
  int reloads = 0;
  try {
    ImportConfiguration(BackupPath(), [&] { ++reloads; });
    ADD_FAILURE() << "an empty backup was imported";
  } catch (const EEmptyBackup& e) {
    EXPECT_EQ(std::string(e.what()),
              "Backup " + BackupPath() + " holds no items, no options and no templates");
  }
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(Data.ReadFile("MonitorItems.txt"), "[old]\r\n");
  EXPECT_FALSE(std::filesystem::exists(Data.Templates()));

  ImportConfiguration(BackupPath(), [&] { ++reloads; }, true);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(Data.ReadFile("MonitorItems.txt"), "\r\n; items\r\n");
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), "Server=x\r\n");
  EXPECT_FALSE(ItemsIni->SectionExists("old"));
  EXPECT_FALSE(OptionsIni->SectionExists("SMTP"));
}

TEST_F(ConfigurationBackupTest, SeparatorLookalikesAreDataAndTrailingLinesAreIgnored) {
  // After the items block come lines that only resemble the separator (a trailing blank, a leading
  // #); then exact separator lines ended by LF and by a lone CR close the options and templates
  // blocks as empty, and the text after the third separator is dropped.
  WriteBackup("Ostravue\r\n[web]\r\n" + Sep + " \r\n#" + Sep + "\r\n" + Sep + "\r\n" + Sep + "\n" +
              Sep + "\rleft over\r\n");

  ImportConfiguration(BackupPath());

  EXPECT_EQ(Data.ReadFile("MonitorItems.txt"), "[web]\r\n" + Sep + " \r\n#" + Sep + "\r\n");
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), "");
  EXPECT_EQ(Data.ReadFile("MailTemplate.txt"), "");
}

struct InvalidBackupCase {
  const char* Name;
  std::string Content;
  std::string Reason;  // the message after "PATH is not a valid Ostravue backup file"
};

class InvalidBackupTest : public ConfigurationBackupTest,
                          public ::testing::WithParamInterface<InvalidBackupCase> {};

// Each case must raise EInvalidBackup before any write: files, folder entries, the items store and
// the reload flag all stay as they were.
TEST_P(InvalidBackupTest, IsRefusedWithItsReasonAndWritesNothing) {
  const auto& c = GetParam();
  Data.WriteFile("MonitorItems.txt", "[old]\r\n");
  Data.WriteFile("TamrelOptions.txt", "[Proxy]\r\nProxyType=0\r\n");
  Data.Reopen();
  WriteBackup(c.Content);
  const auto before = DataFolderEntries();
  bool reloaded = false;

  try {
    ImportConfiguration(BackupPath(), [&] { reloaded = true; });
    FAIL() << "an invalid backup was imported";
  } catch (const EInvalidBackup& e) {
    EXPECT_EQ(e.what(), BackupPath() + " is not a valid Ostravue backup file" + c.Reason);
  }

  EXPECT_FALSE(reloaded);
  EXPECT_EQ(Data.ReadFile("MonitorItems.txt"), "[old]\r\n");
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), "[Proxy]\r\nProxyType=0\r\n");
  EXPECT_FALSE(std::filesystem::exists(Data.Templates()));
  EXPECT_THAT(DataFolderEntries(), ::testing::UnorderedElementsAreArray(before));
  EXPECT_TRUE(ItemsIni->SectionExists("old"));
}

// A wrong or case-changed title, or a blank before it, gives the bare "!" reason; otherwise the
// reason counts the blocks closed by separator lines, so a title alone counts 0 and one block too
// many counts 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidBackupTest,
    ::testing::Values(
        InvalidBackupCase{"EmptyFile", "", "!"},
        InvalidBackupCase{"TitleInOtherCase", Backup("[a]\r\n", "", "").replace(0, 8, "OSTRAVUE"),
                          "!"},
        InvalidBackupCase{"TitleWithBlank", " " + Backup("", "", ""), "!"},
        InvalidBackupCase{"OtherFirstLine", "[web]\r\nHost=a\r\n", "!"},
        InvalidBackupCase{"TitleOnly", "Ostravue\r\n", ": 0 blocks instead of 3"},
        InvalidBackupCase{"TwoBlocks", "Ostravue\r\n[a]\r\n" + Sep + "\r\n" + Sep + "\r\n",
                          ": 2 blocks instead of 3"},
        InvalidBackupCase{"FourthSeparator", Backup("[a]\r\n", "", "") + "[b]\r\n" + Sep + "\r\n",
                          ": 4 blocks instead of 3"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A missing backup fails when opened, and the items file is not created.
TEST_F(ConfigurationBackupTest, UnreadableBackupNamesTheFileAndWritesNothing) {
  try {
    ImportConfiguration(BackupPath());
    FAIL() << "a missing backup was imported";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("Cannot open file \"" + BackupPath() + "\". "));
  }
  EXPECT_FALSE(std::filesystem::exists(Data.Items()));
}

// The items file is written and the reload runs, then writing the options file fails on the folder
// in its place and the import stops with EFCreateError, so the templates file is never written.
TEST_F(ConfigurationBackupTest, ATargetThatCannotBeWrittenStopsTheImportAfterReloading) {
  Data.WriteFile("MonitorItems.txt", "[old]\r\n");
  Data.Reopen();
  // A folder where the options file belongs: the rename over it fails.
  std::filesystem::create_directory(Data.Options());
  WriteBackup(Backup("[new]\r\n", "[LocalNet]\r\n", "[T]\r\n"));
  int reloads = 0;

  EXPECT_THROW(ImportConfiguration(BackupPath(), [&] { ++reloads; }), EFCreateError);

  EXPECT_EQ(Data.ReadFile("MonitorItems.txt"), "[new]\r\n");
  EXPECT_FALSE(std::filesystem::exists(Data.Templates()));
  // The running program follows the file that was written.
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(ItemsIni->SectionExists("new"));
  EXPECT_FALSE(ItemsIni->SectionExists("old"));
}

}  // namespace
