#pragma once
// Start-up paths, the process-wide stores and the options readers.

#include <cstdint>
#include <memory>
#include <string>

#include "config/UnitMultiLineMemIni.h"

// The application's name: window caption, tray hint, first line of a
// configuration backup, subject of a mail sent without one.
inline constexpr const char* ApplicationTitle = "Ostravue";

// ---- Paths -----------------------------------------------------------------
// The application-data folder: --data-dir DIR, else $OSTRAVUE_DATA_DIR, else
// $XDG_DATA_HOME, else ~/.local/share; always with a trailing '/'.
// SetDataDirOverride records the --data-dir option (empty clears it).
void SetDataDirOverride(std::string dir);
std::string AppDataFolder();
std::string DataFolder();         // AppDataFolder() + "Ostravue"
std::string LogFolder();          // DataFolder() + "/logs"
std::string ItemsFilePath();      // DataFolder() + "/MonitorItems.txt"
std::string OptionsFilePath();    // DataFolder() + "/TamrelOptions.txt"
std::string TemplatesFilePath();  // DataFolder() + "/MailTemplate.txt"
// The log file of an item: LogFolder() + "/" + name + ".txt". The name is not
// altered; see IsSafeItemName for names that must get no log file.
std::string LogFilePath(const std::string& itemName);
// False for names that would leave the log folder: containing '/', '\' or
// NUL, or equal to "", "." or "..".
bool IsSafeItemName(const std::string& itemName);

// Creates the data folder (and missing parents, mode 0700) and its logs
// folder. Raises std::runtime_error "Cannot create data folder "PATH". REASON".
void EnsureDataFolders();

// ---- Stores ----------------------------------------------------------------
extern std::unique_ptr<TMultiLineMemIniFile> ItemsIni;
extern std::unique_ptr<TMemIniFile> OptionsIni;
extern std::unique_ptr<TMultiLineMemIniFile> TemplatesIni;
// Creates ItemsIni, OptionsIni and TemplatesIni, in this order, for the paths
// above; each loads its file when it exists.
void OpenDataFiles();

// ---- Options ---------------------------------------------------------------
struct TProxySetting {
  std::uint8_t ProxyType = 0;  // 0 none, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP
  std::string ProxyServer;
  std::int32_t ProxyPort = 1088;
  std::string ProxyUser;
  std::string ProxyPass;
};

struct TMailConfig {
  std::string Server;
  bool Authed = false;
  std::string User;
  std::string Pass;
  std::string MailAddress;
  bool SSL = false;
  int SSLPort = 25;
  bool IgnoreCertErrors = false;  // "SMTP"/"IgnoreCertErrors"
  std::string Recipients;  // one address per line
  std::string Subject;
  std::string Body;  // CR LF line breaks
};

// Read section "Proxy" / "SMTP" of the given store (OptionsIni by default).
TProxySetting LoadProxySetting(const TCustomIniFile& options);
TProxySetting LoadProxySetting();
TMailConfig LoadMailConfig(const TCustomIniFile& options);
TMailConfig LoadMailConfig();

// The other options, each read with its reader's default at the moment of use.
struct TLocalNetSetting {  // section "LocalNet", read by the connectivity guard
  std::string No1;         // trimmed
  std::string No2;         // trimmed
  int Interval = 30;       // seconds between the guard's checks
  bool Stop = false;       // pause monitoring while the connection is down
};
struct TRegEmailSetting {  // section "RegEmail", read by the report mail
  bool SendRegEmail = false;
  std::string SendTo;
  std::string Subject;
  int Interval = 30;  // minutes between report mails
};
TLocalNetSetting LoadLocalNetSetting(const TCustomIniFile& options);
TLocalNetSetting LoadLocalNetSetting();
TRegEmailSetting LoadRegEmailSetting(const TCustomIniFile& options);
TRegEmailSetting LoadRegEmailSetting();
// "Report"/"FailureDetail" and "Layout"/"Tray", both default false.
bool ReadReportFailureDetail(const TCustomIniFile& options);
bool ReadLayoutTray(const TCustomIniFile& options);
