// The data folders: the installed layout beside the program first, the
// source tree only for a program that runs from inside the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DataPaths.h"

namespace {

struct Case {
  const char* Exe;
  const char* Build;
  std::vector<std::string> Expected;
};

TEST(DataPaths, InstalledLayoutFirstSourceTreeOnlyFromTheBuildFolder) {
  const std::string src = "/src/ostravue/data";
  const Case cases[] = {
      {"/usr/bin", "/src/ostravue/build", {"/usr/bin/../share/ostravue"}},
      {"/opt/x/bin", "/src/ostravue/build", {"/opt/x/bin/../share/ostravue"}},
      {"/src/ostravue/build/src", "/src/ostravue/build",
       {"/src/ostravue/build/src/../share/ostravue", src}},
      {"/src/ostravue/build", "/src/ostravue/build", {"/src/ostravue/build/../share/ostravue", src}},
      // A sibling folder whose name starts like the build folder's is not inside it.
      {"/src/ostravue/build-asan/src", "/src/ostravue/build",
       {"/src/ostravue/build-asan/src/../share/ostravue"}},
      // Without a known build folder there is no source-tree fallback.
      {"/src/ostravue/build/src", "", {"/src/ostravue/build/src/../share/ostravue"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataFoldersFor(c.Exe, c.Build, src), c.Expected) << c.Exe << " / " << c.Build;
}

TEST(DataPaths, ExecutableFolderIsThisTestsFolder) {
  // The test binaries live in the build tree, so the source-tree fallback is
  // there, after the installed place.
  const std::string exe = ExecutableFolder();
  EXPECT_TRUE(std::filesystem::is_regular_file(exe + "/platform_datapaths")) << exe;
  const auto folders = DataFolders();
  ASSERT_EQ(folders.size(), 2U);
  EXPECT_EQ(folders[0], exe + "/../share/ostravue");
  EXPECT_EQ(folders[1], std::string(OSTRAVUE_SOURCE_DIR) + "/data");
}

}  // namespace
