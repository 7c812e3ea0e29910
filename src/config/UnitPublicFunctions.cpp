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

const TCustomIniFile* Options() { return OptionsIni.get(); }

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

// ---- Options ---------------------------------------------------------------

TProxySetting LoadProxySetting(const TCustomIniFile& options) {
  TProxySetting p;
  // The type is kept in 8 bits, as the stored record always had it.
  p.ProxyType = static_cast<std::uint8_t>(options.ReadInteger("Proxy", "ProxyType", 0));
  p.ProxyServer = options.ReadString("Proxy", "ProxyServer", "");
  p.ProxyPort = options.ReadInteger("Proxy", "ProxyPort", 1088);
  p.ProxyUser = options.ReadString("Proxy", "ProxyUser", "");
  p.ProxyPass = options.ReadString("Proxy", "ProxyPass", "");
  return p;
}

TProxySetting LoadProxySetting() {
  return Options() != nullptr ? LoadProxySetting(*Options()) : TProxySetting{};
}

TMailConfig LoadMailConfig(const TCustomIniFile& options) {
  TMailConfig m;
  m.Server = options.ReadString("SMTP", "Server", "");
  m.Authed = options.ReadBool("SMTP", "Authed", false);
  m.User = options.ReadString("SMTP", "User", "");
  m.Pass = options.ReadString("SMTP", "Pass", "");
  m.MailAddress = options.ReadString("SMTP", "MailAddress", "");
  m.SSL = options.ReadBool("SMTP", "SSL", false);
  m.SSLPort = options.ReadInteger("SMTP", "SSLPort", 25);
  m.IgnoreCertErrors = options.ReadBool("SMTP", "IgnoreCertErrors", false);
  return m;
}

TMailConfig LoadMailConfig() {
  return Options() != nullptr ? LoadMailConfig(*Options()) : TMailConfig{};
}

namespace {
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

TLocalNetSetting LoadLocalNetSetting(const TCustomIniFile& options) {
  TLocalNetSetting g;
  g.No1 = Trimmed(options.ReadString("LocalNet", "No1", ""));
  g.No2 = Trimmed(options.ReadString("LocalNet", "No2", ""));
  g.Interval = options.ReadInteger("LocalNet", "Interval", 30);
  g.Stop = options.ReadBool("LocalNet", "Stop", false);
  return g;
}

TLocalNetSetting LoadLocalNetSetting() {
  return Options() != nullptr ? LoadLocalNetSetting(*Options()) : TLocalNetSetting{};
}

TRegEmailSetting LoadRegEmailSetting(const TCustomIniFile& options) {
  TRegEmailSetting r;
  r.SendRegEmail = options.ReadBool("RegEmail", "SendRegEmail", false);
  r.SendTo = options.ReadString("RegEmail", "SendTo", "");
  r.Subject = options.ReadString("RegEmail", "Subject", "");
  r.Interval = options.ReadInteger("RegEmail", "Interval", 30);
  return r;
}

TRegEmailSetting LoadRegEmailSetting() {
  return Options() != nullptr ? LoadRegEmailSetting(*Options()) : TRegEmailSetting{};
}

bool ReadReportFailureDetail(const TCustomIniFile& options) {
  return options.ReadBool("Report", "FailureDetail", false);
}

bool ReadLayoutTray(const TCustomIniFile& options) {
  return options.ReadBool("Layout", "Tray", false);
}
