/*
 * Tests the start-up path: resolving the data folder, creating it with its logs folder, and
 * opening the three stores ItemsIni, OptionsIni and TemplatesIni. The Startup fixture gives each
 * test a temporary directory and, in TearDown, clears the data-folder override and resets the
 * three global stores so no test inherits another's state. EnsureDataFolders creates folders and
 * OpenDataFiles loads the stores, while the path functions derive every file from DataFolder,
 * which looks at the override, then two environment variables, then HOME. ScopedEnv sets
 * environment variables per case and puts them back on destruction.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "config/UnitPublicFunctions.h"
#include "support/ChildProcess.h"

using testsupport::ReadTextFile;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

// Returns the permission bits, setuid, setgid and sticky included, masked with 07777, or 0 when
// stat fails, so a missing path matches no expected mode.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Lists every entry below root as a relative path, root itself excluded, sorted so the result does
// not depend on iteration order.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    names.push_back(std::filesystem::relative(e.path(), root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sets (or, with nullopt, removes) environment variables for one test and
// puts them back afterwards.
class ScopedEnv {
 public:
  // Records each variable's current value, or nullopt if unset, before changing it; nullopt in
  // values means unset.
  explicit ScopedEnv(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      Saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
      Set(name, value);
    }
  }
  // A variable that was unset before is unset again, not left empty.
  ~ScopedEnv() {
    for (const auto& [name, value] : Saved) Set(name, value);
  }

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      // The final 1 lets setenv overwrite an existing value.
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::map<std::string, std::optional<std::string>> Saved;
};

class Startup : public ::testing::Test {
 protected:
  // Clears the override and drops the three global stores, so the next test starts with no folder
  // choice and no open files.
  void TearDown() override {
    SetDataDirOverride("");
    ItemsIni.reset();
    OptionsIni.reset();
    TemplatesIni.reset();
  }
  TempDir Dir;
};

// From a parent that does not exist: each created folder, the missing parents included, gets mode
// 0700, the data folder holds only logs, the three stores open empty, and the first UpdateFile
// creates the items file with mode 0600.
TEST_F(Startup, FirstStartCreatesPrivateFoldersAndNoFiles) {
  SetDataDirOverride(Dir / "missing/parent");
  EnsureDataFolders();
  OpenDataFiles();
  const std::string data = Dir / "missing/parent/Ostravue";
  EXPECT_EQ(DataFolder(), data);
  EXPECT_EQ(ModeOf(Dir / "missing"), 0700u);
  EXPECT_EQ(ModeOf(Dir / "missing/parent"), 0700u);
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(data + "/logs"), 0700u);
  EXPECT_EQ(Tree(data), (std::vector<std::string>{"logs"}));
  std::vector<std::string> sections;
  // The casts give all three stores the single pointer type the initializer list needs.
  for (const TMemIniFile* store :
       {static_cast<TMemIniFile*>(ItemsIni.get()), OptionsIni.get(),
        static_cast<TMemIniFile*>(TemplatesIni.get())}) {
    ASSERT_NE(store, nullptr);
    store->ReadSections(sections);
    EXPECT_TRUE(sections.empty());
  }
  // The first save creates the file, private to the user.
  ItemsIni->WriteString("web", "ServiceType", "0");
  ItemsIni->UpdateFile();
  EXPECT_EQ(ModeOf(data + "/MonitorItems.txt"), 0600u);
}

// With existing files, start-up changes nothing on disk and keeps mode 0750; the items and
// templates stores turn the [ReturnString] marker into CRLF, while the options store keeps it as
// text.
TEST_F(Startup, SecondStartCreatesNothingAndLoadsTheThreeFiles) {
  const std::string data = Dir / "Ostravue";
  std::filesystem::create_directories(data + "/logs");
  ::chmod(data.c_str(), 0750);  // an existing folder is left as the operator set it
  WriteTextFile(data + "/MonitorItems.txt", "[web]\r\nNote=a[ReturnString]b\r\n");
  WriteTextFile(data + "/TamrelOptions.txt", "[SMTP]\r\nNote=a[ReturnString]b\r\n");
  WriteTextFile(data + "/MailTemplate.txt", "[Down]\r\nBody=x[ReturnString]y\r\n");
  const auto before = Tree(data);

  SetDataDirOverride(Dir.Path());
  EnsureDataFolders();
  OpenDataFiles();
  EXPECT_EQ(Tree(data), before);
  EXPECT_EQ(ModeOf(data), 0750u);
  EXPECT_EQ(ItemsIni->ReadString("web", "Note", ""), "a\r\nb");
  EXPECT_EQ(OptionsIni->ReadString("SMTP", "Note", ""), "a[ReturnString]b");  // plain store
  EXPECT_EQ(TemplatesIni->ReadString("Down", "Body", ""), "x\r\ny");
  EXPECT_EQ(ItemsIni->FileName, data + "/MonitorItems.txt");
  EXPECT_EQ(OptionsIni->FileName, data + "/TamrelOptions.txt");
  EXPECT_EQ(TemplatesIni->FileName, data + "/MailTemplate.txt");
}

// A regular file in the path makes folder creation throw std::runtime_error whose message quotes
// the full data folder and the system's reason; a file where logs belongs also throws.
TEST_F(Startup, UncreatableDataFolderGivesTheMessage) {
  WriteTextFile(Dir / "file", "not a folder");
  struct Case {
    std::string DataDir;
    std::string Message;
  };
  const Case cases[] = {
      {Dir / "file", "Cannot create data folder \"" + (Dir / "file/Ostravue") +
                         "\". Not a directory"},
      {Dir / "file/below", "Cannot create data folder \"" + (Dir / "file/below/Ostravue") +
                               "\". Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.DataDir);
    SetDataDirOverride(c.DataDir);
    try {
      EnsureDataFolders();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
  // A file where the log folder goes.
  std::filesystem::create_directories(Dir / "d/Ostravue");
  WriteTextFile(Dir / "d/Ostravue/logs", "");
  SetDataDirOverride(Dir / "d");
  EXPECT_THROW(EnsureDataFolders(), std::runtime_error);
}

// The override, OSTRAVUE_DATA_DIR, XDG_DATA_HOME and HOME are tried in that order, an empty value
// counts as unset, a trailing slash as in /e/ is not doubled, AppDataFolder ends in a slash, and
// every derived path follows the chosen folder.
TEST_F(Startup, DataFolderComesFromOptionThenEnvironmentThenHome) {
  struct Case {
    const char* Name;
    std::string Override;
    std::map<std::string, std::optional<std::string>> Env;
    std::string Expected;
  };
  const Case cases[] = {
      {"option first", "/opt/d", {{"OSTRAVUE_DATA_DIR", "/e"}, {"XDG_DATA_HOME", "/x"}},
       "/opt/d/Ostravue"},
      {"then OSTRAVUE_DATA_DIR", "", {{"OSTRAVUE_DATA_DIR", "/e/"}, {"XDG_DATA_HOME", "/x"}},
       "/e/Ostravue"},
      {"then XDG_DATA_HOME", "", {{"OSTRAVUE_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}},
       "/x/Ostravue"},
      {"then HOME", "", {{"OSTRAVUE_DATA_DIR", std::nullopt}, {"XDG_DATA_HOME", std::nullopt},
        {"HOME", "/home/op"}},
       "/home/op/.local/share/Ostravue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScopedEnv env(c.Env);
    SetDataDirOverride(c.Override);
    EXPECT_EQ(DataFolder(), c.Expected);
    EXPECT_EQ(AppDataFolder() + "Ostravue", c.Expected);
    EXPECT_EQ(LogFolder(), c.Expected + "/logs");
    EXPECT_EQ(ItemsFilePath(), c.Expected + "/MonitorItems.txt");
    EXPECT_EQ(OptionsFilePath(), c.Expected + "/TamrelOptions.txt");
    EXPECT_EQ(TemplatesFilePath(), c.Expected + "/MailTemplate.txt");
  }
}

// LogFilePath joins the name as given, even ../x; IsSafeItemName rejects empty, . and .., any
// slash or backslash and an embedded NUL, while other dots and non-ASCII names pass.
TEST_F(Startup, LogFilePathKeepsTheNameAndUnsafeNamesAreRecognised) {
  SetDataDirOverride("/d");
  EXPECT_EQ(LogFilePath("web 1"), "/d/Ostravue/logs/web 1.txt");
  EXPECT_EQ(LogFilePath("../x"), "/d/Ostravue/logs/../x.txt");  // not altered
  for (const char* name : {"web", "Web server: main", "..a", "a..", ".hidden", "监控"}) {
    EXPECT_TRUE(IsSafeItemName(name)) << name;
  }
  for (const std::string& name :
       {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
        std::string("a\\b"), std::string("/"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(IsSafeItemName(name)) << name;
  }
}

}  // namespace
