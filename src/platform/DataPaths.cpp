/*
 * Lists where read-only data files are looked for. The folder of the running executable comes from
 * /proc/self/exe; the installed share folder beside it comes first, then the source data folder,
 * but only when the executable lies below the build folder.
 */
#include "platform/DataPaths.h"

#include <unistd.h>

namespace {

// "/a/b" is below "/a" (and below itself), "/ab" is not.
bool IsBelow(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
  // A folder ending in '/' matches any path it prefixes; for example, "/a/" matches "/a/b". An
  // empty folder never matches, so builds without a build folder add no source folder.
  return path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/';
}

}  // namespace

std::string ExecutableFolder() {
  char path[4096];
  // readlink does not add a terminating NUL, so the returned length builds the string; a failure
  // falls back to ".".
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::vector<std::string> DataFoldersFor(const std::string& exeFolder, const std::string& buildFolder,
                                        const std::string& sourceDataFolder) {
  std::vector<std::string> folders{exeFolder + "/../share/ostravue"};
  if (IsBelow(exeFolder, buildFolder) && !sourceDataFolder.empty())
    folders.push_back(sourceDataFolder);
  return folders;
}

std::vector<std::string> DataFolders() {
#if defined(OSTRAVUE_BUILD_DIR) && defined(OSTRAVUE_DATA_SOURCE_DIR)
  return DataFoldersFor(ExecutableFolder(), OSTRAVUE_BUILD_DIR, OSTRAVUE_DATA_SOURCE_DIR);
#else
  return DataFoldersFor(ExecutableFolder(), "", "");
#endif
}
