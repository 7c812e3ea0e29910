#include "config/UnitPublicFunctions.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

std::unique_ptr<TMultiLineMemIniFile> ItemsIni;
std::unique_ptr<TMemIniFile> OptionsIni;
std::unique_ptr<TMultiLineMemIniFile> TemplatesIni;

namespace {

std::mutex DataDirMutex;
std::string DataDirOverride;  // the --data-dir option; empty when not given

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return found->pw_dir;
  }
  throw std::runtime_error(
      "Cannot find the home folder for the data folder; use --data-dir DIR or set "
      "OSTRAVUE_DATA_DIR");
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `path` (mode 0700) unless it is a folder already; errno on failure.
int MakeFolder(const std::string& path) {
  if (IsFolder(path)) return 0;
  if (::mkdir(path.c_str(), 0700) == 0) return 0;
  const int error = errno;
  if (error == EEXIST) return IsFolder(path) ? 0 : ENOTDIR;
  return error;
}

[[noreturn]] void FolderError(const char* what, const std::string& path, int error) {
  throw std::runtime_error(std::string("Cannot create ") + what + " \"" + path + "\". " +
                           std::strerror(error));
}

}  // namespace

// ---- Paths -----------------------------------------------------------------

void SetDataDirOverride(std::string dir) {
  std::lock_guard lock(DataDirMutex);
  DataDirOverride = std::move(dir);
}

std::string AppDataFolder() {
  {
    std::lock_guard lock(DataDirMutex);
    if (!DataDirOverride.empty()) return WithSlash(DataDirOverride);
  }
  for (const char* name : {"OSTRAVUE_DATA_DIR", "XDG_DATA_HOME"}) {
    std::string dir = EnvOrEmpty(name);
    if (!dir.empty()) return WithSlash(std::move(dir));
  }
  return WithSlash(HomeFolder()) + ".local/share/";
}

std::string DataFolder() { return AppDataFolder() + "Ostravue"; }
std::string LogFolder() { return DataFolder() + "/logs"; }
std::string ItemsFilePath() { return DataFolder() + "/MonitorItems.txt"; }
std::string OptionsFilePath() { return DataFolder() + "/TamrelOptions.txt"; }
std::string TemplatesFilePath() { return DataFolder() + "/MailTemplate.txt"; }

std::string LogFilePath(const std::string& itemName) {
  return LogFolder() + "/" + itemName + ".txt";
}

bool IsSafeItemName(const std::string& itemName) {
  if (itemName.empty() || itemName == "." || itemName == "..") return false;
  return itemName.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

void EnsureDataFolders() {
  const std::string data = DataFolder();
  // Every missing folder on the way is created, private to the user: the
  // data files hold passwords.
  for (std::size_t slash = data.find('/', 1); slash != std::string::npos;
       slash = data.find('/', slash + 1)) {
    const std::string parent = data.substr(0, slash);
    if (parent.back() == '/') continue;  // doubled slash
    if (const int error = MakeFolder(parent)) FolderError("data folder", data, error);
  }
  if (const int error = MakeFolder(data)) FolderError("data folder", data, error);
  if (const int error = MakeFolder(LogFolder())) FolderError("log folder", LogFolder(), error);
}

// ---- Stores ----------------------------------------------------------------

void OpenDataFiles() {
  ItemsIni = std::make_unique<TMultiLineMemIniFile>(ItemsFilePath());
  OptionsIni = std::make_unique<TMemIniFile>(OptionsFilePath());
  TemplatesIni = std::make_unique<TMultiLineMemIniFile>(TemplatesFilePath());
}
