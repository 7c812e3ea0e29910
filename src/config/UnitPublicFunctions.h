#pragma once
// Start-up paths and the process-wide stores. The options readers and
// writers are in config/OptionsFile.h.

#include <cstdint>
#include <memory>
#include <string>

#include "config/OptionsFile.h"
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
